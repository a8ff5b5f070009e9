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

namespace {

// A page that presents a sheet, an alert, a dialog and a menu, each by its own flag or button.
struct Presenting {
    std::shared_ptr<bool> sheet = std::make_shared<bool>(false);
    std::shared_ptr<bool> alert = std::make_shared<bool>(false);
    std::shared_ptr<bool> dialog = std::make_shared<bool>(false);
    View root() const {
        return VStack({Menu(Text("Sort").id("menu-label"), {MenuAction{"Name", [] {}}, MenuAction{"Price", [] {}}}),
                       Spacer()})
            .maxWidth()
            .sheet(Binding<bool>::box(sheet), [] { return Text("In the sheet").id("sheet-text").maxWidth().maxHeight(); })
            .alert("Remove?", Binding<bool>::box(alert), {AlertAction{"Cancel", ButtonRole::cancel, {}}})
            .confirmationDialog("Choose", Binding<bool>::box(dialog), {AlertAction{"Delete", ButtonRole::destructive, {}}});
    }
};

const Element* topLayer(TestHost& host) { return host.tree().layers().back(); }

// A click of the mouse at a point of the window, wherever it lands.
void click(TestHost& host, Point p) {
    host.tree().pointer(PointerPhase::press, p);
    host.tree().pointer(PointerPhase::release, p);
    host.settle();
}

TEST(DesktopPanels, ASheetCoversAPhoneAndIsACentredPanelOnAWideWindow) {
    struct Case {
        Size window;
        Rect sheet;
    };
    const Case cases[] = {
        {{390, 844}, {0, 10, 390, 834}},      // a phone: the whole window below a sliver
        {{700, 800}, {0, 10, 700, 790}},      // not wider than the readable width: still the phone's sheet
        {{1280, 800}, {420, 20, 440, 760}},   // a desktop: phone-wide, in the middle
        {{1400, 1000}, {480, 50, 440, 900}},  // a tall window: no taller than a large phone
    };
    for (const Case& c : cases) {
        Presenting p;
        *p.sheet = true;
        TestHost host([p] { return p.root(); }, c.window);
        ASSERT_EQ(host.presentationCount(), 1);
        EXPECT_EQ(topLayer(host)->frame, c.sheet) << c.window.width;
    }
}

TEST(DesktopPanels, APressOnTheDimmedWindowClosesASheetPanelButNotAnAlert) {
    Presenting p;
    *p.sheet = true;
    TestHost host([p] { return p.root(); }, {1280, 800});
    // Inside the panel, on nothing that takes a press: the sheet stays.
    click(host, {640, 400});
    EXPECT_TRUE(*p.sheet);
    // On the dimmed window beside it: closed, as a swipe down closes it on a phone.
    click(host, {100, 400});
    EXPECT_FALSE(*p.sheet);
    host.tree().setNeedsRebuild();  // the flag is a plain value, not observed
    host.settle();
    EXPECT_EQ(host.presentationCount(), 0);

    // An alert stays modal: only its buttons answer it.
    *p.alert = true;
    host.tree().setNeedsRebuild();
    host.settle();
    ASSERT_EQ(host.presentationCount(), 1);
    click(host, {100, 400});
    EXPECT_TRUE(*p.alert);

    // On a phone the sliver above a sheet is no place to close it.
    Presenting phone;
    *phone.sheet = true;
    TestHost small([phone] { return phone.root(); }, {390, 844});
    click(small, {200, 4});
    EXPECT_TRUE(*phone.sheet);
}

TEST(DesktopPanels, DialogsSitInTheMiddleAndMenusDropFromTheirButtonOnAWideWindow) {
    Presenting p;
    *p.dialog = true;
    TestHost host([p] { return p.root(); }, {1280, 800});
    const Rect dialog = topLayer(host)->frame;
    EXPECT_LE(dialog.width, 320);
    EXPECT_NEAR(dialog.midX(), 640, 0.5);
    EXPECT_NEAR(dialog.midY(), 400, 0.5);
    click(host, {100, 400});
    EXPECT_FALSE(*p.dialog);
    host.tree().setNeedsRebuild();
    host.settle();

    host.tap(byRole(Role::button, "Sort"));
    ASSERT_EQ(host.presentationCount(), 1);
    const Rect label = host.find(byKey("menu-label")).frame();
    const Rect menu = topLayer(host)->frame;
    EXPECT_NEAR(menu.x, std::max(8.0, label.x), 0.5);
    EXPECT_GE(menu.y, label.maxY());
    EXPECT_LE(menu.width, 320);

    // On a phone both rise from the foot of the window, as wide as it.
    Presenting phone;
    *phone.dialog = true;
    TestHost small([phone] { return phone.root(); }, {390, 844});
    EXPECT_EQ(topLayer(small)->frame.width, 390 - 16);
    EXPECT_NEAR(topLayer(small)->frame.maxY(), 844 - 8, 0.5);
}

}  // namespace
