/*
 * Sends key presses and taps through a WindowTestHost and checks where the keyboard focus lands,
 * what changed in the state behind the page, and whether the focus ring shows. The first group
 * shares a fixture: a Model reaches KeyboardScreen through the environment, the controls write to
 * it, and the tests read it back. The later tests build small pages of their own for menus, ring
 * drawing, scrolling and focus across screens. Focus is identified by its spoken name, read from
 * the accessibility tree after the window has settled. The steps inside a test form one session,
 * so adding or dropping a key press shifts the steps after it.
 */
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "ui/testing/window_test_host.h"
#include "ui/tree/accessibility_tree.h"
#include "ui/ui.h"

namespace ui {
namespace {

// State shared by the screen and the test. The screen reaches it through bindings and button
// handlers, so a test can see what a key did without inspecting the drawn controls.
class Model : public ObservableObject {
public:
    Published<QString> search{this, ""};
    Published<bool> sheet{this, false};
    Published<bool> removeAlert{this, false};
    Published<bool> renameAlert{this, false};
    Published<QString> usualName{this, ""};
    Published<bool> alerts{this, false};
    Published<double> spice{this, 2};
    // Counts rather than flags, so that a second Cancel shows up as 2 and an action that should
    // not have run shows up as an unchanged number.
    Published<int> removed{this, 0};
    Published<int> cancelled{this, 0};
    Published<QString> saved{this, ""};
    Published<int> tab{this, 0};
};

// The value a NavigationLink carries. Its type is what pairs the link with
// navigationDestination<Dish>, which builds the pushed screen from the name.
struct Dish {
    QString name;
    bool operator==(const Dish&) const = default;
};

// The order of the controls in the stack is the Tab order the tests spell out, so a control added
// or moved here changes the expected lists and the number of presses between stops. The sheet and
// both alerts hang off Boolean bindings: a button sets the flag to open one, and closing it sets
// the flag back to false.
class KeyboardScreen : public Component {
public:
    View body() override {
        auto& m = environmentObject<Model>();
        // The handlers outlive this call to body(), so they capture a plain pointer to the model
        // and not the local reference. That holds because the fixture keeps the model alive for
        // longer than the window.
        auto* model = &m;
        return VStack({TextField("Search menu", bind(m.search)),
                       Button("Open bag", [model] { model->sheet = true; }),
                       NavigationLink(Text("Rye"), Dish{"Rye"}),
                       Toggle("Ready alerts", bind(m.alerts)),
                       Slider(bind(m.spice), 0, 5, 1),
                       Button("Remove", [model] { model->removeAlert = true; }),
                       Button("Rename", [model] { model->renameAlert = true; })})
            .navigationTitle("Menu")
            .navigationDestination<Dish>([](const Dish& d) { return Text("Dish " + d.name).navigationTitle(d.name); })
            .sheet(bind(m.sheet),
                   [model] {
                       return VStack({Text("Your bag"), Button("Done", [model] { model->sheet = false; })});
                   })
            .alert("Remove the line?", bind(m.removeAlert),
                   {AlertAction{"Cancel", ButtonRole::cancel, [model] { model->cancelled = model->cancelled + 1; }},
                    AlertAction{"Remove", ButtonRole::destructive, [model] { model->removed = model->removed + 1; }}})
            .alertWithField("Name this usual", bind(m.renameAlert), "Usual name", bind(m.usualName),
                            {AlertAction{"Cancel", ButtonRole::cancel, {}},
                             AlertAction{"Save", ButtonRole::none, [model] { model->saved = model->usualName.get(); },
                                         false}});
    }
};

class KeyboardNavigationTest : public ::testing::Test {
protected:
    // The model already exists here, since its member initialiser runs before the constructor
    // body. The page builder takes its own shared_ptr copy, and environmentObject(m) is what lets
    // KeyboardScreen find the model in body().
    KeyboardNavigationTest() {
        w = std::make_unique<WindowTestHost>([m = model] {
            return TabView(bind(m->tab), {Tab{0, "Menu", "list.bullet", NavigationStack(Screen<KeyboardScreen>())},
                                          Tab{1, "Saved", "heart.fill", NavigationStack(Text("Saved list"))}})
                .environmentObject(m);
        });
    }

