/*
 * Renders small screens in a TestHost, turns their accessibility trees into lines of text and
 * compares those with what a screen reader should meet, in order. describe() covers the whole tree
 * below the root, focusNames() just the controls the keyboard stops at. The fixture's tests share
 * a window with tabs, a sheet and an alert, driven by a model; the later tests build small views
 * of their own. focusOrder() and its companions return pointers to elements, so the tree they were
 * asked about has to stay alive while the pointers are used.
 */
#include "ui/tree/accessibility_tree.h"

#include <gtest/gtest.h>

#include "ui/testing/test_host.h"
#include "ui/ui.h"

namespace {

using namespace ui;

// The starting values show up in the expected lines: alerts gives "on", spice gives "2", and size
// 1 selects "Whole", the second option.
class Model : public ObservableObject {
public:
    Published<int> tab{this, 0};
    Published<bool> sheet{this, false};
    Published<bool> alert{this, false};
    Published<bool> alerts{this, true};
    Published<double> spice{this, 2};
    Published<QString> name{this, "Ada"};
    Published<int> size{this, 1};
    Published<bool> expanded{this, false};
    // Counts the runs of the Filter button's action, which tells whether a tap or an activation
    // got through.
    Published<int> taps{this, 0};
};

// Has no default branch, so a compiler that warns about unhandled enumerators can point out a role
// added later. Such a role gives an empty name.
QString roleName(AccessibleRole role) {
    switch (role) {
    case AccessibleRole::window: return "window";
    case AccessibleRole::sheet: return "sheet";
    case AccessibleRole::menu: return "menu";
    case AccessibleRole::alert: return "alert";
    case AccessibleRole::tabList: return "tab list";
    case AccessibleRole::group: return "group";
    case AccessibleRole::tab: return "tab";
    case AccessibleRole::button: return "button";
    case AccessibleRole::link: return "link";
    case AccessibleRole::toggle: return "toggle";
    case AccessibleRole::textField: return "text field";
    case AccessibleRole::slider: return "slider";
    case AccessibleRole::popUpButton: return "pop-up button";
    case AccessibleRole::radioButton: return "radio button";
    case AccessibleRole::checkBox: return "check box";
    case AccessibleRole::disclosure: return "disclosure";
    case AccessibleRole::text: return "text";
    case AccessibleRole::image: return "image";
    case AccessibleRole::progress: return "progress";
    }
    return {};
}

// One line an element, indented by depth: role, what is spoken, then hint and states.
void describe(const AccessibleElement& x, int depth, QStringList& out) {
    QString line = QString(depth * 2, ' ') + roleName(x.role);
    // Left out when there is nothing to speak, so the unlabelled slider of MenuScreen reads as
    // slider value "2".
    if (!x.spokenName().isEmpty()) line += " \"" + x.spokenName() + "\"";
    // Printed for these two roles even when empty, so an empty field shows value "" instead of
    // looking like an element without one.
    if (x.role == AccessibleRole::textField || x.role == AccessibleRole::slider) line += " value \"" + x.value + "\"";
    if (!x.hint.isEmpty()) line += " hint \"" + x.hint + "\"";
    if (x.isHeading()) line += QStringLiteral(" heading %1").arg(x.headingLevel);
    if (x.selected) line += " selected";
    // Three states: an element that cannot be checked has no value here and prints nothing, while
    // an unchecked one prints "off". The same goes for expanded below.
    if (x.checked) line += *x.checked ? " on" : " off";
    if (x.expanded) line += *x.expanded ? " expanded" : " collapsed";
    if (!x.enabled) line += " disabled";
    if (!x.onScreen) line += " off-screen";
    out << line;
    for (const AccessibleElement& c : x.children) describe(c, depth + 1, out);
}

// Starts at the root's children, so the root itself gets no line and they stand unindented.
QStringList describe(TestHost& host) {
    QStringList lines;
    const AccessibleElement root = accessibilityTree(host.tree());
    for (const AccessibleElement& c : root.children) describe(c, 0, lines);
    return lines;
}

// Lists compared as text, one line an entry, so that a failure shows the difference.
std::string lines(const QStringList& list) { return list.join('\n').toStdString(); }

// A control without a name still takes its place in the list, as an empty string.
QStringList focusNames(TestHost& host) {
    QStringList names;
    const AccessibleElement root = accessibilityTree(host.tree());
    for (const AccessibleElement* c : focusOrder(root)) names << c->spokenName();
    return names;
}

class MenuScreen : public Component {
public:
    View body() override {
        auto& m = environmentObject<Model>();
        // Several of these must not reach a screen reader: the flame symbol without a label, the
        // text marked hidden and the one not shown. The bag button draws "03" but speaks its
        // label, and the tax texts are combined into one element. The header call gives no level
        // and comes out as level 2, below the navigation title's 1.
        return VStack({Text("Sandwiches").font(Font::title()).accessibilityHeader(),
                       HStack({Text("TAX"), Spacer(), Text("$0.80")}).accessibilityCombine(),
                       Button(HStack({SystemImage("bag.fill"), Text("03")}), [&m] { m.sheet = true; })
                           .accessibilityLabel("Bag, 3 items")
                           .accessibilityHint("Opens the bag"),
                       Text("Spice").accessibilityValue("mild"),
                       SystemImage("flame"),
                       SystemImage("heart.fill").accessibilityLabel("Favourite"),
                       Text("Kitchen only").accessibilityHidden(),
                       Text("Faded away").hidden(),
                       Button("Sold out", [] {}).disabled(),
                       Toggle("Ready alerts", bind(m.alerts)),
                       Slider(bind(m.spice), 0, 5, 1),
                       TextField("Pickup name", bind(m.name)),
                       Picker<int>("Size", bind(m.size), {{0, "Half"}, {1, "Whole"}}, PickerStyle::segmented),
                       DisclosureGroup(bind(m.expanded), Text("Allergens"), Text("Wheat, milk")),
                       ProgressView(0.5),
                       Button("Remove", [&m] { m.alert = true; }, ButtonRole::destructive)})
            .navigationTitle("Menu")
            .toolbar({ToolbarItem{ToolbarPlacement::trailing, Button("Filter", [&m] { m.taps = m.taps + 1; })}})
            .alert("Remove the line?", bind(m.alert),
                   {AlertAction{"Cancel", ButtonRole::cancel, {}}, AlertAction{"Remove", ButtonRole::destructive, {}}},
                   "It leaves the bag.");
    }
};

class BagSheet : public Component {
public:
    View body() override {
        // dismiss() returns a callable, and the second pair of parentheses runs it when the button
        // is tapped.
        return VStack({Text("One Italian beef"), Button("Done", [this] { dismiss()(); })}).navigationTitle("Your bag");
    }
};

// The model is put into the environment last, around the tabs and the sheet alike, which is what
// lets MenuScreen find it from inside.
View content(const std::shared_ptr<Model>& m) {
    return TabView(bind(m->tab), {Tab{0, "Menu", "list.bullet", NavigationStack(Screen<MenuScreen>())},
                                  Tab{1, "Saved", "heart.fill", NavigationStack(Text("Saved list"))}})
        .sheet(bind(m->sheet), [] { return NavigationStack(Screen<BagSheet>()); })
        .environmentObject(m);
}

class AccessibilityTreeTest : public ::testing::Test {
protected:
    std::shared_ptr<Model> model = std::make_shared<Model>();
    // Tall enough for the menu to fit: the expected lines below mark nothing as off-screen.
    TestHost host{[m = model] { return content(m); }, Size{390, 1400}};
};

TEST_F(AccessibilityTreeTest, ReadsTheScreenInOrderWithLabelsValuesHintsAndStates) {
    // The order is that of the screen and not of the code: the title and the toolbar button are
    // attached after the content but read before it. The value of "Spice" joins its name after a
    // comma, 0.5 becomes 50%, and "Whole" is both selected and on.
    EXPECT_EQ(lines(describe(host)), lines({
                                  "text \"Menu\" heading 1",
                                  "button \"Filter\"",
                                  "text \"Sandwiches\" heading 2",
                                  "text \"TAX $0.80\"",
                                  "button \"Bag, 3 items\" hint \"Opens the bag\"",
                                  "text \"Spice, mild\"",
                                  "image \"Favourite\"",
                                  "button \"Sold out\" disabled",
                                  "toggle \"Ready alerts\" on",
                                  "slider value \"2\"",
                                  "text field \"Pickup name\" value \"Ada\"",
                                  "group \"Size\"",
                                  "  radio button \"Half\" off",
                                  "  radio button \"Whole\" selected on",
                                  "disclosure \"Allergens\" collapsed",
                                  "progress \"50%\"",
                                  "button \"Remove\"",
                                  "tab list",
                                  "  tab \"Menu\" selected",
                                  "  tab \"Saved\"",
                              }));

    // What a screen reader reads follows the state.
    model->alerts = false;
    model->expanded = true;
    model->size = 0;
    host.settle();
    const QStringList after = describe(host);
    // contains() matches whole lines, so the two leading spaces before "radio button" matter: they
    // come from its place inside the group.
    EXPECT_TRUE(after.contains("toggle \"Ready alerts\" off"));
    EXPECT_TRUE(after.contains("disclosure \"Allergens\" expanded"));
    EXPECT_TRUE(after.contains("text \"Wheat, milk\""));
    EXPECT_TRUE(after.contains("  radio button \"Half\" selected on"));
}

TEST_F(AccessibilityTreeTest, TheKeyboardVisitsEveryUsableControlInReadingOrder) {
    // The empty name is the slider, which has no label. "Sold out" is passed over because it is
    // disabled, and the texts and the image are no stops; the two radio buttons are separate
    // stops.
    EXPECT_EQ(lines(focusNames(host)), lines({"Filter", "Bag, 3 items", "Ready alerts", "", "Pickup name", "Half", "Whole", "Allergens", "Remove", "Menu", "Saved"}));
}

TEST_F(AccessibilityTreeTest, APresentationHidesTheWindowBeneathIt) {
    // Found by its label, since the text it draws is "03".
    host.tap(byLabel("Bag, 3 items"));
    EXPECT_EQ(lines(describe(host)), lines({
                                  "sheet \"Your bag\"",
                                  "  text \"Your bag\" heading 1",
                                  "  text \"One Italian beef\"",
                                  "  button \"Done\"",
                              }));
    // The sheet has to go first: the Remove button lies on the window beneath it.
    host.tap(byText("Done"));

    host.tap(byText("Remove"));
    // The "Remove" listed here is the alert's action; the window's button of the same name has
    // dropped out with the rest of the window.
    EXPECT_EQ(lines(describe(host)), lines({
                                  "alert \"Remove the line?\"",
                                  "  text \"Remove the line?\"",
                                  "  text \"It leaves the bag.\"",
                                  "  button \"Cancel\"",
                                  "  button \"Remove\"",
                              }));
}

TEST_F(AccessibilityTreeTest, ElementsKeepTheirIdentityAcrossRebuilds) {
    // Takes a fresh tree for each call, so ids from before and after a rebuild can be compared. 0
    // stands for not found, which the assertion below rules out for the first lookup.
    const auto idOf = [&](const QString& name) -> std::uint64_t {
        const AccessibleElement root = accessibilityTree(host.tree());
        for (const AccessibleElement* c : focusOrder(root))
            if (c->spokenName() == name) return c->id;
        return 0;
    };
    const std::uint64_t filter = idOf("Filter");
    ASSERT_NE(filter, 0u);
    // Shows that the tap did cause a rebuild; without one, an unchanged id would prove nothing.
    const std::uint64_t before = host.tree().buildCount();
    host.tap(byText("Filter"));
    EXPECT_GT(host.tree().buildCount(), before);
    EXPECT_EQ(idOf("Filter"), filter);
    // Activating an element by its identity is a tap on it.
    EXPECT_TRUE(host.tree().activate(filter));
    // One from the tap and one from activate().
    EXPECT_EQ(model->taps.get(), 2);
}

// The keyboard stands on a screen's title when the screen comes up; Tab goes on to the control after it, Shift+Tab
// to the one before it, round the ends.
TEST_F(AccessibilityTreeTest, TheKeyboardLandsOnTheTitleAndGoesOnFromWhereItStands) {
    const auto name = [](const AccessibleElement* x) { return x ? x->spokenName() : QStringLiteral("(none)"); };
    AccessibleElement root = accessibilityTree(host.tree());
    const AccessibleElement* title = landingElement(root);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->spokenName(), "Menu");
    // The title is no stop in the focus order, yet the search starts from its place: forward to
    // the first control after it, backward past the start and round to the last tab.
    EXPECT_EQ(name(nextInFocusOrder(root, title->id, true)), "Filter");
    EXPECT_EQ(name(nextInFocusOrder(root, title->id, false)), "Saved");
    // Both returns must have the same type for the lambda's result to be deduced, hence the
    // spelled-out empty optional. It searches whatever tree root holds when it is called.
    const auto idOf = [&](const QString& spoken) {
        for (const AccessibleElement* x : focusOrder(root))
            if (x->spokenName() == spoken) return std::optional(x->id);
        return std::optional<std::uint64_t>();
    };
    EXPECT_EQ(name(nextInFocusOrder(root, idOf("Saved"), true)), "Filter");
    // With no element to start from, going backward begins at the last stop.
    EXPECT_EQ(name(nextInFocusOrder(root, std::nullopt, false)), "Saved");

