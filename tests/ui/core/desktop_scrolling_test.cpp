// Scrolling as desktop lists do: keyboard steps (lines, pages, ends) and a scroll bar under the pointer.
#include <gtest/gtest.h>

#include "ui/testing/test_host.h"
#include "ui/tree/scroll_bar.h"
#include "ui/ui.h"

namespace ui {
namespace {

// 40 rows of 50 points with a button in each, in a window 400 tall: content 2000, farthest offset 1600.
View plainList(int* taps = nullptr) {
    std::vector<View> rows;
    for (int i = 0; i < 40; ++i)
        rows.push_back(Button(Text(QStringLiteral("Row %1").arg(i)).frame(std::nullopt, 50).maxWidth().contentShape(),
                              [taps] { if (taps) ++*taps; }));
    return ScrollView(VStack(HAlign::leading, 0, std::move(rows)));
}

std::uint64_t scrollView(TestHost& host) { return host.find(byRole(Role::scrollView)).element()->id; }
double offset(TestHost& host) { return host.tree().scrollOffset(scrollView(host)).y; }

TEST(DesktopScrolling, KeyStepsMoveALineAPageOrToAnEnd) {
    TestHost host([] { return plainList(); }, {390, 400});
    struct Case {
        ScrollStep step;
        double from, to;
        bool moves;
    } cases[] = {
        {ScrollStep::lineForward, 0, kScrollLine, true},
        {ScrollStep::lineBack, 100, 100 - kScrollLine, true},
        {ScrollStep::pageForward, 0, 400 - kScrollLine, true},  // a page keeps a line of what was shown
        {ScrollStep::pageBack, 1000, 1000 - (400 - kScrollLine), true},
        {ScrollStep::pageForward, 1500, 1600, true},  // no farther than the end
        {ScrollStep::end, 0, 1600, true},
        {ScrollStep::start, 900, 0, true},
        {ScrollStep::lineBack, 0, 0, false},  // already there: nothing to do
        {ScrollStep::end, 1600, 1600, false},
    };
    for (const Case& c : cases) {
        host.tree().setScrollOffset(scrollView(host), {0, c.from});
        host.settle();
        EXPECT_EQ(host.tree().scrollStep(scrollView(host), c.step), c.moves) << int(c.step) << " from " << c.from;
        host.settle();
        EXPECT_DOUBLE_EQ(offset(host), c.to) << int(c.step) << " from " << c.from;
    }
}

void press(TestHost& host, PointerPhase phase, Point p) {
    host.tree().pointer(phase, p);
    host.settle();
}

// The scroll view's right edge under the pointer is a bar: its thumb follows a drag (the content the other way,
// as a bar's does), a press in its track pages toward the press, and what lies under the bar takes no press.
TEST(DesktopScrolling, TheBarUnderThePointerDragsItsThumbAndItsTrackPages) {
    int taps = 0;
    TestHost host([&taps] { return plainList(&taps); }, {390, 400});
    const Point onBar{385, 30};
    host.tree().hover(onBar);
    host.settle();
    EXPECT_EQ(host.tree().hoveredScrollBar(), scrollView(host));
    EXPECT_EQ(host.tree().hoveredElement(), std::nullopt) << "the row under the bar does not hover";
    // Drawn as a track and a thumb a fifth of the view long (400 of 2000).
    std::optional<Rect> track;
    for (const auto& command : host.displayList().commands)
        if (const auto* fill = std::get_if<FillShape>(&command); fill && fill->shape.rect.x == 390 - kScrollBarWidth)
            track = fill->shape.rect;
    ASSERT_TRUE(track);
    EXPECT_EQ(*track, (Rect{378, 0, 12, 400}));

    // The thumb (0 to 80) taken at 30 and dragged down 160 points: the content moves up by 160 / 320 of 1600.
    press(host, PointerPhase::press, onBar);
    press(host, PointerPhase::move, {385, 110});
    press(host, PointerPhase::move, {385, 190});
    EXPECT_DOUBLE_EQ(offset(host), 800);
    EXPECT_EQ(host.tree().hoveredScrollBar(), scrollView(host)) << "held while dragged";
    press(host, PointerPhase::move, {385, 900});  // past the end: at the end
    EXPECT_DOUBLE_EQ(offset(host), 1600);
    press(host, PointerPhase::release, {385, 900});
    EXPECT_EQ(taps, 0);

    // A press in the track above the thumb pages back, and again, no farther than the start.
    press(host, PointerPhase::press, {385, 20});
    press(host, PointerPhase::release, {385, 20});
    EXPECT_DOUBLE_EQ(offset(host), 1600 - pageLength(400));
    host.tree().setScrollOffset(scrollView(host), {0, 200});  // the thumb from 40 to 120
    host.settle();
    press(host, PointerPhase::press, {385, 20});
    press(host, PointerPhase::release, {385, 20});
    EXPECT_DOUBLE_EQ(offset(host), 0);
    // Below the thumb: a page on.
    press(host, PointerPhase::press, {385, 300});
    press(host, PointerPhase::release, {385, 300});
    EXPECT_DOUBLE_EQ(offset(host), pageLength(400));
    EXPECT_EQ(taps, 0);

    // Off the bar the pointer hovers the rows again, and a press there is theirs.
    host.tree().hover(Point{200, 30});
    host.settle();
    EXPECT_EQ(host.tree().hoveredScrollBar(), std::nullopt);
    EXPECT_TRUE(host.tree().hoveredElement());
}

// A view whose content fits has no bar to find: its edge is content like the rest.
TEST(DesktopScrolling, AViewWhoseContentFitsHasNoBar) {
    int taps = 0;
    TestHost host([&taps] {
        return ScrollView(VStack({Button(Text("Only row").frame(std::nullopt, 50).maxWidth().contentShape(), [&taps] { ++taps; })}));
    }, {390, 400});
    host.tree().hover(Point{385, 25});
    host.settle();
    EXPECT_EQ(host.tree().hoveredScrollBar(), std::nullopt);
    press(host, PointerPhase::press, {385, 25});
    press(host, PointerPhase::release, {385, 25});
    EXPECT_EQ(taps, 1);
    EXPECT_FALSE(host.tree().scrollStep(scrollView(host), ScrollStep::pageForward));
}

}  // namespace
}  // namespace ui

