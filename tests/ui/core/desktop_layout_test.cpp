// How the view layer lays a phone's screens out on a desktop's wide window: the readable column of tab views and
// navigation stacks, with backgrounds, bands and scroll views reaching the window's sides.
#include <gtest/gtest.h>

#include "ui/testing/test_host.h"
#include "ui/ui.h"

namespace {

using namespace ui;

Rect frameOf(TestHost& host, const QString& key) { return host.find(byKey(key)).frame(); }

// A tab with a navigation stack around a scrolling page of bands: a band's fill reaches into the safe area, its
// text keeps to the column; a card padded inside the column stays there.
View shell() {
    std::vector<View> rows;
    rows.push_back(Text("Band").maxWidth(Alignment::leading()).id("band-text").background(Color::green()).id("band"));
    rows.push_back(Text("Card").id("card-text").padding(16).background(RoundedRectangle(4).fill(Color::white())).padding(16).id("card"));
    for (int i = 0; i < 40; ++i) rows.push_back(Text(QStringLiteral("Row %1").arg(i)).maxWidth(Alignment::leading()));
    View page = ZStack({ColorView(Color::blue()).id("page-bg").ignoresSafeArea(),
                        ScrollView(VStack(HAlign::leading, 0, std::move(rows)))})
                    .navigationTitle("Menu");
    return TabView(Binding<int>::constant(0), {Tab{0, "Menu", "list.bullet", NavigationStack(page)},
                                               Tab{1, "Saved", "heart.fill", NavigationStack(Text("Saved"))}});
}

struct ColumnCase {
    double windowWidth;
    double columnX, columnWidth;
};

TEST(ReadableColumn, TabContentBarsAndTextKeepToACentredColumnOnWideWindows) {
    const ColumnCase cases[] = {
        {390, 0, 390},                              // a phone: the full width
        {700, 0, 700},                              // exactly the readable width: still the full width
        {701, 0.5, 700},                            // wider: a centred column
        {1280, 290, 700},                           // a desktop window
    };
    for (const ColumnCase& c : cases) {
        TestHost host(shell(), {c.windowWidth, 800});
        const Rect text = frameOf(host, "band-text");
        EXPECT_DOUBLE_EQ(text.x, c.columnX) << c.windowWidth;
        EXPECT_DOUBLE_EQ(text.width, c.columnWidth) << c.windowWidth;
        // The band's fill, the page's background and the scroll view reach the window's sides.
        EXPECT_DOUBLE_EQ(host.find(byKey("band")).frame().width, c.columnWidth) << c.windowWidth;
        Rect fill;
        host.tree().forEachElement([&](const Element& e) {
            if (e.kind != NodeKind::shape) return;
            for (const Element* p = e.parent; p; p = p->parent)
                if (p->key == QStringLiteral("band")) fill = e.frame;
        });
        EXPECT_DOUBLE_EQ(fill.x, 0) << c.windowWidth;
        EXPECT_DOUBLE_EQ(fill.width, c.windowWidth) << c.windowWidth;
        EXPECT_DOUBLE_EQ(frameOf(host, "page-bg").x, 0) << c.windowWidth;
        EXPECT_DOUBLE_EQ(frameOf(host, "page-bg").width, c.windowWidth) << c.windowWidth;
        const Rect scroller = host.find(byRole(Role::scrollView)).frame();
        EXPECT_DOUBLE_EQ(scroller.x, 0) << c.windowWidth;
        EXPECT_DOUBLE_EQ(scroller.width, c.windowWidth) << c.windowWidth;
        // A card padded inside the column stays inside it.
        EXPECT_DOUBLE_EQ(frameOf(host, "card-text").x, c.columnX + 32) << c.windowWidth;
        // The bars follow the column: the first tab item starts at its left edge, the title sits in its middle.
        const Rect firstTab = host.find(byRole(Role::tabItem, "Menu")).frame();
        EXPECT_DOUBLE_EQ(firstTab.x, c.columnX) << c.windowWidth;
        EXPECT_DOUBLE_EQ(firstTab.width, c.columnWidth / 2) << c.windowWidth;
        const Rect title = host.find(byRole(Role::header, "Menu")).frame();
        EXPECT_NEAR(title.midX(), c.columnX + c.columnWidth / 2, 0.5) << c.windowWidth;
    }
}

TEST(ReadableColumn, TheMarginsScrollThePageAndAWidthOfNothingTurnsTheColumnOff) {
    TestHost host(shell(), {1280, 800});
    // A wheel over the margin scrolls the page, as it would over the column.
    const double before = frameOf(host, "band-text").y;
    EXPECT_TRUE(host.tree().scroll({20, 400}, 0, 100));
    host.settle();
    EXPECT_DOUBLE_EQ(frameOf(host, "band-text").y, before - 100);

    TestHost full(shell().readableWidth(std::nullopt), {1280, 800});
    EXPECT_DOUBLE_EQ(frameOf(full, "band-text").x, 0);
    EXPECT_DOUBLE_EQ(frameOf(full, "band-text").width, 1280);
    TestHost narrower(shell().readableWidth(500), {1280, 800});
    EXPECT_DOUBLE_EQ(frameOf(narrower, "band-text").x, 390);
    EXPECT_DOUBLE_EQ(frameOf(narrower, "band-text").width, 500);
}

// A pushed screen keeps the column of the stack it is pushed on, as a stack outside any tab view keeps its own.
TEST(ReadableColumn, PushedScreensAndStacksOutsideTabsKeepTheColumn) {
    TestHost host(NavigationStack(Text("root").navigationDestination(Binding<bool>::constant(true), [] {
                      return Text("Pushed").maxWidth(Alignment::leading()).id("pushed").navigationTitle("Item");
                  })),
                  {1280, 800});
    EXPECT_DOUBLE_EQ(frameOf(host, "pushed").x, 290);
    EXPECT_DOUBLE_EQ(frameOf(host, "pushed").width, 700);
    EXPECT_NEAR(host.find(byRole(Role::backButton)).frame().x, 290 + 16, 0.5);
}

}  // namespace
