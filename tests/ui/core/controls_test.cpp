/*
 * Builds small view trees in a TestHost, acts on them through queries such as byText and byRole or
 * through raw pointer events, then checks both the bound state and what the tree shows. State sits
 * in shared cells or locals that the root closure captures, so each run of the closure reads their
 * current values. A cell the test writes directly is not observed: setNeedsRebuild has to follow
 * the write before the tree reflects it. Misuse of the host, such as tapping a disabled button,
 * surfaces as a nonfatal test failure, which EXPECT_NONFATAL_FAILURE catches and matches by
 * message.
 */
#include <gtest/gtest.h>
#include <gtest/gtest-spi.h>

#include "ui/testing/test_host.h"
#include "ui/ui.h"

namespace {

using namespace ui;

// The binding shares ownership of the cell, so the test can read what a control wrote and write
// what it should show next. T follows from the pointer: a cell of std::optional<int> gives the
// binding that focused<int> takes.
template <class T>
Binding<T> box(std::shared_ptr<T> cell) { return Binding<T>::box(std::move(cell)); }

TEST(Controls, ButtonsActUnlessDisabledAndTheirStyleSeesPressAndRole) {
    int saves = 0;
    auto enabled = std::make_shared<bool>(false);
    TestHost host([&, enabled] {
        // *enabled is read while the closure runs, not when the button is tapped, so changing it
        // has no effect until a rebuild.
        return VStack({Button("Save", [&] { ++saves; }).disabled(!*enabled),
                       Button("Delete", [] {}, ButtonRole::destructive),
                       Button(Text("Styled"), [] {}).buttonStyle([](const ButtonConfiguration& c) {
                           return c.label.foreground(c.isPressed ? Color::red() : Color::blue());
                       })});
    });
    EXPECT_FALSE(host.find(byText("Save")).isEnabled());
    EXPECT_NONFATAL_FAILURE(host.tap(byText("Save")), "disabled");
    EXPECT_EQ(saves, 0);
    *enabled = true;
    // Without this the tree would still hold the Save button built as disabled, and the tap below
    // would fail.
    host.tree().setNeedsRebuild();
    host.tap(byRole(Role::button, "Save"));
    EXPECT_EQ(saves, 1);
    // Neither button has a style of its own: the red comes from the destructive role, the accent
    // from having no role.
    EXPECT_EQ(host.find(byText("Delete")).color(), Color::red());
    EXPECT_EQ(host.find(byText("Save")).color(), Color::accent());

    // The style sees the press while the pointer is down.
    const Rect styled = host.find(byText("Styled")).frame();
    const Point middle{styled.midX(), styled.midY()};
    EXPECT_EQ(host.find(byText("Styled")).color(), Color::blue());
    host.tree().pointer(PointerPhase::press, middle);
    // The style runs again when the tree is brought up to date, so the colour is read only after
    // settling.
    host.settle();
    EXPECT_EQ(host.find(byText("Styled")).color(), Color::red());
    host.tree().pointer(PointerPhase::release, middle);
    host.settle();
    EXPECT_EQ(host.find(byText("Styled")).color(), Color::blue());
}

TEST(Controls, ATapReachesTheControlAPersonMeans) {
    std::vector<QString> log;
    TestHost host([&] {
        return Button(HStack({Text("Rye"), Spacer(),
                              Button(SystemImage("heart"), [&] { log.push_back("heart"); }).accessibilityLabel("Save item")}),
                      [&] { log.push_back("row"); })
            .id("row");
    });
    host.tap(byLabel("Save item"));
    // The text takes no tap itself; the tap goes to the button around it. The key on the next line
    // names that same outer button, hence "row" twice in the log.
    host.tap(byText("Rye"));
    host.tap(byKey("row"));
    EXPECT_EQ(log, (std::vector<QString>{"heart", "row", "row"}));
    // Through the pointer, the innermost control under the finger acts.
    const Rect heart = host.find(byLabel("Save item")).frame();
    // This point lies within both buttons. The last entry so far is "row", so finding "heart"
    // there afterwards proves the inner button added a new one.
    host.tree().pointer(PointerPhase::press, {heart.midX(), heart.midY()});
    host.tree().pointer(PointerPhase::release, {heart.midX(), heart.midY()});
    host.settle();
    EXPECT_EQ(log.back(), "heart");
}

TEST(Controls, FindFailsOnNoneOrSeveralAndQueryReturnsNone) {
    TestHost host(VStack({HStack({Text("twice"), Text("in a")}).id("a"), HStack({Text("twice"), Text("in b")}).id("b")}));
    // Both rows hold "twice", so the text alone would be ambiguous. Sharing its y with "in b"
    // shows that the match came from the second row.
    EXPECT_EQ(host.find(within(byKey("b"), byText("twice"))).frame().y, host.find(byText("in b")).frame().y);
    EXPECT_NONFATAL_FAILURE(host.find(byText("nowhere")), "no view matches text \"nowhere\"");
    EXPECT_NONFATAL_FAILURE(host.find(byText("twice")), "2 views match");
    // Unlike find, query treats no match as an ordinary answer and reports no failure.
    EXPECT_FALSE(host.query(byText("nowhere")));
    EXPECT_EQ(host.findAll(byText("twice")).size(), 2u);
}

TEST(Controls, AccessibilityLabelsHintsHiddenAndCombinedElements) {
    TestHost host(VStack({Button(SystemImage("heart"), [] {}).accessibilityLabel("Save item").accessibilityHint("Adds it"),
                          Text("decoration").accessibilityHidden(),
                          HStack({Text("Rye"), Text("$4.00")}).accessibilityCombine().id("row"),
                          Text("Section").accessibilityHeader()}));
    EXPECT_TRUE(host.exists(byLabel("Save item")));
    EXPECT_TRUE(host.exists(byRole(Role::button, "Save item")));
    EXPECT_EQ(host.find(byLabel("Save item")).hint(), "Adds it");
    EXPECT_FALSE(host.exists(byText("decoration")));
    // Combining joins the children's texts with a space, and the row answers with the result as
    // its own text.
    EXPECT_EQ(host.find(byKey("row")).text(), "Rye $4.00");
    EXPECT_TRUE(host.exists(byRole(Role::header, "Section")));
}

TEST(Controls, TextFieldsTypeSubmitFocusAndGrowBetweenTheirLineLimits) {
    auto query = std::make_shared<QString>();
    auto note = std::make_shared<QString>();
    auto focus = std::make_shared<std::optional<int>>();
    int submitted = 0;
    TestHost host([&, query, note, focus] {
        return VStack(HAlign::leading, 0,
                      {TextField("Search", box(query)).onSubmit([&] { ++submitted; }).focused<int>(box(focus), 1)
                           .promptColor(Color::black().opacity(0.72)),
                       TextField("Note", box(note), true).font(Font::fixed(10)).lineLimit(1, 3).frame(60, std::nullopt).id("note")
                           .focused<int>(box(focus), 2)});
    });
    // One line of this font is 12 points high, and an empty field still takes its minimum of one
    // line. The upper limit of three lines gives the 36 expected further down.
    EXPECT_DOUBLE_EQ(host.find(byKey("note")).frame().height, 12);
    EXPECT_EQ(host.tree().textFields()[0].placeholderColor, Color::black().opacity(0.72));
    EXPECT_EQ(host.tree().textFields()[1].placeholderColor, defaultPromptColor);
    host.type(byPlaceholder("Search"), "rye");
    EXPECT_EQ(*query, "rye");
    // Typing also focuses the field, which writes the value given to focused, here 1, into the
    // shared cell.
    EXPECT_EQ(*focus, 1);
    EXPECT_TRUE(host.exists(byText("rye")));
    host.submit(byPlaceholder("Search"));
    EXPECT_EQ(submitted, 1);

    host.type(byPlaceholder("Note"), "one two three four five six seven");
    EXPECT_EQ(*focus, 2);
    EXPECT_DOUBLE_EQ(host.find(byKey("note")).frame().height, 36);  // grows to three lines, no further

    // Focus written from outside moves to that field.
    *focus = 1;
    host.tree().setNeedsRebuild();
    host.settle();
    const auto fields = host.tree().textFields();
    // The checks below index into the list, so a wrong count has to stop the test here.
    ASSERT_EQ(fields.size(), 2u);
    EXPECT_TRUE(fields[0].focused);
    EXPECT_FALSE(fields[1].focused);
    EXPECT_EQ(fields[1].maxLines, 3);
    *focus = std::nullopt;
    host.tree().setNeedsRebuild();
    host.settle();
    EXPECT_FALSE(host.focusedField());
}

TEST(Controls, TogglesSlidersPickersMenusAndLinks) {
    auto on = std::make_shared<bool>(false);
    auto level = std::make_shared<double>(0);
    auto size = std::make_shared<QString>("S");
    auto sort = std::make_shared<int>(0);
    std::vector<QString> chosen;
    TestHost host([&, on, level, size, sort] {
        return VStack({Toggle("Notify me", box(on)), Slider(box(level), 0, 10, 0.5),
                       Picker<QString>("Size", box(size), {{"S", "Small"}, {"L", "Large"}}, PickerStyle::segmented),
                       Picker<int>("Sort", box(sort), {{0, "Name"}, {1, "Price"}}),
                       Menu(Text("More"), {{"Share", [&] { chosen.push_back("Share"); }},
                                           {"Remove", [&] { chosen.push_back("Remove"); }, ButtonRole::destructive}}),
                       Link("Website", QUrl("https://example.com/story")), ProgressView(0.25)});
    });
    host.toggle(byText("Notify me"));
    EXPECT_TRUE(*on);
    EXPECT_TRUE(host.find(byRole(Role::toggle)).isOn());
    host.slide(byRole(Role::slider), 3.3);
    // The slider snaps to its step of 0.5: 3.3 is 6.6 steps, which rounds to 7, or 3.5.
    EXPECT_DOUBLE_EQ(*level, 3.5);
    host.tap(byText("Large"));
    EXPECT_EQ(*size, "L");
    host.select(byRole(Role::picker, "Sort"), "Price");
    EXPECT_EQ(*sort, 1);
    EXPECT_EQ(host.find(byRole(Role::picker, "Sort")).selectedOption(), "Price");
    // A menu picker opens its choices over the screen; choosing closes them.
    host.tap(byText("Price"));
    // The closed picker shows its current choice, so tapping "Price" opened it.
    EXPECT_EQ(host.presentationCount(), 1);
    host.tap(byRole(Role::button, "Name"));
    EXPECT_EQ(*sort, 0);
    EXPECT_EQ(host.presentationCount(), 0);
    host.tap(byText("More"));
    EXPECT_EQ(host.find(byText("Remove")).color(), Color::red());
    // The open menu covers the link, so this tap opens nothing; the single opened URL counted
    // below comes from the later tap, once choosing "Share" has closed the menu.
    EXPECT_NONFATAL_FAILURE(host.tap(byText("Website")), "covered by a presentation");
    host.tap(byText("Share"));
    EXPECT_EQ(chosen, (std::vector<QString>{"Share"}));
    host.tap(byText("Website"));
    ASSERT_EQ(host.openedURLs().size(), 1u);
    EXPECT_EQ(host.openedURLs()[0], QUrl("https://example.com/story"));
    EXPECT_DOUBLE_EQ(host.find(byRole(Role::progress)).value(), 0.25);
}

TEST(Controls, ALinkCanLearnThatTheSystemRefusedItsURL) {
    // A screen wraps the system's opener for one link, so it alone hears of a refusal.
    auto refused = std::make_shared<std::vector<QUrl>>();
    TestHost host([refused] {
        return VStack({Link("Call", QUrl("tel:+15125550100")).environment([refused](EnvironmentValues& env) {
                           // The init capture copies the current opener before the assignment
                           // replaces it. The wrapper can then call the original rather than
                           // itself, and it passes the answer on to its caller.
                           env.openURL = [refused, system = env.openURL](const QUrl& url) {
                               const bool accepted = system(url);
                               if (!accepted) refused->push_back(url);
                               return accepted;
                           };
                       }),
                       Link("Website", QUrl("https://example.com/"))});
    });
    host.tap(byText("Call"));
    EXPECT_TRUE(refused->empty());
    host.setAcceptsURLs(false);
    host.tap(byText("Website"));
    host.tap(byText("Call"));
    // The host records refused URLs too, so three are counted: one accepted and two refused. Only
    // the second call is listed here, because the website link lies outside the changed
    // environment.
    EXPECT_EQ(*refused, std::vector<QUrl>{QUrl("tel:+15125550100")});
    EXPECT_EQ(host.openedURLs().size(), 3u);
}

TEST(Controls, DisclosureGroupShowsItsContentWhileExpanded) {
    auto expanded = std::make_shared<bool>(false);
    TestHost host([expanded] { return DisclosureGroup(box(expanded), Text("BREAD"), Text("Rye")); });
    EXPECT_FALSE(host.exists(byText("Rye")));
    host.tap(byText("BREAD"));
    EXPECT_TRUE(*expanded);
    // No setNeedsRebuild is needed here: the change came through the control's own binding, and
    // the tap leaves the tree up to date.
    EXPECT_TRUE(host.exists(byText("Rye")));
}

}  // namespace
