// The bars of a desktop window: the tab bar becomes a view switcher along the top of a wide window, and the
// navigation bars of several screens share one height with their items in its middle.
#include <gtest/gtest.h>

#include "ui/testing/test_host.h"
#include "ui/tree/accessibility_tree.h"
#include "ui/ui.h"

namespace {

using namespace ui;

Rect frameOf(TestHost& host, const Query& q) { return host.find(q).frame(); }

// Three tabs, the first a navigation stack around a long scrolling page.
View tabs(std::shared_ptr<int> selected) {
    std::vector<View> rows;
    for (int i = 0; i < 60; ++i) rows.push_back(Text(QStringLiteral("Row %1").arg(i)).id(QStringLiteral("row-%1").arg(i)));
    View menu = NavigationStack(ScrollView(VStack(HAlign::leading, 0, std::move(rows))).navigationTitle("Menu title"));
    return TabView(Binding<int>::box(selected), {Tab{0, "Menu", "list.bullet", menu},
                                                 Tab{1, "Saved", "heart.fill", NavigationStack(Text("Saved page").id("saved"))},
                                                 Tab{2, "Visit", "mappin.and.ellipse", Text("Visit page")}})
        .tint(Color::red())
        .tabBarOnTop(1000);
}

TEST(AdaptiveTabBar, AtTheFootOfNarrowWindowsAndAlongTheTopOfWideOnes) {
    struct Case {
        double width;
        bool onTop;
    };
    const Case cases[] = {{390, false}, {999, false}, {1000, true}, {1920, true}};
    for (const Case& c : cases) {
        TestHost host(tabs(std::make_shared<int>(0)), {c.width, 800});
        const Rect menu = frameOf(host, byRole(Role::tabItem, "Menu"));
        const Rect saved = frameOf(host, byRole(Role::tabItem, "Saved"));
        const Rect visit = frameOf(host, byRole(Role::tabItem, "Visit"));
        // The same tabs in the same order, side by side.
        EXPECT_LT(menu.maxX(), saved.x + 0.5) << c.width;
        EXPECT_LT(saved.maxX(), visit.x + 0.5) << c.width;
        EXPECT_DOUBLE_EQ(menu.y, saved.y) << c.width;
        const Rect title = frameOf(host, byRole(Role::header, "Menu title"));
        // Read and focused where they stand: the tabs first along the top, last along the foot.
        const AccessibleElement tree = accessibilityTree(host.tree());
        const std::vector<const AccessibleElement*> order = focusOrder(tree);
        ASSERT_GE(order.size(), 3u) << c.width;
        EXPECT_EQ(c.onTop ? order.front()->spokenName() : order.back()->spokenName(), c.onTop ? "Menu" : "Visit") << c.width;
        if (c.onTop) {
            EXPECT_DOUBLE_EQ(menu.y, 0) << c.width;
            // The shown tab, its own bar included, lies below the switcher; the switcher's items stand in the
            // middle of the window.
            EXPECT_GE(title.y, menu.maxY()) << c.width;
            EXPECT_NEAR((menu.x + visit.maxX()) / 2, c.width / 2, 0.5) << c.width;
        } else {
            EXPECT_NEAR(menu.maxY(), 800, 0.5) << c.width;
            EXPECT_LT(title.maxY(), menu.y) << c.width;
        }
    }
}

TEST(AdaptiveTabBar, TheSwitcherWritesTheSelectionAndFollowsIt) {
    auto selected = std::make_shared<int>(0);
    TestHost host(tabs(selected), {1280, 800});
    host.tap(byRole(Role::tabItem, "Saved"));
    EXPECT_EQ(*selected, 1);
    host.tree().setNeedsRebuild();  // the selection is a plain value, not observed
    host.settle();
    EXPECT_TRUE(host.exists(byKey("saved")));
    // The chosen tab in the tint, the others not.
    EXPECT_EQ(host.find(byText("Saved")).color(), Color::red());
    EXPECT_NE(host.find(byText("Menu")).color(), Color::red());

    *selected = 2;
    host.tree().setNeedsRebuild();
    host.settle();
    EXPECT_TRUE(host.exists(byText("Visit page")));
    EXPECT_FALSE(host.exists(byKey("saved")));
}

// Resizing across the width moves the bar and nothing else: the shown tab, its scroll offset and its screen stay.
TEST(AdaptiveTabBar, ResizingAcrossTheWidthMovesTheBarAndKeepsTheTabsState) {
    auto selected = std::make_shared<int>(0);
    TestHost host(tabs(selected), {390, 800});
    host.scroll(byRole(Role::scrollView), 200);
    const auto offset = [&] { return frameOf(host, byRole(Role::scrollView)).y - frameOf(host, byKey("row-0")).y; };
    const double scrolled = offset();
    ASSERT_GT(scrolled, 100);

    host.resize({1280, 800});
    EXPECT_DOUBLE_EQ(frameOf(host, byRole(Role::tabItem, "Menu")).y, 0);
    EXPECT_DOUBLE_EQ(offset(), scrolled);
    host.tap(byRole(Role::tabItem, "Saved"));
    EXPECT_EQ(*selected, 1);

    host.resize({390, 800});
    EXPECT_NEAR(frameOf(host, byRole(Role::tabItem, "Saved")).maxY(), 800, 0.5);
    EXPECT_TRUE(host.exists(byKey("saved")));
    host.tap(byRole(Role::tabItem, "Menu"));
    host.tree().setNeedsRebuild();
    host.settle();
    EXPECT_DOUBLE_EQ(offset(), scrolled);
}

TEST(ToolbarHeight, BarsShareOneHeightWithTheirItemsInItsMiddle) {
    struct Case {
        std::optional<double> height;  // asked of the bar
        double itemHeight;
        double barHeight;              // what it is
    };
    const Case cases[] = {
        {std::nullopt, 30, 44},  // the usual bar
        {92, 44, 92},            // the height every tab's bar shares
        {std::nullopt, 60, 60},  // an item taller than the bar (large text) grows it
        {92, 120, 120},
    };
    for (const Case& c : cases) {
        View page = ColorView(Color::blue()).id("page").navigationTitle("Saved").toolbar(
            {ToolbarItem{ToolbarPlacement::trailing, Button(ColorView(Color::red()).frame(80, c.itemHeight), [] {}).accessibilityLabel("Bag")}});
        if (c.height) page = page.toolbarHeight(*c.height);
        TestHost host(NavigationStack(page), {390, 844});
        EXPECT_DOUBLE_EQ(frameOf(host, byKey("page")).y, c.barHeight) << c.barHeight;
        EXPECT_NEAR(frameOf(host, byLabel("Bag")).midY(), c.barHeight / 2, 0.5) << c.barHeight;
        EXPECT_NEAR(frameOf(host, byRole(Role::header, "Saved")).midY(), c.barHeight / 2, 0.5) << c.barHeight;
    }
}

}  // namespace