    // An alert has no title of its own among its elements: the keyboard lands on its first button.
    host.tap(byText("Remove"));
    // The old tree knows nothing of the alert. Assigning the new one replaces the elements that
    // `title` points into, so that pointer must not be used after this.
    root = accessibilityTree(host.tree());
    EXPECT_EQ(name(landingElement(root)), "Cancel");
}

TEST(AccessibilityTree, RowsScrolledAwayAreThereButOffScreen) {
    std::vector<View> rows;
    // Thirty rows of 44 are at least 1320 high in a window of 400; row 29 starts at 29 * 44 = 1276
    // or further down.
    for (int i = 0; i < 30; ++i) rows.push_back(Button(QStringLiteral("Row %1").arg(i), [] {}).frame(std::nullopt, 44));
    TestHost host(ScrollView(VStack(std::move(rows))), Size{390, 400});
    // This local hides the lines() helper for the rest of the test.
    const QStringList lines = describe(host);
    EXPECT_TRUE(lines.contains("button \"Row 0\""));
    EXPECT_TRUE(lines.contains("button \"Row 29\" off-screen"));
}

TEST(AccessibilityTree, ABarAboveTheContentIsReadBeforeItAndOneBelowAfter) {
    TestHost host(ScrollView(Text("The list"))
                      .safeAreaInset(Edge::top, Button("Bag, 1 item", [] {}))
                      .safeAreaInset(Edge::bottom, Button("Check out", [] {})));
    EXPECT_EQ(lines(describe(host)), lines({"button \"Bag, 1 item\"", "text \"The list\"", "button \"Check out\""}));
}