    // What a screen reader would say for the control the keyboard is on.
    QString focused() {
        // Settling comes first, so that the focus id and the accessibility tree are both read
        // after pending updates. "(nothing)" means the window reports no focus; "(gone)" means it
        // reports an id that the tree no longer holds.
        w->settle();
        const auto id = w->window().keyboardFocus();
        if (!id) return QStringLiteral("(nothing)");
        const AccessibleElement root = accessibilityTree(w->tree());
        const AccessibleElement* x = findAccessible(root, *id);
        return x ? x->spokenName() : QStringLiteral("(gone)");
    }

    // Records the name after each press, not just the last one, so a wrong stop in the middle of
    // the sequence is caught. The focus stays on the last stop, and later steps carry on from
    // there.
    QStringList tabThrough(int presses, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QStringList names;
        for (int i = 0; i < presses; ++i) {
            w->pressKey(Qt::Key_Tab, modifiers);
            names << focused();
        }
        return names;
    }

    // Presses nothing if the focus is already on the name. The page has nine stops, seven controls
    // and two tabs, so any of them is at most eight presses away once the focus is on a stop, and
    // the limit of 12 only ends the search for a name that is not there. A failed ASSERT_EQ
    // returns from this helper alone; the calling test goes on.
    void focusOn(const QString& name) {
        for (int i = 0; i < 12 && focused() != name; ++i) w->pressKey(Qt::Key_Tab);
        ASSERT_EQ(focused().toStdString(), name.toStdString());
    }