namespace ui {
namespace {

// A form with a note field below 650 points of filler and a second above it, over a bar pinned to the foot.
View formOverBar(std::shared_ptr<QString> note) {
    View form = VStack(HAlign::leading, 0,
                       {TextField("Name", Binding<QString>::box(std::make_shared<QString>())).frame(std::nullopt, 40),
                        ColorView(Color::gray()).frame(std::nullopt, 650),
                        TextField("Optional request", Binding<QString>::box(note), true).lineLimit(2, 4).padding(13),
                        ColorView(Color::gray()).frame(std::nullopt, 600)});
    return ScrollView(form).safeAreaInset(Edge::bottom, ColorView(Color::red()).frame(std::nullopt, 90).id("bar"), 0, HAlign::center);
}

// A field taking the focus is scrolled into full view above the bar, the least distance; one in view stays put.
TEST(DesktopScrolling, AFieldTakingTheFocusScrollsIntoViewAboveTheBar) {
    TestHost host([note = std::make_shared<QString>()] { return formOverBar(note); }, {390, 800});
    const Query note = byPlaceholder("Optional request");
    const Rect bar = host.find(byKey("bar")).frame();
    ASSERT_GT(host.find(note).frame().maxY(), bar.y);  // opens partly behind the bar

    host.focus(note);
    const Rect shown = host.find(note).frame();
    EXPECT_LE(shown.maxY(), bar.y);
    EXPECT_GT(shown.maxY(), bar.y - 20);  // no farther than needed
    const double scrolled = offset(host);

    // The name field, scrolled away above, comes back into view at the top.
    host.focus(byPlaceholder("Name"));
    EXPECT_NEAR(host.find(byPlaceholder("Name")).frame().y, 8, 0.5);

    // Focus on a field already in view moves nothing.
    host.tree().setScrollOffset(scrollView(host), {0, scrolled});
    host.settle();
    host.focus(note);
    EXPECT_DOUBLE_EQ(offset(host), scrolled);
}

}  // namespace
}  // namespace ui
