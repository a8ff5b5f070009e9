// Motion on the executor's clock (virtual time here): scroll indicators that show only while scrolling, scrolls
// that glide, sheets that slide in and out, and views that move in with the change that showed them; and all of
// it at once when motion is off.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "ui/testing/test_host.h"
#include "ui/ui.h"

namespace {

using namespace ui;
using namespace std::chrono_literals;

View rows(int count) {
    std::vector<View> children;
    for (int i = 0; i < count; ++i)
        children.push_back(Text(QStringLiteral("Row %1").arg(i)).frame(FrameLimits{.maxWidth = infinity, .minHeight = 40}).id(QString::number(i)));
    return VStack(HAlign::leading, 0, std::move(children));
}

// The indicator: a thin capsule along the scroll view's right edge. Its opacity, or nothing when none is drawn.
std::optional<double> indicator(TestHost& host) {
    for (const auto& command : host.displayList().commands)
        if (const auto* fill = std::get_if<FillShape>(&command))
            if (fill->shape.kind == ShapeKind::capsule && std::abs(fill->shape.rect.width - 3) < 1e-9)
                return std::get<Color>(fill->paint).a / 0.35;
    return std::nullopt;
}

std::optional<Rect> paintedText(TestHost& host, const QString& text) {
    for (const auto& command : host.displayList().commands)
        if (const auto* run = std::get_if<TextRun>(&command))
            if (run->text == text) return run->frame;
    return std::nullopt;
}

double offsetOf(TestHost& host) { return host.tree().scrollOffset(host.find(byRole(Role::scrollView)).element()->id).y; }

TEST(ScrollIndicators, ShowWhileScrollingAndAMomentAfterNotAllTheTime) {
    for (const bool motion : {false, true}) {
        TestHost host(ScrollView(rows(50)), {390, 400});
        host.tree().setMotionEnabled(motion);
        host.settle();
        EXPECT_FALSE(indicator(host)) << "at rest, before any scroll";
        host.scroll(byRole(Role::scrollView), 120);
        ASSERT_TRUE(indicator(host));
        EXPECT_NEAR(*indicator(host), 1, 1e-6);
        host.advance(500ms);
        EXPECT_TRUE(indicator(host)) << "still there a moment after";
        host.scroll(byRole(Role::scrollView), 40);  // scrolling again keeps it
        host.advance(700ms);
        EXPECT_TRUE(indicator(host));
        host.advance(250ms);  // 0.95 s after the last scroll: fading with motion, gone without
        if (motion) {
            ASSERT_TRUE(indicator(host));
            EXPECT_NEAR(*indicator(host), 1 - 0.15 / 0.3, 0.01);
        } else {
            EXPECT_FALSE(indicator(host));
        }
        host.advance(300ms);
        EXPECT_FALSE(indicator(host)) << motion;
    }
}

// A window resized at the end of a list moves the offset (it keeps within the content), which is no scroll.
TEST(ScrollIndicators, StayAwayWhenTheWindowIsResized) {
    TestHost host(ScrollView(rows(50)), {390, 400});
    host.tree().setMotionEnabled(true);
    host.settle();
    host.scroll(byRole(Role::scrollView), 10000);
    host.advance(2s);
    ASSERT_FALSE(indicator(host));
    const double before = offsetOf(host);
    host.resize({390, 700});
    ASSERT_LT(offsetOf(host), before) << "the offset kept within the content";
    EXPECT_FALSE(indicator(host));
    host.scroll(byRole(Role::scrollView), -40);
    EXPECT_TRUE(indicator(host)) << "a scroll after the resize shows it";
}

// A reader's scroll asked for inside withAnimation(easeOut 0.22 s), as the menu's way back to its search does.
struct Gliding {
    std::shared_ptr<ScrollProxy> proxy = std::make_shared<ScrollProxy>();
    View root() const {
        auto keep = proxy;
        return ScrollViewReader([keep](const ScrollProxy& p) {
            *keep = p;
            return ScrollView(rows(60));
        });
    }
    void glide(TestHost& host, const QString& key) const {
        withAnimation(Animation::easeOut(0.22), [&] { proxy->scrollTo(key, UnitPoint::top(), true); });
        host.settle();
    }
};

TEST(Motion, AnAnimatedScrollGlidesOnTheClockAndJumpsWithMotionOff) {
    Gliding g;
    TestHost host([g] { return g.root(); }, {390, 400});
    host.tree().setMotionEnabled(true);
    host.settle();
    g.glide(host, "30");
    const double target = 30 * 40;
    EXPECT_DOUBLE_EQ(offsetOf(host), 0) << "nothing moves before time does";
    double last = 0;
    for (const auto step : {40ms, 40ms, 40ms, 40ms, 40ms}) {
        host.advance(step);
        const double now = offsetOf(host);
        EXPECT_GT(now, last);
        EXPECT_LT(now, target);
        last = now;
    }
    // At 0.2 s of 0.22, an ease-out is nearly there.
    EXPECT_NEAR(offsetOf(host), target * Animation::easeOut(0.22).progress(0.2), 0.5);
    EXPECT_GT(offsetOf(host), target * 0.95);
    host.advance(40ms);
    EXPECT_DOUBLE_EQ(offsetOf(host), target);

    // Halfway through, the wheel takes over: the glide stops where the person left it.
    g.glide(host, "0");
    host.advance(110ms);
    const double between = offsetOf(host);
    EXPECT_GT(between, 0);
    EXPECT_LT(between, target);
    host.scroll(byRole(Role::scrollView), -10);
    host.advance(200ms);
    EXPECT_DOUBLE_EQ(offsetOf(host), between - 10);

    // With motion off the same request lands at once.
    host.tree().setMotionEnabled(false);
    g.glide(host, "30");
    EXPECT_DOUBLE_EQ(offsetOf(host), target);
}

struct SheetPage {
    std::shared_ptr<bool> shown = std::make_shared<bool>(false);
    View root() const {
        return Text("Page").maxWidth().maxHeight().sheet(Binding<bool>::box(shown), [] { return Text("In the sheet").padding(20); });
    }
    void set(TestHost& host, bool on) const {
        *shown = on;
        host.tree().setNeedsRebuild();
        host.settle();
    }
};

// The dimming behind the top sheet: its opacity, or nothing when none is drawn.
std::optional<double> dim(TestHost& host) {
    for (const auto& command : host.displayList().commands)
        if (const auto* fill = std::get_if<FillShape>(&command))
            if (fill->shape.rect == Rect{0, 0, 390, 844}) return std::get<Color>(fill->paint).a / 0.25;
    return std::nullopt;
}

TEST(Motion, ASheetRisesIntoPlaceAndSinksAwayOverADimmingWindow) {
    SheetPage page;
    TestHost host([page] { return page.root(); }, {390, 844});
    host.tree().setMotionEnabled(true);
    host.settle();
    page.set(host, true);
    const double settledY = host.find(byText("In the sheet")).frame().y;
    // Drawn at the window's foot at first, then rising with an ease-out, the window darkening as it comes.
    ASSERT_TRUE(paintedText(host, "In the sheet"));
    EXPECT_NEAR(paintedText(host, "In the sheet")->y, settledY + 834, 0.5);
    EXPECT_NEAR(*dim(host), 0, 1e-6);
    host.advance(150ms);
    const double rest = 1 - Animation::easeOut(0.3).progress(0.15);
    EXPECT_NEAR(paintedText(host, "In the sheet")->y, settledY + 834 * rest, 0.5);
    EXPECT_NEAR(*dim(host), 1 - rest, 1e-3);
    host.advance(200ms);
    EXPECT_DOUBLE_EQ(paintedText(host, "In the sheet")->y, settledY);
    EXPECT_NEAR(*dim(host), 1, 1e-6);

    // Closed: it sinks from where it was while the window lightens, and then is gone.
    page.set(host, false);
    EXPECT_EQ(host.presentationCount(), 0);
    ASSERT_TRUE(paintedText(host, "In the sheet"));
    EXPECT_DOUBLE_EQ(paintedText(host, "In the sheet")->y, settledY);
    host.advance(125ms);
    const double sunk = Animation::easeIn(0.25).progress(0.125);
    EXPECT_NEAR(paintedText(host, "In the sheet")->y, settledY + 834 * sunk, 0.5);
    EXPECT_NEAR(*dim(host), 1 - sunk, 1e-3);
    host.advance(150ms);
    EXPECT_FALSE(paintedText(host, "In the sheet"));
    EXPECT_FALSE(dim(host));

    // With motion off it is there, and gone, at once.
    host.tree().setMotionEnabled(false);
    page.set(host, true);
    EXPECT_DOUBLE_EQ(paintedText(host, "In the sheet")->y, settledY);
    EXPECT_NEAR(*dim(host), 1, 1e-6);
    page.set(host, false);
    EXPECT_FALSE(paintedText(host, "In the sheet"));
}

// A confirmation that moves in from the top edge while fading in, shown by a change made inside withAnimation.
struct Toast {
    std::shared_ptr<bool> shown = std::make_shared<bool>(false);
    View root() const {
        auto s = shown;
        return ZStack(Alignment::top(), {Button("Add", [s] { withAnimation([s] { *s = true; }); }).frame(200, 44).padding(200),
                                         *shown ? Text("ADDED TO BAG").frame(300, 48).transition(Transition::moveFromTopAndFade)
                                                : View()});
    }
};

// The opacity the toast's text is drawn with: the product of the opacities pushed around it.
double drawnOpacity(TestHost& host, const QString& text) {
    std::vector<double> stack{1};
    for (const auto& command : host.displayList().commands) {
        if (const auto* push = std::get_if<PushOpacity>(&command)) stack.push_back(stack.back() * push->opacity);
        else if (std::holds_alternative<PopOpacity>(command)) stack.pop_back();
        else if (const auto* run = std::get_if<TextRun>(&command); run && run->text == text) return stack.back();
    }
    return -1;
}

TEST(Motion, AViewShownByAnAnimatedChangeMovesInWithIt) {
    for (const bool motion : {true, false}) {
        Toast toast;
        TestHost host([toast] { return toast.root(); }, {390, 844});
        host.tree().setMotionEnabled(motion);
        host.settle();
        host.tap(byRole(Role::button, "Add"));
        const Rect placed = host.find(byText("ADDED TO BAG")).frame();
        ASSERT_TRUE(paintedText(host, "ADDED TO BAG"));
        if (!motion) {
            EXPECT_EQ(*paintedText(host, "ADDED TO BAG"), placed);
            EXPECT_DOUBLE_EQ(drawnOpacity(host, "ADDED TO BAG"), 1);
            continue;
        }
        // The standard animation: 0.35 s, ease in and out. Above its place and clear at first.
        EXPECT_NEAR(paintedText(host, "ADDED TO BAG")->y, placed.y - 48, 0.5);
        EXPECT_NEAR(drawnOpacity(host, "ADDED TO BAG"), 0, 1e-6);
        host.advance(175ms);
        EXPECT_NEAR(paintedText(host, "ADDED TO BAG")->y, placed.y - 48 * 0.5, 0.5);
        EXPECT_NEAR(drawnOpacity(host, "ADDED TO BAG"), 0.5, 0.01);
        host.advance(200ms);
        EXPECT_EQ(*paintedText(host, "ADDED TO BAG"), placed);
        EXPECT_DOUBLE_EQ(drawnOpacity(host, "ADDED TO BAG"), 1);
    }
}

// The desktop asks for less motion while things move: what glides or sinks gets where it goes at the next frame.
TEST(Motion, TurningMotionOffMidwayFinishesWhatMovesAtOnce) {
    Gliding g;
    TestHost host([g] { return g.root(); }, {390, 400});
    host.tree().setMotionEnabled(true);
    host.settle();
    g.glide(host, "30");
    host.advance(50ms);
    ASSERT_LT(offsetOf(host), 30 * 40);
    host.tree().setMotionEnabled(false);
    host.advance(20ms);
    EXPECT_DOUBLE_EQ(offsetOf(host), 30 * 40);

    SheetPage page;
    TestHost sheetHost([page] { return page.root(); }, {390, 844});
    sheetHost.tree().setMotionEnabled(true);
    sheetHost.settle();
    page.set(sheetHost, true);
    sheetHost.advance(100ms);
    const double risingY = paintedText(sheetHost, "In the sheet")->y;
    sheetHost.tree().setMotionEnabled(false);
    sheetHost.advance(20ms);
    EXPECT_LT(paintedText(sheetHost, "In the sheet")->y, risingY) << "in place at once";
    EXPECT_DOUBLE_EQ(paintedText(sheetHost, "In the sheet")->y, sheetHost.find(byText("In the sheet")).frame().y);
    sheetHost.tree().setMotionEnabled(true);
    page.set(sheetHost, false);
    sheetHost.advance(50ms);
    ASSERT_TRUE(paintedText(sheetHost, "In the sheet")) << "sinking";
    sheetHost.tree().setMotionEnabled(false);
    sheetHost.advance(20ms);
    EXPECT_FALSE(paintedText(sheetHost, "In the sheet"));
    EXPECT_FALSE(dim(sheetHost));
}

TEST(Motion, TimingCurvesRunFromNothingToAll) {
    for (const Animation a : {Animation::linear(1), Animation::easeIn(1), Animation::easeOut(1), Animation::easeInOut(1)}) {
        EXPECT_DOUBLE_EQ(a.progress(0), 0);
        EXPECT_DOUBLE_EQ(a.progress(1), 1);
        EXPECT_DOUBLE_EQ(a.progress(2), 1);
        double last = 0;
        for (int i = 1; i < 20; ++i) {
            const double p = a.progress(i / 20.0);
            EXPECT_GT(p, last);
            last = p;
        }
    }
    EXPECT_DOUBLE_EQ(Animation::linear(0.5).progress(0.25), 0.5);
    EXPECT_GT(Animation::easeOut(1).progress(0.5), 0.5);  // quick at first
    EXPECT_LT(Animation::easeIn(1).progress(0.5), 0.5);   // slow at first
    EXPECT_NEAR(Animation::easeInOut(1).progress(0.5), 0.5, 1e-6);
}

}  // namespace