    // Declared before the window so that it is destroyed after it: members go in reverse order,
    // and the screen's handlers hold a plain pointer to this object.
    std::shared_ptr<Model> model = std::make_shared<Model>();
    std::unique_ptr<WindowTestHost> w;
};

// Joins the names into one std::string, so that a single comparison covers both order and count,
// and a failure prints the whole sequence.
std::string lines(const QStringList& list) { return list.join('\n').toStdString(); }

// What a screen reader says for the element the keyboard is on, once the window has settled.
std::string spokenFocus(WindowTestHost& w) {
    w.settle();
    const auto id = w.window().keyboardFocus();
    const AccessibleElement root = accessibilityTree(w.tree());
    const AccessibleElement* x = id ? findAccessible(root, *id) : nullptr;
    return x ? x->spokenName().toStdString() : std::string("(nothing)");
}

TEST_F(KeyboardNavigationTest, TabAndShiftTabGoThroughTheControlsInReadingOrder) {
    EXPECT_EQ(focused(), "(nothing)");
    EXPECT_FALSE(w->window().focusRing());
    // Nine presses visit the seven controls and then the two tabs; the tenth wraps round to the
    // first control. The fifth stop is the slider.
    EXPECT_EQ(lines(tabThrough(10)), lines({"Search menu", "Open bag", "Rye", "Ready alerts", "", "Remove", "Rename",
                                            "Menu", "Saved", "Search menu"}));
    // Starts from "Search menu", where the tenth press ended, so the first step back wraps to the
    // last tab.
    EXPECT_EQ(lines(tabThrough(3, Qt::ShiftModifier)), lines({"Saved", "Menu", "Rename"}));
}

TEST_F(KeyboardNavigationTest, TabEntersAndLeavesATextFieldsEditor) {
    w->pressKey(Qt::Key_Tab);
    QWidget* editor = w->editor(byPlaceholder("Search menu"));
    ASSERT_NE(editor, nullptr);
    // The focus is tracked in two places, by Qt on the editor widget and by the host as a field
    // id. Both must agree while the field is being edited, and both must let go when Tab leaves
    // it.
    EXPECT_EQ(QApplication::focusWidget(), editor);
    EXPECT_EQ(w->focusedField(), w->find(byPlaceholder("Search menu")).element()->id);
    QTest::keyClicks(editor, "rye");
    w->settle();
    EXPECT_EQ(model->search.get(), "rye");

    w->pressKey(Qt::Key_Tab);
    EXPECT_EQ(focused(), "Open bag");
    EXPECT_EQ(w->focusedField(), std::nullopt);
    EXPECT_NE(QApplication::focusWidget(), editor);
    // Typing now goes nowhere near the field.
    w->pressKey(Qt::Key_X);
    EXPECT_EQ(model->search.get(), "rye");
}

TEST_F(KeyboardNavigationTest, SpaceAndReturnPressTheFocusedControl) {
    focusOn("Ready alerts");
    // The toggle starts off, so Space turns it on and Return turns it off again. Using both keys
    // on the same control shows that each one presses it.
    w->pressKey(Qt::Key_Space);
    EXPECT_TRUE(model->alerts.get());
    w->pressKey(Qt::Key_Return);
    EXPECT_FALSE(model->alerts.get());

    w->pressKey(Qt::Key_Tab);  // the slider: arrows move it by its step
    // The slider starts at 2 with a step of 1: Right gives 3, then two Lefts give 1. These values
    // stay inside the range of 0 to 5, so the ends are not tried here.
    w->pressKey(Qt::Key_Right);
    EXPECT_EQ(model->spice.get(), 3);
    w->pressKey(Qt::Key_Left);
    w->pressKey(Qt::Key_Left);
    EXPECT_EQ(model->spice.get(), 1);

    // Four presses on from the slider. Pressing the tab writes its tag, 1, through the binding to
    // the model.
    focusOn("Saved");
    w->pressKey(Qt::Key_Space);
    EXPECT_EQ(model->tab.get(), 1);
}

TEST_F(KeyboardNavigationTest, EscapeClosesTheSheetAndTheFocusGoesBackToWhatOpenedIt) {
    focusOn("Open bag");
    w->pressKey(Qt::Key_Return);
    ASSERT_TRUE(model->sheet.get());
    // The sheet is modal: Tab stays inside it.
    EXPECT_EQ(lines(tabThrough(2)), lines({"Done", "Done"}));
    // Escape closes the sheet without pressing Done, so the flag is cleared through the sheet's
    // binding and not by the button's handler.
    w->pressKey(Qt::Key_Escape);
    EXPECT_FALSE(model->sheet.get());
    EXPECT_EQ(focused(), "Open bag");
    EXPECT_TRUE(w->window().focusRing());
}

TEST_F(KeyboardNavigationTest, EscapeLeavesATextFieldAndTabGoesOnFromIt) {
    w->tap(byPlaceholder("Search menu"));
    ASSERT_TRUE(w->focusedField());
    w->pressKey(Qt::Key_Escape);
    EXPECT_EQ(w->focusedField(), std::nullopt);
    // Qt's focus moves to the window itself rather than to no widget, and the field's place in the
    // Tab order is remembered: the next Tab gives "Open bag", not the first control again.
    EXPECT_EQ(QApplication::focusWidget(), &w->window());
    w->pressKey(Qt::Key_Tab);
    EXPECT_EQ(focused(), "Open bag");
}

TEST_F(KeyboardNavigationTest, AltLeftGoesBackFromAPushedScreen) {
    focusOn("Rye");
    w->pressKey(Qt::Key_Return);
    // "Dish Rye" appears only on the pushed screen, while "Rye" is also the link's own text, so
    // the longer text is the one that proves the push.
    ASSERT_TRUE(w->exists(byText("Dish Rye")));
    w->pressKey(Qt::Key_Left, Qt::AltModifier);
    EXPECT_FALSE(w->exists(byText("Dish Rye")));
    EXPECT_TRUE(w->exists(byText("Open bag")));
    // At the root there is nothing to go back to, and the key does nothing.
    w->pressKey(Qt::Key_Left, Qt::AltModifier);
    EXPECT_TRUE(w->exists(byText("Open bag")));
}

TEST_F(KeyboardNavigationTest, AlertsAnswerEscapeWithCancelAndReturnWithTheirDefaultAction) {
    focusOn("Remove");
    w->pressKey(Qt::Key_Return);
    ASSERT_TRUE(model->removeAlert.get());
    w->pressKey(Qt::Key_Escape);
    EXPECT_FALSE(model->removeAlert.get());
    // Escape ran the Cancel action as well as closing the alert. The focus is back on the Remove
    // button, which is why the next Return opens the alert again without another focusOn.
    EXPECT_EQ(model->cancelled.get(), 1);

    // A destructive action is never the default: Return cancels here too.
    w->pressKey(Qt::Key_Return);
    ASSERT_TRUE(model->removeAlert.get());
    w->pressKey(Qt::Key_Return);
    EXPECT_FALSE(model->removeAlert.get());
    EXPECT_EQ(model->cancelled.get(), 2);
    EXPECT_EQ(model->removed.get(), 0);

    // Tabbing onto it and pressing Return is a deliberate choice.
    w->pressKey(Qt::Key_Return);
    // The alert opens with nothing focused, so the first Tab reaches Cancel and the second Remove.
    // Return then presses the focused button instead of answering with the default.
    EXPECT_EQ(lines(tabThrough(2)), lines({"Cancel", "Remove"}));
    w->pressKey(Qt::Key_Return);
    EXPECT_EQ(model->removed.get(), 1);

    // The name alert: typed into its field, Return saves.
    focusOn("Rename");
    w->pressKey(Qt::Key_Return);
    ASSERT_TRUE(model->renameAlert.get());
    // Save copies usualName into saved, so finding "Tuesday" there shows that the typed text had
    // reached the model before Return ran the action.
    w->typeKeys(byPlaceholder("Usual name"), "Tuesday");
    w->pressKey(Qt::Key_Return);
    EXPECT_FALSE(model->renameAlert.get());
    EXPECT_EQ(model->saved.get(), "Tuesday");
}

TEST_F(KeyboardNavigationTest, TheFocusRingIsDrawnAroundTheControlAndAClickHidesIt) {
    focusOn("Open bag");
    const auto ring = w->window().focusRing();
    ASSERT_TRUE(ring);
    const Rect button = w->find(byText("Open bag")).frame();
    // The ring must reach past the button on both sides; a ring drawn on the button's own edges
    // would fail.
    EXPECT_LT(ring->x, button.x);
    EXPECT_GT(ring->maxX(), button.maxX());

    const QImage shot = w->window().screenshot(1).convertToFormat(QImage::Format_RGB32);
    const QColor highlight = w->window().palette().color(QPalette::Highlight);
    // Walks one row of pixels at the ring's mid-height, from a pixel before its left edge to a
    // pixel past its right, and counts those close to the highlight colour. The ring's coordinates
    // are used directly as pixel positions. A difference below 40 in each channel lets blended
    // edge pixels count.
    const auto ringPixels = [&](const QImage& image) {
        int count = 0;
        const int y = int(ring->y + ring->height / 2);
        for (int x = int(ring->x) - 1; x <= int(ring->maxX()) + 1; ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - highlight.red()) < 40 && std::abs(c.green() - highlight.green()) < 40 &&
                std::abs(c.blue() - highlight.blue()) < 40)
                ++count;
        }
        return count;
    };
    EXPECT_GE(ringPixels(shot), 2);  // its left and right sides