namespace ui_choices {

class Order : public ObservableObject {
public:
    Published<int> size{this, 0};
    Published<bool> cheese{this, true};
    Published<QString> include{this, ""};
    // In cents: orderForm() divides by 100, so 1500 is spoken as "Up to $15.00".
    Published<double> maximum{this, 1500};
};

View orderForm(Order& m) {
    // m is captured by reference and tag by value, because the button's action runs after this
    // call is over and its parameters are gone. Whether a row is on is worked out from m.size at
    // each build, so choosing one row turns the other off.
    auto sizeRow = [&m](int tag, const QString& name) {
        return Button(name, [&m, tag] { m.size = tag; }).accessibilityChoice(ChoiceKind::radio, m.size.get() == tag);
    };
    // The field's label replaces the placeholder as its name, and the placeholder becomes the
    // hint. The arrow in the link's text is not spoken.
    return VStack({Text("Build").accessibilityHeader(1),
                   sizeRow(0, "Regular"),
                   sizeRow(1, "Large"),
                   Button("Extra cheese", [&m] { m.cheese = !m.cheese.get(); })
                       .accessibilityChoice(ChoiceKind::checkBox, m.cheese.get()),
                   VStack({Text("MUST INCLUDE"), TextField("Example: pastrami, Swiss", bind(m.include))
                                                     .accessibilityLabel("MUST INCLUDE")}),
                   Slider(bind(m.maximum), 1050, 1700, 50)
                       .accessibilityLabel("Maximum starting price")
                       .accessibilityValue(QStringLiteral("Up to $%1").arg(m.maximum.get() / 100, 0, 'f', 2)),
                   Link(Text("VIEW THE WEBSITE \u2192"), QUrl("https://example.com/"))});
}

TEST(AccessibilityTree, ChoicesFieldsAndSlidersSayWhatTheyAreAndWhatTheyHold) {
    auto m = std::make_shared<Order>();
    // The closure holds a share of m, which keeps it alive for the references inside the form.
    TestHost host([m] { return orderForm(*m); });
    // A row made with ChoiceKind::radio is on or off but not "selected", unlike the chosen option
    // of the segmented Picker. The slider's value text appears twice, within the spoken name and
    // as the value.
    EXPECT_EQ(lines(describe(host)), lines({
                                         "text \"Build\" heading 1",
                                         "radio button \"Regular\" on",
                                         "radio button \"Large\" off",
                                         "check box \"Extra cheese\" on",
                                         "text \"MUST INCLUDE\"",
                                         "text field \"MUST INCLUDE\" value \"\" hint \"Example: pastrami, Swiss\"",
                                         "slider \"Maximum starting price, Up to $15.00\" value \"Up to $15.00\"",
                                         "link \"VIEW THE WEBSITE\"",
                                     }));
    host.tap(byText("Large"));
    host.tap(byText("Extra cheese"));
    // Read without a settle() in between: the tree already reflects both taps.
    const QStringList after = describe(host);
    // The list goes into the failure message, as EXPECT_TRUE by itself would not show what was
    // read instead.
    EXPECT_TRUE(after.contains("radio button \"Regular\" off")) << lines(after);
    EXPECT_TRUE(after.contains("radio button \"Large\" on")) << lines(after);
    EXPECT_TRUE(after.contains("check box \"Extra cheese\" off")) << lines(after);
}

// A button at the top of a row is read with the first line beside it, as the eye meets it, and not after the
// whole column of texts next to it.
TEST(AccessibilityTree, ARowHangingFromItsTopIsReadLineByLine) {
    // The button is the last child of the row, after the whole column in the code, and its top
    // lines up with the column's first text.
    TestHost host(HStack(VAlign::top, 14,
                         {VStack(HAlign::leading, 5, {Text("SANDWICHES"), Text("ITALIAN BEEF").font(Font::title()),
                                                      Text("$11.95")}),
                          Spacer(4), Button("Save item", [] {}).frame(46, 46)}));
    EXPECT_EQ(lines(describe(host)), lines({"text \"SANDWICHES\"", "button \"Save item\"", "text \"ITALIAN BEEF\"",
                                            "text \"$11.95\""}));
}

}  // namespace ui_choices

}  // namespace
