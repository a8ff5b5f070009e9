/*
 * Measures what the panel modifiers paint around a plain 200 x 60 block: rules, grounds, outlines
 * and padding. Each test puts the modified block in the window's top-leading corner, then reads
 * fills, strokes or frames from the host and compares them with values worked out from the theme.
 * Painted shapes are addressed by their position in paint order, so a modifier that paints one
 * more shape, or paints in another order, breaks these checks. Theme values are set before the
 * host is built, or are followed by an explicit rebuild and settle.
 */
#include <gtest/gtest.h>

#include "design/panels/deli_panel_border.h"
#include "design/panels/owner_section_layout.h"
#include "design/panels/ruled_panel.h"
#include "design_test_support.h"
#include "ui/testing/test_host.h"
#include "ui/ui.h"

namespace {

using namespace ui;
using designtest::colorOf;
using designtest::fills;
using designtest::strokes;
using designtest::ThemeStore;

// A 200 x 60 block at the window's top-leading corner.
View block() { return Rectangle().fill(Color::white()).frame(200, 60); }
// The spacer takes up the remaining height, so the view under test keeps its natural size and its
// frame can be compared exactly.
View placed(View v) { return VStack(HAlign::leading, 0, {v, Spacer()}).maxWidth(Alignment::topLeading()); }

// A painted area reduced to what the tests compare. Fills for which colorOf gives no colour are
// left out of the list, so indexes count coloured fills.
struct Fill {
    Rect rect;
    Color color;
};

std::vector<Fill> fillsOf(TestHost& host) {
    std::vector<Fill> out;
    for (const auto& f : fills(host.displayList()))
        if (auto c = colorOf(f)) out.push_back({f.shape.rect, *c});
    return out;
}

// The default border width of 4.5 gives the thick top rule. The bottom rule is 0.67 of that,
// 3.015, and ends exactly on the content's lower edge, so both rules lie over the content and add
// no height.
TEST(RuledPanel, DefaultThemeGroundAndRules) {
    ThemeStore theme;
    TestHost host(placed(RuledPanel().body(block())));
    const auto painted = fillsOf(host);
    // Ground (reaching the window's edges), the content, then the two rules over it.
    ASSERT_EQ(painted.size(), 4u);
    EXPECT_EQ(painted[0].color.hex(), "#FFF7D5");
    EXPECT_LE(painted[0].rect.y, 0);
    EXPECT_DOUBLE_EQ(painted[2].rect.height, 4.5);
    EXPECT_EQ(painted[2].rect.y, painted[1].rect.y);
    EXPECT_EQ(painted[2].color.hex(), "#631723");
    EXPECT_DOUBLE_EQ(painted[2].rect.width, 200);
    EXPECT_NEAR(painted[3].rect.height, 0.67 * 4.5, 1e-9);
    EXPECT_DOUBLE_EQ(painted[3].rect.maxY(), painted[1].rect.maxY());
    EXPECT_EQ(painted[3].color, Color::rgb(0x63, 0x17, 0x23).opacity(0.58));
    // No padding: the content keeps its own frame.
    EXPECT_EQ(painted[1].rect.size(), (Size{200, 60}));
}

// The theme changes after the first drawing, and the host is then told to rebuild, so the second
// drawing has to come from the stored values. A stored background is painted at 0.22 opacity.
TEST(RuledPanel, FollowsTheStoredThemeAtTheNextRebuild) {
    ThemeStore theme;
    TestHost host(theme.shows([] { return placed(RuledPanel().body(block())); }));
    theme.set(u"background", "#102030");
    theme.set(u"border-width", 9.0);
    theme.set(u"border", "#0000FF");
    host.tree().setNeedsRebuild();
    host.settle();
    const auto painted = fillsOf(host);
    ASSERT_EQ(painted.size(), 4u);
    EXPECT_EQ(painted[0].color, Color::rgb(0x10, 0x20, 0x30).opacity(0.22));
    EXPECT_DOUBLE_EQ(painted[2].rect.height, 9);
    EXPECT_EQ(painted[2].color.hex(), "#0000FF");
    // The factor used for the default width would give 0.67 * 9 = 6.03, so the thin rule is held
    // at 5.
    EXPECT_DOUBLE_EQ(painted[3].rect.height, 5);
}

TEST(DeliPanelBorder, OutlineInsideTheFrameWithTheThemesClampedRadius) {
    ThemeStore theme;
    // An EXPECT does not stop the test, so an empty list yields a blank stroke here instead of an
    // out-of-range read, and the count failure is still reported.
    const auto outline = [](TestHost& host) {
        const auto s = strokes(host.displayList());
        EXPECT_EQ(s.size(), 1u);
        return s.empty() ? StrokeShape{} : s[0];
    };
    {
        TestHost host(theme.shows([] { return placed(DeliPanelBorder(3).body(block())); }));
        const StrokeShape s = outline(host);
        EXPECT_EQ(s.shape.kind, ShapeKind::rectangle);
        EXPECT_EQ(s.bounds.size(), (Size{200, 60}));
        EXPECT_DOUBLE_EQ(s.lineWidth, 3);
        EXPECT_EQ(s.color.hex(), "#631723");
    }
    theme.set(u"corner-radius", 35.0);
    {
        TestHost host(theme.shows([] { return placed(DeliPanelBorder(3).body(block())); }));
        const StrokeShape s = outline(host);
        EXPECT_EQ(s.shape.kind, ShapeKind::roundedRectangle);
        EXPECT_TRUE(s.shape.continuousCorners);
        // The line's centre runs half a width inside, so its radius is the outline's radius less that half.
        EXPECT_DOUBLE_EQ(s.shape.cornerRadius, 20 - 1.5);
    }
}

// The outline is drawn over the button, yet it must not swallow the tap.
TEST(DeliPanelBorder, TapsReachTheContentBeneath) {
    ThemeStore theme;
    int taps = 0;
    TestHost host(placed(DeliPanelBorder(6).body(Button("Open", [&] { ++taps; }).frame(200, 60))));
    host.tap(byRole(Role::button, "Open"));
    EXPECT_EQ(taps, 1);
}

// Compact pads 8 at the sides and 2 above and below; featured pads 7 above and below and leaves
// the width alone. Spacing multiplies these within 0.8 to 1.35: 2.0 acts as 1.35, giving 10.8 and
// 2.7, and 0.5 acts as 0.8, giving 6.4 and 1.6. The word must match exactly, so a capital letter
// or a trailing space means no padding.
TEST(OwnerSectionLayout, PadsByTheLayoutWordAndTheThemesSpacing) {
    ThemeStore theme;
    struct Case {
        std::optional<QString> layout;
        std::optional<double> spacing;
        Size expected;
    };
    const Case cases[] = {
        {QStringLiteral("compact"), std::nullopt, {200 + 16, 60 + 4}},
        {QStringLiteral("compact"), 2.0, {200 + 2 * 10.8, 60 + 2 * 2.7}},
        {QStringLiteral("compact"), 0.5, {200 + 2 * 6.4, 60 + 2 * 1.6}},
        {QStringLiteral("featured"), std::nullopt, {200, 60 + 14}},
        {QStringLiteral("featured"), 1.2, {200, 60 + 2 * 8.4}},
        {std::nullopt, 1.2, {200, 60}},
        {QStringLiteral("Compact"), std::nullopt, {200, 60}},
        {QStringLiteral("compact "), std::nullopt, {200, 60}},
        {QStringLiteral("featured-wide"), std::nullopt, {200, 60}},
        {QStringLiteral("default"), std::nullopt, {200, 60}},
    };
    for (const auto& c : cases) {
        // The store lives through the whole loop, so a case without spacing has to remove the key.
        // Otherwise the 0.5 of the third case would reach the fourth, which would measure 60 + 2 *
        // 5.6 instead of 74.
        if (c.spacing) theme.set(u"spacing", *c.spacing);
        else theme.store.remove(siteThemeKey(u"spacing"));
        TestHost host(theme.shows(
            [&] { return placed(OwnerSectionLayout(c.layout).body(block()).id(QStringLiteral("section"))); }));
        // The key sits outside the layout, so this frame includes the padding.
        const Rect frame = host.find(byKey(QStringLiteral("section"))).frame();
        SCOPED_TRACE(c.layout.value_or(QStringLiteral("(none)")).toStdString());
        EXPECT_NEAR(frame.width, c.expected.width, 1e-9);
        EXPECT_NEAR(frame.height, c.expected.height, 1e-9);
    }
}

}  // namespace