    // A click hides the ring but still moves the starting point: the next Tab lands on the slider,
    // the stop after the clicked toggle.
    w->tap(byText("Ready alerts"));
    EXPECT_FALSE(w->window().focusRing());
    // Tab goes on from what was clicked.
    w->pressKey(Qt::Key_Tab);
    EXPECT_EQ(focused(), "");
}

TEST_F(KeyboardNavigationTest, EscapeLeavingAFieldPutsTheRingAway) {
    w->pressKey(Qt::Key_Tab);
    ASSERT_EQ(focused(), "Search menu");
    ASSERT_TRUE(w->window().focusRing());
    // Escape takes both the field's focus and the ring away, but not the place: the next Tab goes
    // to the control after the field and shows the ring again.
    w->pressKey(Qt::Key_Escape);
    EXPECT_EQ(w->focusedField(), std::nullopt);
    EXPECT_FALSE(w->window().focusRing()) << "nothing has the focus";
    w->pressKey(Qt::Key_Tab);
    EXPECT_EQ(focused(), "Open bag");
    EXPECT_TRUE(w->window().focusRing());
}

// The ring belongs to the layer the keyboard was used in: an alert opened with the mouse and answered from the
// keyboard leaves no ring on the window; one opened from the keyboard gives the ring back to its button.
TEST_F(KeyboardNavigationTest, AKeyUsedInAnAlertLeavesNoRingOnAWindowUsedWithTheMouse) {
    w->tap(byText("Remove"));
    ASSERT_TRUE(model->removeAlert.get());
    // The first key used since the click, and it goes to the alert, so the ring appears around
    // Cancel there. Return then presses Cancel and closes the alert.
    EXPECT_EQ(lines(tabThrough(1)), lines({"Cancel"}));
    EXPECT_TRUE(w->window().focusRing());
    w->pressKey(Qt::Key_Return);
    ASSERT_FALSE(model->removeAlert.get());
    EXPECT_FALSE(w->window().focusRing());
    w->pressKey(Qt::Key_Tab);
    EXPECT_EQ(focused(), "Rename") << "Tab goes on from what was clicked";

    // Goes nearly all the way round: from "Rename" it takes eight presses through the tabs and the
    // top of the page to reach "Remove". The alert is now opened from the keyboard, so the ring
    // has to come back when it closes.
    focusOn("Remove");
    w->pressKey(Qt::Key_Return);
    ASSERT_TRUE(model->removeAlert.get());
    EXPECT_FALSE(w->window().focusRing()) << "nothing in the alert has the focus yet";
    w->pressKey(Qt::Key_Escape);
    EXPECT_EQ(focused(), "Remove");
    EXPECT_TRUE(w->window().focusRing());
}

