/*
 * Exercises the small building blocks shared between screens: the primary button style, the label
 * and value row, the section header, the empty state and the web destination. The views are laid
 * out in a test host, found again by text or role, and judged by frame, colour, font and line
 * count. Several tests change the text size on a live host and settle it, because the row and the
 * header switch from side by side to stacked at accessibility sizes. The web destination is a
 * plain value and is compared without a host.
 */
#include <gtest/gtest.h>

#include "design/components/deli_primary_button_style.h"
#include "design/components/deli_value_row.h"
#include "design/components/empty_state.h"
#include "design/panels/ruled_section_header.h"
#include "design/theme/theme_fonts.h"
#include "design/web/first_party_web_destination.h"
#include "design_test_support.h"
#include "ui/testing/test_host.h"
#include "ui/ui.h"

namespace {

using namespace ui;
using designtest::colorOf;
using designtest::fills;
using designtest::strokes;
using designtest::ThemeStore;

// Keeps the view at the top at its own height; without the spacer, checks such as a rule at y 0
// would depend on how the window places a lone view.
View top(View v) { return VStack(HAlign::leading, 0, {v, Spacer()}); }

// Being enabled is decided first and being pressed second, so the two disabled rows of the table
// are identical. The style is given a hand-made configuration because a disabled button that is
// also pressed is hard to reach by tapping.
TEST(DeliPrimaryButtonStyle, ColoursByEnabledThenPressed) {
    ThemeStore theme;
    const DeliPrimaryButtonStyle style;
    struct Case {
        bool enabled, pressed;
        Color text, fill;
    };
    const Color accent = Color::rgb(0x63, 0x17, 0x23), foreground = Color::rgb(0x18, 0x1A, 0x17);
    const Case cases[] = {
        {true, false, foreground, Color::rgb(0xF8, 0xCC, 0x46)},
        {true, true, Color::white(), accent},
        {false, false, foreground.opacity(0.72), Color(0.79f, 0.75f, 0.68f)},
        {false, true, foreground.opacity(0.72), Color(0.79f, 0.75f, 0.68f)},  // never the pressed look
    };
    for (const auto& c : cases) {
        ButtonConfiguration config{Text("CHECK OUT"), c.pressed, c.enabled, ButtonRole::none};
        TestHost host(top(style.makeBody(config)));
        SCOPED_TRACE(testing::Message() << "enabled " << c.enabled << " pressed " << c.pressed);
        EXPECT_EQ(host.find(byText("CHECK OUT")).color(), c.text);
        // The first fill is the button's ground, as it is painted before anything that lies on it.
        const auto painted = fills(host.displayList());
        ASSERT_FALSE(painted.empty());
        EXPECT_EQ(colorOf(painted.front()), c.fill);
        const auto outline = strokes(host.displayList());
        ASSERT_EQ(outline.size(), 1u);
        EXPECT_EQ(outline[0].color, accent);
        EXPECT_DOUBLE_EQ(outline[0].lineWidth, 4.5);
        EXPECT_DOUBLE_EQ(outline[0].bounds.width, 390);  // as wide as offered
        // A lower bound and not an exact height, since the button grows with its title.
        EXPECT_GE(outline[0].bounds.height, 56);
        EXPECT_EQ(host.find(byText("CHECK OUT")).font(), ResolvedFont::resolve(labelFont(14), DynamicTypeSize::large));
    }
}

// The title is too long for one line at the window's width. The height must be strictly above the
// minimum of 56, which a button that cut its title off at one line would not reach.
TEST(DeliPrimaryButtonStyle, ALongTitleWrapsAndTheButtonGrows) {
    ThemeStore theme;
    const QString title = QStringLiteral("ADD THE GIARDINIERA AND EXTRA PROVOLONE TO EVERY SANDWICH IN THE BAG NOW");
    TestHost host(top(Button(title, [] {}).buttonStyle(DeliPrimaryButtonStyle())));
    const Found text = host.find(byText(title));
    EXPECT_GT(text.lineCount(), 1);
    EXPECT_GT(host.find(byRole(Role::button)).frame().height, 56);
}

TEST(DeliPrimaryButtonStyle, ADisabledButtonDoesNothing) {
    ThemeStore theme;
    int taps = 0;
    TestHost host(top(Button("PAY", [&] { ++taps; }).buttonStyle(DeliPrimaryButtonStyle()).disabled(true)));
    EXPECT_FALSE(host.find(byRole(Role::button, "PAY")).isEnabled());
    // The same faded colour as in the table above, but this time the disabled state comes to the
    // style through the view tree and not from a hand-made configuration.
    EXPECT_EQ(host.find(byText("PAY")).color(), Color::rgb(0x18, 0x1A, 0x17).opacity(0.72));
    EXPECT_EQ(taps, 0);
}

// Both texts are too long to share a line, so one has to wrap, and the flag decides which. Without
// it the value breaks over several lines; with it the value stays on one line and the label wraps
// instead.
TEST(DeliValueRow, RowOrColumnByTextSizeAndValueKeptTogetherOnRequest) {
    ThemeStore theme;
    const QString label = QStringLiteral("Pickup name and the way we will call it out at the counter");
    const QString value = QStringLiteral("Marguerite Quenderhof-Lindqvist");
    const auto row = [&](bool together) {
        return top(DeliValueRow(label, value, Font::footnote(), Font::headline(), together, Color::blue()));
    };
    {
        TestHost host(row(false));
        const Rect l = host.find(byText(label)).frame(), v = host.find(byText(value)).frame();
        EXPECT_LT(l.maxX(), v.minX());  // side by side
        // The gap between the two texts may widen but must not fall below 8.
        EXPECT_GE(v.minX() - l.maxX(), 8);
        EXPECT_GT(host.find(byText(value)).lineCount(), 1);  // a long value wraps
        EXPECT_EQ(host.find(byText(value)).color(), Color::blue());
    }
    {
        TestHost host(row(true));
        EXPECT_EQ(host.find(byText(value)).lineCount(), 1);
        EXPECT_GT(host.find(byText(label)).lineCount(), 1);  // the label gives way
    }
    {
        TestHost host(row(false));
        // The size is changed on a host that is already laid out, so it has to settle before the
        // frames mean anything. The row is then a column with the value 4 below the label and on
        // the same leading edge.
        host.environment().dynamicTypeSize = DynamicTypeSize::accessibility2;
        host.settle();
        const Rect l = host.find(byText(label)).frame(), v = host.find(byText(value)).frame();
        EXPECT_DOUBLE_EQ(v.minX(), l.minX());
        EXPECT_NEAR(v.minY() - l.maxY(), 4, 1e-9);
    }
}

// Where a text's first line sits in the window.
double firstBaseline(const Found& text) { return text.frame().y + text.element()->text.firstBaseline; }

// The label reads beside the value's first line, however many lines the value wraps to, whatever wraps the texts.
TEST(DeliValueRow, TheLabelSitsOnTheFirstLineOfAWrappedValue) {
    ThemeStore theme;
    const QString value = QStringLiteral("Calculated when the order is placed");
    // The window of 250 is narrow enough to make the value wrap, while the value kept together
    // gets 390. Padding and a background are put around the row because the alignment must also
    // hold inside other wrappers.
    for (bool together : {false, true}) {
        TestHost host(top(View(DeliValueRow("TAX", value, Font::footnote(), Font::headline(), together))
                              .padding(16)
                              .background(Color::white())),
                      Size{together ? 390.0 : 250.0, 844});
        SCOPED_TRACE(together ? "kept together" : "wrapping");
        if (!together) {
            EXPECT_GT(host.find(byText(value)).lineCount(), 1);
        }
        // Baselines are compared and not frame tops, because footnote and headline text differ in
        // size and their tops do not line up when their baselines do.
        EXPECT_NEAR(firstBaseline(host.find(byText("TAX"))), firstBaseline(host.find(byText(value))), 1e-9);
    }
}

// No colour is passed, so label and value both take the red set outside the row. A value colour of
// the row's own as a default would break this.
TEST(DeliValueRow, WithoutAColourTheValueKeepsTheSurroundingOne) {
    ThemeStore theme;
    TestHost host(top(View(DeliValueRow("Total", "$12.00", Font::body(), Font::body(), true)).foreground(Color::red())));
    EXPECT_EQ(host.find(byText("$12.00")).color(), Color::red());
    EXPECT_EQ(host.find(byText("Total")).color(), Color::red());
}

// The code keeps its small letter while the title and the trailing text are put in capitals. A
// stored border width of 9 gives a rule 10 high, and the title starts right beneath it at y 10.
TEST(RuledSectionHeader, CodeAsGivenTitleInCapitalsUnderAThickRule) {
    ThemeStore theme;
    theme.set(u"border-width", 9.0);
    TestHost host(theme.shows([] { return top(RuledSectionHeader("a1", "your bag", QStringLiteral("3 items"))); }));
    EXPECT_TRUE(host.exists(byText("a1")));
    EXPECT_EQ(host.find(byText("a1")).color().hex(), "#631723");
    EXPECT_TRUE(host.exists(byText("YOUR BAG")));
    EXPECT_TRUE(host.exists(byText("3 ITEMS")));
    EXPECT_EQ(host.find(byText("3 ITEMS")).color(), Color::rgb(0x18, 0x1A, 0x17).opacity(0.72));
    const auto rule = fills(host.displayList());
    // The rule has to be the header's sole fill, which is what makes index 0 below certain to be
    // the rule.
    ASSERT_EQ(rule.size(), 1u);
    EXPECT_DOUBLE_EQ(rule[0].shape.rect.height, 10);
    EXPECT_DOUBLE_EQ(rule[0].shape.rect.y, 0);
    EXPECT_DOUBLE_EQ(host.find(byText("YOUR BAG")).frame().y, 10);
    // The trailing text sits at the far end.
    EXPECT_GT(host.find(byText("3 ITEMS")).frame().minX(), host.find(byText("YOUR BAG")).frame().maxX());
}

// Stacking takes both conditions. The first header has a trailing text and an accessibility size,
// so its texts go one above the other; the second has the same size but no trailing text and stays
// a row.
TEST(RuledSectionHeader, StacksOnlyAtAccessibilitySizesWithATrailingText) {
    ThemeStore theme;
    {
        TestHost host(top(RuledSectionHeader("", "menu", QStringLiteral("open"))));
        host.environment().dynamicTypeSize = DynamicTypeSize::accessibility1;
        host.settle();
        EXPECT_GT(host.find(byText("OPEN")).frame().minY(), host.find(byText("MENU")).frame().maxY());
        EXPECT_DOUBLE_EQ(host.find(byText("OPEN")).frame().minX(), host.find(byText("MENU")).frame().minX());
        EXPECT_EQ(host.findAll(byRole(Role::text)).size(), 2u);  // an empty code shows nothing
    }
    {
        TestHost host(top(RuledSectionHeader("02", "menu")));
        host.environment().dynamicTypeSize = DynamicTypeSize::accessibility1;
        host.settle();
        EXPECT_LT(host.find(byText("02")).frame().maxX(), host.find(byText("MENU")).frame().minX());
    }
}

// The button needs a title and an action together. The full case runs the action once through a
// tap, and the two later cases leave out one half each and must show no button.
TEST(EmptyState, ShowsItsBlocksAndAButtonOnlyWithTitleAndAction) {
    ThemeStore theme;
    int runs = 0;
    {
        TestHost host(EmptyState("bag", "nothing here yet", "Add a sandwich from the menu.", QStringLiteral("browse menu"),
                                 [&] { ++runs; }));
        EXPECT_TRUE(host.exists(byText("NOTHING HERE YET")));
        EXPECT_TRUE(host.exists(byText("Add a sandwich from the menu.")));
        EXPECT_FALSE(host.exists(byRole(Role::symbol)));  // the icon tile is hidden from accessibility
        host.tap(byRole(Role::button, "BROWSE MENU"));
        EXPECT_EQ(runs, 1);
        const Rect title = host.find(byText("NOTHING HERE YET")).frame();
        EXPECT_DOUBLE_EQ(title.minX(), 22);
        // The message is held to a width of 340 so that its lines stay short in a wider window.
        EXPECT_LE(host.find(byText("Add a sandwich from the menu.")).frame().width, 340);
    }
    {
        // A title without an action would make a button that does nothing, so none is shown.
        TestHost host(EmptyState("bag", "Empty", "Nothing.", QStringLiteral("browse menu")));
        EXPECT_FALSE(host.exists(byRole(Role::button)));
    }
    {
        // An action without a title leaves nothing to write on a button, so again none is shown.
        TestHost host(EmptyState("bag", "Empty", "Nothing.", std::nullopt, [&] { ++runs; }));
        EXPECT_FALSE(host.exists(byRole(Role::button)));
    }
}

// Equality looks at the address and ignores the title: the same page under "Group lunch" and
// "Catering" counts as one destination, while one title over two addresses counts as two. Code
// that tells destinations apart by id() cannot rely on the title.
TEST(FirstPartyWebDestination, TheURLIsTheIdentity) {
    const FirstPartyWebDestination a("Group lunch", QUrl("https://quenderhofs.example/group.html"));
    const FirstPartyWebDestination b("Catering", QUrl("https://quenderhofs.example/group.html"));
    const FirstPartyWebDestination c("Group lunch", QUrl("https://quenderhofs.example/catering.html"));
    EXPECT_EQ(a.id(), "https://quenderhofs.example/group.html");
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

}  // namespace
