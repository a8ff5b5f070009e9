/*
 * Checks how eager and lazy stacks scroll inside a 390 by 400 TestHost, using rows whose heights
 * are known so that positions can be worked out by hand. The usual path is to build a list with a
 * helper, move it by wheel, drag, proxy or binding, let the host settle, and then compare frames,
 * offsets or build counters. A ScrollProxy is copied out of the view closure into a shared
 * pointer, so it is usable once the host has built the tree. Plain shared values need
 * setNeedsRebuild before settling; Published ones announce their own changes.
 */
#include <gtest/gtest.h>

#include <set>

#include "ui/testing/test_host.h"
#include "ui/ui.h"

namespace {

using namespace ui;

// In a stack without spacing, row i starts at i * height: with the default of 50, row 12 starts at
// 600. The number is also the row's key. A set passed in must outlive the host, since the
// callbacks keep the raw pointer.
std::vector<View> rows(int n, std::set<int>* shown = nullptr, double height = 50) {
    std::vector<View> out;
    for (int i = 0; i < n; ++i) {
        View row = Text(QString("row %1").arg(i)).frame(std::nullopt, height).maxWidth();
        if (shown)
            row = row.onAppear([shown, i] { shown->insert(i); }).onDisappear([shown, i] { shown->erase(i); });
        out.push_back(row.id(QString::number(i)));
    }
    return out;
}

TEST(Scroll, ReaderScrollsAKeyedChildToTheTopAfterTheStateChange) {
    auto expanded = std::make_shared<bool>(false);
    TestHost host(
        [expanded] {
            return ScrollViewReader([expanded](const ScrollProxy& proxy) {
                std::vector<View> content = rows(20);
                content.insert(content.begin(), Button("Go", [expanded, proxy] {
                                                     *expanded = true;
                                                     proxy.scrollTo("12", UnitPoint::top());
                                                 }));
                // Empty fills the last slot while the flag is off. With the block present, eight
                // rows of 50 plus 300 make 700 points from row 12 down, more than the 400 of the
                // viewport, so the end of the content does not keep row 12 from the top.
                content.push_back(*expanded ? Text("extra").frame(std::nullopt, 300) : Empty());
                return ScrollView(VStack(HAlign::leading, 0, std::move(content)));
            });
        },
        {390, 400});
    host.tap(byText("Go"));
    host.tree().setNeedsRebuild();  // the flag is plain data here; a screen would publish it
    host.settle();
    const Rect viewport = host.find(byRole(Role::scrollView)).frame();
    EXPECT_DOUBLE_EQ(host.find(byKey("12")).frame().y, viewport.y);
    EXPECT_FALSE(host.find(byText("row 0")).isVisible());
}

TEST(Scroll, ScrollingToTheEndIsClampedAndMinimalScrollShowsTheChildWhole) {
    auto proxyHolder = std::make_shared<ScrollProxy>();
    TestHost host(
        [proxyHolder] {
            return ScrollViewReader([proxyHolder](const ScrollProxy& proxy) {
                *proxyHolder = proxy;
                return ScrollView(VStack(HAlign::leading, 0, rows(20)));
            });
        },
        {390, 400});
    // Row 19 at the top would need an offset of 950, but the largest is 1000 - 400 = 600. The
    // offset stops there, which puts the row's lower edge at 400.
    proxyHolder->scrollTo("19", UnitPoint::top());
    host.settle();
    EXPECT_DOUBLE_EQ(host.find(byKey("19")).frame().maxY(), 400);  // 1000 tall content, 400 viewport
    // With no anchor given, the nearer edge decides. Row 2 spans 100 to 150, above the current
    // offset of 600, so the view goes up to 100 and no further.
    proxyHolder->scrollTo("2");
    host.settle();
    EXPECT_DOUBLE_EQ(host.find(byKey("2")).frame().y, 0);
    proxyHolder->scrollTo("8");  // already whole on screen: nothing moves
    host.settle();
    EXPECT_DOUBLE_EQ(host.find(byKey("2")).frame().y, 0);
    // The viewport covers 100 to 500 and row 12 ends at 650, so the offset becomes 650 - 400 =
    // 250.
    proxyHolder->scrollTo("12");  // below: the least scrolling that shows it whole
    host.settle();
    EXPECT_DOUBLE_EQ(host.find(byKey("12")).frame().maxY(), 400);
}

TEST(Scroll, LazyChildrenAppearAndDisappearWithTheViewport) {
    std::set<int> shown;
    TestHost host([&] { return ScrollView(LazyVStack(HAlign::leading, 0, rows(100, &shown))); }, {390, 400});
    EXPECT_EQ(shown, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    host.scroll(byRole(Role::scrollView), 1000);  // rows 20..27 now
    EXPECT_EQ(shown, (std::set<int>{20, 21, 22, 23, 24, 25, 26, 27}));
    // Offset 1025 cuts row 20 in half and uncovers half of row 28. A partly visible row counts as
    // shown, so there are nine rows now instead of eight.
    host.scroll(byRole(Role::scrollView), 25);
    EXPECT_EQ(*shown.begin(), 20);
    EXPECT_EQ(*shown.rbegin(), 28);
    // Only what is on screen is painted.
    int texts = 0;
    for (const auto& c : host.displayList().commands) texts += std::holds_alternative<TextRun>(c);
    EXPECT_EQ(texts, 9);
}

TEST(Scroll, PositionBindingFollowsTheTopChildBothWays) {
    auto position = std::make_shared<std::optional<QString>>();
    TestHost host([position] { return ScrollView(VStack(HAlign::leading, 0, rows(30)), Binding<std::optional<QString>>::box(position)); },
                  {390, 400});
    EXPECT_EQ(*position, QString("0"));
    host.scroll(byRole(Role::scrollView), 260);
    EXPECT_EQ(*position, QString("5"));
    *position = QString("20");
    // The box is a plain value, so writing it tells the tree nothing and the rebuild has to be
    // requested. Row 20 starts at 1000, below the largest offset of 1500 - 400 = 1100, so it can
    // reach the top exactly.
    host.tree().setNeedsRebuild();
    host.settle();
    EXPECT_DOUBLE_EQ(host.find(byKey("20")).frame().y, 0);
}

TEST(Scroll, DraggingScrollsAndDoesNotTapWhatWasUnderTheFinger) {
    int taps = 0;
    TestHost host([&] {
        std::vector<View> content = rows(30);
        content.insert(content.begin(), Button("Top", [&] { ++taps; }).frame(std::nullopt, 50));
        return ScrollView(VStack(HAlign::leading, 0, std::move(content)));
    }, {390, 400});
    ViewTree& tree = host.tree();
    const Point on = {10, 25};
    const std::uint64_t scroller = host.find(byRole(Role::scrollView)).element()->id;
    tree.pointer(PointerPhase::press, on);
    // Moves of 10 and then 90 points add up to the 100 checked below, so the first small move must
    // not be lost. The finger ends above the viewport's top edge, and the drag still belongs to
    // the scroll view.
    tree.pointer(PointerPhase::move, {10, 15});
    tree.pointer(PointerPhase::move, {10, -75});
    tree.pointer(PointerPhase::release, {10, -75});
    host.settle();
    EXPECT_EQ(taps, 0);
    EXPECT_DOUBLE_EQ(tree.scrollOffset(scroller).y, 100);  // the content follows the finger
    // The button is under the press point again only at offset zero. Press and release without a
    // move then count as a tap, which shows that the drag, and not a dead button, kept taps at 0.
    host.scrollToTop(byRole(Role::scrollView));
    tree.pointer(PointerPhase::press, on);
    tree.pointer(PointerPhase::release, on);
    host.settle();
    EXPECT_EQ(taps, 1);
    // The wheel scrolls the scroll view under the pointer.
    EXPECT_TRUE(tree.scroll({195, 200}, 0, 40));
    host.settle();
    EXPECT_DOUBLE_EQ(tree.scrollOffset(scroller).y, 40);
}

}  // namespace

namespace {

// A row whose height depends on its number (40 to 120 points), counting how many were ever built.
class TallRow : public Component {
public:
    explicit TallRow(int n) : n(n) {}
    int n;
    // Counts body evaluations across the whole process, so a row evaluated twice counts twice. A
    // test has to reset it or compare it with an earlier reading.
    static inline int built = 0;
    View body() override {
        ++built;
        // 37 and 81 share no factor, so 81 consecutive rows take each height from 40 to 120 once,
        // 80 on average, in scattered order: rows 0 to 3 are 40, 77, 114 and 70 tall. An estimate
        // from a few measured rows is close but need not be exact.
        return Text(QString("tall %1").arg(n)).frame(std::nullopt, 40 + (n * 37) % 81).maxWidth();
    }
};

View tallRows(int count, std::shared_ptr<ScrollProxy> proxy = nullptr) {
    return ScrollViewReader([count, proxy](const ScrollProxy& p) {
        if (proxy) *proxy = p;
        std::vector<int> numbers(count);
        for (int i = 0; i < count; ++i) numbers[i] = i;
        return ScrollView(LazyVStack(HAlign::leading, 0,
                                     {ForEach(numbers, [](int i) { return QString::number(i); },
                                              [](int i) { return Screen<TallRow>(i); })}));
    });
}

}  // namespace

TEST(LazyStack, OnlyTheRowsInAndNearTheViewportAreBuilt) {
    TallRow::built = 0;
    TestHost host([] { return tallRows(10000); }, {390, 400});
    EXPECT_TRUE(host.exists(byText("tall 0")));
    // Rows 0 to 4 add up to 408 points and already fill the viewport. The limit leaves room for
    // some rows beyond its edge, but not for work that grows with the 10000.
    EXPECT_LT(TallRow::built, 30);
    // The content is as long as every row would be, estimated from those measured.
    const Size content = host.tree().scrollContentSize(host.find(byRole(Role::scrollView)).element()->id);
    EXPECT_GT(content.height, 10000 * 40.0);
    EXPECT_LT(content.height, 10000 * 121.0);
    host.scroll(byRole(Role::scrollView), 400);
    EXPECT_LT(TallRow::built, 40);
}

TEST(LazyStack, EndBuildsOnlyTheRowsItShowsAtTheFoot) {
    TestHost host([] { return tallRows(10000); }, {390, 400});
    const std::uint64_t list = host.find(byRole(Role::scrollView)).element()->id;
    const int atStart = TallRow::built;
    // End: the content's estimated end, found again as the rows there are measured.
    ASSERT_TRUE(host.tree().scrollStep(list, ScrollStep::end));
    host.settle();
    // The last row sits exactly at the foot of the view, and only the rows around it were built.
    const Rect view = host.find(byRole(Role::scrollView)).frame();
    EXPECT_TRUE(host.find(byText("tall 9999")).isVisible());
    EXPECT_DOUBLE_EQ(host.find(byKey("9999")).frame().maxY(), view.maxY());
    EXPECT_LT(TallRow::built - atStart, 30);
    // The content length is still partly an estimate here, so no fixed number is expected:
    // whatever the length has become, the offset must be that length less one viewport.
    EXPECT_DOUBLE_EQ(host.tree().scrollOffset(list).y, host.tree().scrollContentSize(list).height - view.height);
    // And back: the first row at the top.
    ASSERT_TRUE(host.tree().scrollStep(list, ScrollStep::start));
    host.settle();
    EXPECT_DOUBLE_EQ(host.find(byKey("0")).frame().y, view.y);
    EXPECT_LT(TallRow::built - atStart, 60);
}

TEST(LazyStack, ScrollingToARowNotYetBuiltPutsItExactlyWhereAsked) {
    auto proxy = std::make_shared<ScrollProxy>();
    TestHost host([proxy] { return tallRows(5000, proxy); }, {390, 400});
    // The start of row 3210 is the sum of 3210 heights, nearly all unmeasured, so the first target
    // can only be an estimate. The exact check holds only if the position is corrected once the
    // rows around it are measured.
    proxy->scrollTo("3210", UnitPoint::top());
    host.settle();
    const Rect viewport = host.find(byRole(Role::scrollView)).frame();
    EXPECT_DOUBLE_EQ(host.find(byKey("3210")).frame().y, viewport.y);
    proxy->scrollTo("1234");  // above: the least scrolling that shows it whole, at the top
    host.settle();
    EXPECT_DOUBLE_EQ(host.find(byKey("1234")).frame().y, viewport.y);
    proxy->scrollTo("4000", UnitPoint::bottom());
    host.settle();
    EXPECT_DOUBLE_EQ(host.find(byKey("4000")).frame().maxY(), viewport.maxY());
}

TEST(LazyStack, RowsMeasuredAboveTheViewportDoNotMoveWhatIsOnTheScreen) {
    auto proxy = std::make_shared<ScrollProxy>();
    TestHost host([proxy] { return tallRows(3000, proxy); }, {390, 400});
    proxy->scrollTo("2000", UnitPoint::top());
    host.settle();
    // Scrolling up into rows never measured: each step moves what is shown by exactly the step.
    for (int step = 0; step < 12; ++step) {
        // Text and position are copied before the scroll because the scroll moves the row.
        // Afterwards it is found by its text and not by its index, since new rows may come in
        // ahead of it.
        const Found anchor = host.findAll(byTextContaining("tall ")).front();
        const QString text = anchor.text();
        const double y = anchor.frame().y;
        // A newly measured row can differ from an estimate near 80 by up to about 40 points.
        // Unless the offset takes up that difference, the rows on screen would jump by it.
        host.scroll(byRole(Role::scrollView), -150);
        EXPECT_NEAR(host.find(byText(text)).frame().y, y + 150, 1e-6) << text.toStdString();
    }
}

namespace {

// A list whose rows are made by ForEach, counting how many views it made; which numbers it shows, and a mark
// that only the rows' own views read, are observed values.
struct Listing : ObservableObject {
    // Read in listing() itself, so a change runs the whole list closure again. The two values
    // below are read inside the closure that makes a single row.
    Published<bool> evenOnly{this, false};
    Published<QString> mark{this, QString()};
    Published<int> renamed{this, -1};
    int made = 0;
};

// The header takes the first 50 points, so the row at index k starts at 50 + 50 * k. With evenOnly
// set, row 80 has index 40 and starts at 2050.
View listing(const std::shared_ptr<Listing>& model, int count) {
    std::vector<int> numbers;
    for (int i = 0; i < count; ++i)
        if (!model->evenOnly.get() || i % 2 == 0) numbers.push_back(i);
    return ScrollView(LazyVStack(HAlign::leading, 0,
                                 {Text("header").frame(std::nullopt, 50),
                                  ForEach(std::move(numbers), [](int i) { return QString::number(i); },
                                          [model](int i) {
                                              ++model->made;
                                              const QString name = model->renamed.get() == i ? QString("renamed") : QString("row %1").arg(i);
                                              return Text(name + model->mark.get()).frame(std::nullopt, 50).maxWidth();
                                          })}));
}

}  // namespace

TEST(LazyStack, ForEachMakesOnlyTheRowsItBuilds) {
    auto model = std::make_shared<Listing>();
    TestHost host([model] { return listing(model, 10000); }, {390, 400});
    EXPECT_TRUE(host.exists(byText("row 0")));
    EXPECT_LT(model->made, 30);

    // Filtering makes the rows now shown, not the thousands that match.
    int before = model->made;
    // 5000 rows still match. Keys are the numbers, so row 2 keeps its key although its index drops
    // from 2 to 1.
    model->evenOnly = true;
    host.settle();
    EXPECT_TRUE(host.exists(byText("row 2")));
    EXPECT_FALSE(host.exists(byText("row 1")));
    EXPECT_LT(model->made - before, 30);

    // Rows coming into sight are made then.
    before = model->made;
    host.scroll(byRole(Role::scrollView), 2000);
    EXPECT_TRUE(host.find(byText("row 80")).isVisible());
    EXPECT_LT(model->made - before, 30);
}

TEST(LazyStack, RowsMadeLaterFollowWhatTheyReadAndWhatChangedWhileAway) {
    auto model = std::make_shared<Listing>();
    TestHost host([model] { return listing(model, 200); }, {390, 400});
    // A value read only while a row was made (here, during layout) still updates that row.
    model->mark = QString(" *");
    host.settle();
    EXPECT_TRUE(host.exists(byText("row 3 *")));
    // Row 59 starts at 50 + 59 * 50 = 3000 and is at the top now, with row 60 just below. Neither
    // was on screen when the mark changed.
    host.scroll(byRole(Role::scrollView), 3000);
    EXPECT_TRUE(host.find(byText("row 60 *")).isVisible());

    // Row 3 was built and has left the screen; it changes while away and shows the change when it is back.
    model->renamed = 3;
    host.settle();
    host.scrollToTop(byRole(Role::scrollView));
    EXPECT_TRUE(host.find(byText("renamed *")).isVisible());
    EXPECT_FALSE(host.exists(byText("row 3 *")));
}

TEST(LazyStack, ForEachInAnEagerContainerMakesEveryRowInOrder) {
    auto model = std::make_shared<Listing>();
    TestHost host([model] {
        return VStack(HAlign::leading, 0,
                      {ForEach(std::vector<int>{3, 1, 2}, [](int i) { return QString::number(i); },
                               [](int i) { return Text(QString("row %1").arg(i)).frame(std::nullopt, 20); })});
    }, {390, 400});
    EXPECT_DOUBLE_EQ(host.find(byKey("3")).frame().y + 20, host.find(byKey("1")).frame().y);
    EXPECT_DOUBLE_EQ(host.find(byKey("1")).frame().y + 20, host.find(byKey("2")).frame().y);
}

namespace {

// A row that reads the listing's mark itself, as a component.
class MarkedRow : public Component {
public:
    explicit MarkedRow(int n) : n(n) {}
    int n;
    Published<bool> picked{this, false};
    View body() override {
        const QString mark = environmentObject<Listing>().mark.get() + (picked.get() ? QString(" picked") : QString());
        return Button(QString("row %1%2").arg(n).arg(mark), [this] { picked = !picked.get(); })
            .frame(std::nullopt, 50)
            .maxWidth();
    }
};

// The closure given to ForEach reads nothing observable here. The mark reaches the rows through
// the environment object set on the scroll view, so a change has to find the row component that
// read it.
View markedRows(const std::shared_ptr<Listing>& model, int count) {
    std::vector<int> numbers(count);
    for (int i = 0; i < count; ++i) numbers[i] = i;
    return ScrollView(LazyVStack(HAlign::leading, 0,
                                 {ForEach(std::move(numbers), [](int i) { return QString::number(i); },
                                          [](int i) { return Screen<MarkedRow>(i); })}))
        .environmentObject(model);
}

}  // namespace

TEST(LazyStack, ARowThatChangedWhileFarFromTheViewportShowsTheChangeWhenBack) {
    auto model = std::make_shared<Listing>();
    TestHost host([model] { return markedRows(model, 300); }, {390, 400});
    host.scroll(byRole(Role::scrollView), 5000);
    EXPECT_TRUE(host.find(byText("row 100")).isVisible());
    model->mark = QString(" *");
    host.settle();
    EXPECT_TRUE(host.find(byText("row 100 *")).isVisible());
    host.scrollToTop(byRole(Role::scrollView));
    EXPECT_TRUE(host.find(byText("row 2 *")).isVisible());
    EXPECT_FALSE(host.exists(byText("row 2")));
}

namespace {

// A block above a list that comes and goes, as a search hides what stands above the menu's list.
struct Headed : ObservableObject {
    Published<bool> header{this, true};
};

double rowHeight(int i) { return 30 + (i % 3) * 10; }

View headedRows(const std::shared_ptr<Headed>& model, const std::shared_ptr<ScrollProxy>& proxy, int count) {
    return ScrollViewReader([model, proxy, count](const ScrollProxy& p) {
        *proxy = p;
        std::vector<int> numbers(count);
        for (int i = 0; i < count; ++i) numbers[i] = i;
        // Empty holds the header's slot while it is hidden. ForEach therefore stays the second
        // child, and its rows can be matched with the heights measured for them earlier.
        return ScrollView(LazyVStack(HAlign::leading, 0,
                                     {model->header.get() ? Text("header").frame(std::nullopt, 70) : Empty(),
                                      ForEach(std::move(numbers), [](int i) { return QString::number(i); },
                                              [](int i) {
                                                  return Text(QString("row %1").arg(i)).frame(std::nullopt, rowHeight(i));
                                              })}));
    });
}

}  // namespace

TEST(LazyStack, ABlockAboveComingAndGoingKeepsTheHeightsMeasuredBelowIt) {
    auto model = std::make_shared<Headed>();
    auto proxy = std::make_shared<ScrollProxy>();
    constexpr int count = 40;
    TestHost host([model, proxy] { return headedRows(model, proxy, count); }, {390, 400});
    const std::uint64_t list = host.find(byRole(Role::scrollView)).element()->id;
    // Through the whole list, so that every row is measured and nothing is estimated.
    for (int step = 0; step < 8; ++step) host.scroll(byRole(Role::scrollView), 300);
    double rows = 0, above20 = 0;
    for (int i = 0; i < count; ++i) {
        rows += rowHeight(i);
        if (i < 20) above20 += rowHeight(i);
    }
    // The walk above reaches the end: 8 steps of 300 ask for 2400, beyond the largest offset of 70
    // + 1590 - 400 = 1260. Each step is shorter than the viewport, so no row is passed over
    // unmeasured.
    EXPECT_DOUBLE_EQ(host.tree().scrollContentSize(list).height, 70 + rows);

    model->header = false;
    host.settle();
    EXPECT_DOUBLE_EQ(host.tree().scrollContentSize(list).height, rows);
    proxy->scrollTo("20", UnitPoint::top());
    host.settle();
    // The first 20 rows take six groups of 120 plus 30 and 40, which is 790. That is below the
    // largest offset of 1190, so the end of the list does not interfere.
    EXPECT_DOUBLE_EQ(host.tree().scrollOffset(list).y, above20);

    model->header = true;
    host.settle();
    host.scrollToTop(byRole(Role::scrollView));
    EXPECT_DOUBLE_EQ(host.tree().scrollContentSize(list).height, 70 + rows);
    proxy->scrollTo("20", UnitPoint::top());
    host.settle();
    EXPECT_DOUBLE_EQ(host.tree().scrollOffset(list).y, 70 + above20);
}

TEST(LazyStack, ARowBackFromFarAwayKeepsItsOwnState) {
    auto model = std::make_shared<Listing>();
    TestHost host([model] { return markedRows(model, 300); }, {390, 400});
    host.tap(byText("row 1"));
    EXPECT_TRUE(host.exists(byText("row 1 picked")));
    // This puts row 1 a hundred rows away. What it shows on return can come only from its own
    // picked flag, as the list keeps no copy of it.
    host.scroll(byRole(Role::scrollView), 5000);
    host.scrollToTop(byRole(Role::scrollView));
    EXPECT_TRUE(host.find(byText("row 1 picked")).isVisible());
    host.tap(byText("row 1 picked"));
    EXPECT_TRUE(host.exists(byText("row 1")));
}