// A menu opened from the keyboard takes the focus on its chosen entry; the arrows move, Return picks, Escape
// closes, and the focus goes back to the button each time.
TEST(KeyboardNavigation, ArrowsMoveInAMenuReturnPicksAndEscapeGivesTheFocusBack) {
    // Shared by the page builder, the entries' handlers and the test, so a pick made in the menu
    // can be read here and decides which entry is marked the next time the page is built.
    auto chosen = std::make_shared<QString>("Sandwiches");
    const auto page = [chosen] {
        std::vector<MenuAction> entries;
        // The handlers keep the pointer c after the loop has ended, which works because it points
        // at string literals. The entry equal to *chosen gets the checkmark, and that is the one
        // the menu focuses when it opens.
        for (const char* c : {"All", "Sandwiches", "Sides", "Soups"})
            entries.push_back(MenuAction{QString::fromLatin1(c), [chosen, c] { *chosen = QString::fromLatin1(c); },
                                         ButtonRole::none, false,
                                         *chosen == QString::fromLatin1(c) ? QStringLiteral("checkmark") : QString()});
        return VStack({Button("Search", [] {}), Menu(Text("Category").padding(12), entries).accessibilityLabel("Menu category"),
                       Button("Filter", [] {})});
    };
    WindowTestHost w(page);
    const auto focusedName = [&w] { return spokenFocus(w); };
    w.pressKey(Qt::Key_Tab);
    w.pressKey(Qt::Key_Tab);
    ASSERT_EQ(focusedName(), "Menu category");
    w.pressKey(Qt::Key_Return);
    // The open menu is a second layer above the page. The count drops back to 1 when it closes.
    ASSERT_EQ(w.tree().layers().size(), 2u);
    EXPECT_EQ(focusedName(), "Sandwiches") << "the chosen entry";
    EXPECT_TRUE(w.window().focusRing());
    {
        // A screen reader hears a menu named by its button, standing on the chosen entry, which says so.
        const AccessibleElement root = accessibilityTree(w.tree());
        // While the menu is open it is the only child of the accessibility root, so the page
        // beneath it is not offered to a screen reader.
        ASSERT_EQ(root.children.size(), 1u);
        EXPECT_EQ(root.children.front().role, AccessibleRole::menu);
        EXPECT_EQ(root.children.front().label, "Menu category");
        const AccessibleElement* entry = findAccessible(root, *w.window().keyboardFocus());
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->role, AccessibleRole::radioButton);
        EXPECT_EQ(entry->checked, true);
    }
    // From "Sandwiches", Down moves to "Sides", and two Ups pass "Sandwiches" to reach "All". None
    // of these moves changes *chosen; only Return does.
    w.pressKey(Qt::Key_Down);
    EXPECT_EQ(focusedName(), "Sides");
    w.pressKey(Qt::Key_Up);
    w.pressKey(Qt::Key_Up);
    EXPECT_EQ(focusedName(), "All");
    w.pressKey(Qt::Key_Return);
    EXPECT_EQ(*chosen, "All");
    EXPECT_EQ(w.tree().layers().size(), 1u);
    EXPECT_EQ(focusedName(), "Menu category");
    EXPECT_TRUE(w.window().focusRing());

    // Space opens the menu as Return did, and the focus starts on "All" because that was the last
    // pick. Down then moves off it, so that Escape has a different entry it could wrongly have
    // picked.
    w.pressKey(Qt::Key_Space);
    ASSERT_EQ(w.tree().layers().size(), 2u);
    EXPECT_EQ(focusedName(), "All");
    w.pressKey(Qt::Key_Down);
    w.pressKey(Qt::Key_Escape);
    EXPECT_EQ(w.tree().layers().size(), 1u);
    EXPECT_EQ(*chosen, "All") << "Escape picks nothing";
    EXPECT_EQ(focusedName(), "Menu category");
}

// The ring wears the app's tint and has square corners, like the controls it goes around.
TEST(KeyboardNavigation, TheRingIsTheAppsTintAndSquare) {
    const Color tint = Color::fromHex(u"#631723");
    WindowTestHost w([tint] {
        return VStack({Button("Open bag", [] {}).padding(20), Button("Rename", [] {}).padding(20)}).tint(tint);
    });
    w.pressKey(Qt::Key_Tab);
    const auto ring = w.window().focusRing();
    ASSERT_TRUE(ring);
    const QImage shot = w.window().screenshot(1).convertToFormat(QImage::Format_RGB32);
    const QColor expected(0x63, 0x17, 0x23);
    // Compares exactly, with no tolerance, so the points tested must be solid ring colour. They
    // lie one unit inside the ring's edges, where the stroke itself is.
    const auto isTint = [&](double x, double y) { return shot.pixelColor(int(x), int(y)) == expected; };
    EXPECT_TRUE(isTint(ring->x + 1, ring->midY()));
    EXPECT_TRUE(isTint(ring->maxX() - 1, ring->midY()));
    // The corners are drawn: a rounded ring leaves them empty.
    EXPECT_TRUE(isTint(ring->x + 1, ring->y + 1));
    EXPECT_TRUE(isTint(ring->maxX() - 1, ring->maxY() - 1));
    // The middle must not be the tint: the ring is an outline and not a filled box.
    EXPECT_FALSE(isTint(ring->midX(), ring->midY()));
}

TEST(KeyboardNavigation, TabScrollsAControlIntoSight) {
    WindowTestHost w([] {
        std::vector<View> rows;
        // Rows 44 tall put the top of Row 29 at least 29 × 44 = 1276 down the content, well past
        // the 844 checked below, so it can only be in sight if the list has scrolled.
        for (int i = 0; i < 40; ++i) rows.push_back(Button(QStringLiteral("Row %1").arg(i), [] {}).frame(std::nullopt, 44));
        return ScrollView(VStack(std::move(rows)));
    });
    // The first press lands on Row 0, so the thirtieth lands on Row 29.
    for (int i = 0; i < 30; ++i) w.pressKey(Qt::Key_Tab);
    EXPECT_TRUE(w.find(byText("Row 29")).isVisible());
    const Rect row = w.find(byText("Row 29")).frame();
    EXPECT_LE(row.maxY(), 844);
    EXPECT_GE(row.y, 0);
    ASSERT_TRUE(w.window().focusRing());
}

// The focus follows the screens: a pushed screen takes it on its title, going back gives it back to the link; a
// sheet takes it and gives it back; a button that goes away in front of the customer hands it to the title.
TEST(KeyboardNavigation, TheFocusFollowsTheScreensAndComesBackToWhatOpenedThem) {
    // Drives two things at once: setting it removes the Pay button and changes the title from
    // "Checkout" to "Paid". The new title is how the test can tell where the focus went.
    struct State : ObservableObject {
        Published<bool> paid{this, false};
        Published<bool> sheet{this, false};
    };
    auto state = std::make_shared<State>();
    WindowTestHost w([state] {
        return NavigationStack(
            VStack({NavigationLink(Text("Rye"), Dish{"Rye"}), Button("Open bag", [state] { state->sheet = true; }),
                    If(!state->paid.get(), [state] { return Button("Pay", [state] { state->paid = true; }); })})
                .navigationTitle(state->paid.get() ? "Paid" : "Checkout")
                .navigationDestination<Dish>([](const Dish& d) { return Text("Dish " + d.name).navigationTitle(d.name); })
                .sheet(bind(state->sheet), [] { return NavigationStack(Button("Done", [] {}).navigationTitle("Your bag")); }));
    });
    const auto focusedName = [&w] { return spokenFocus(w); };
    EXPECT_EQ(focusedName(), "(nothing)") << "nothing takes the focus before a key or a change";
    w.pressKey(Qt::Key_Tab);
    ASSERT_EQ(focusedName(), "Rye");
    w.pressKey(Qt::Key_Return);
    // The link and the pushed screen's title are both spoken as "Rye", so the name alone cannot
    // tell them apart. The "Dish Rye" text and the missing ring show that the focus is on the
    // title.
    EXPECT_EQ(focusedName(), "Rye") << "the pushed screen's title";
    EXPECT_TRUE(w.exists(byText("Dish Rye")));
    EXPECT_FALSE(w.window().focusRing()) << "a title has no ring";
    w.pressKey(Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(focusedName(), "Rye") << "back on the link";
    EXPECT_TRUE(w.exists(byText("Open bag")));

    w.pressKey(Qt::Key_Tab);
    ASSERT_EQ(focusedName(), "Open bag");
    w.pressKey(Qt::Key_Space);
    EXPECT_EQ(focusedName(), "Your bag");
    w.pressKey(Qt::Key_Tab);
    EXPECT_EQ(focusedName(), "Done") << "Tab goes on from the title";
    // Done has an empty handler, so it is Escape that closes the sheet and returns the focus to
    // the button that opened it.
    w.pressKey(Qt::Key_Escape);
    EXPECT_EQ(focusedName(), "Open bag");

    w.pressKey(Qt::Key_Tab);
    ASSERT_EQ(focusedName(), "Pay");
    // The press removes the very button that holds the focus, so there is no control to return to
    // and the title takes over.
    w.pressKey(Qt::Key_Space);
    EXPECT_EQ(focusedName(), "Paid") << "the button went: the screen's title";
}

}  // namespace
}  // namespace ui
