// The Menu tab scrolled from its top to its bottom a screen at a time with the wheel, each screen timed until the
// frame that shows it is painted, with the resident memory the scroll added; and a heart toggled once the list
// has been scrolled through, back at the top and at the bottom. Beside each, the same in the list view.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTest>

#include "menu_bench_support.h"
#include "menu_list_view.h"

namespace menubench {
namespace {

constexpr int kMostScreens = 100000;

void BM_MenuTab_ScrollThrough(benchmark::State& state) {
    for (auto _ : state) {
        MenuWindow m(int(state.range(0)));
        m.show(QStringLiteral("menu"));
        const double before = residentMegabytes(), heapBefore = heapMegabytes();
        ScrollTimes times;
        QElapsedTimer clock;
        while (!m.atBottom() && times.milliseconds.size() < kMostScreens) {
            clock.start();
            if (!m.scrollOneScreen()) return state.SkipWithError("no painted frame");
            times.milliseconds.push_back(double(clock.nsecsElapsed()) / 1e6);
        }
        times.report(state, residentMegabytes() - before, heapMegabytes() - heapBefore);
    }
}

struct ListWindow {
    MenuListWindow w;
    explicit ListWindow(int count) : w(generatedMenu(count)) {
        w.resize(kWindowWidth, kWindowHeight);
        w.show();
        (void)QTest::qWaitForWindowExposed(&w);
        w.activateWindow();
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }
    QScrollBar* bar() const { return w.list->verticalScrollBar(); }
    void scrollOneScreen(benchmark::State& state) {
        const std::uint64_t before = w.frames;
        bar()->setValue(bar()->value() + kScreen);
        waitForFrame([this] { return w.frames; }, before, state);
    }
};

void BM_ListView_ScrollThrough(benchmark::State& state) {
    for (auto _ : state) {
        ListWindow l(int(state.range(0)));
        const double before = residentMegabytes(), heapBefore = heapMegabytes();
        ScrollTimes times;
        QElapsedTimer clock;
        while (l.bar()->value() < l.bar()->maximum() && times.milliseconds.size() < kMostScreens) {
            clock.start();
            l.scrollOneScreen(state);
            times.milliseconds.push_back(double(clock.nsecsElapsed()) / 1e6);
        }
        times.report(state, residentMegabytes() - before, heapMegabytes() - heapBefore);
    }
}

// The heart of a row on the screen toggled: on a fresh tab (second argument -1), or after a scroll through the
// whole list back at the top (0) or still at the bottom (1).
void BM_MenuTab_HeartToggle(benchmark::State& state) {
    MenuWindow m(int(state.range(0)));
    m.show(QStringLiteral("menu"));
    const int where = int(state.range(1));
    QString id = QStringLiteral("item-0");
    if (where >= 0) {
        while (!m.atBottom())
            if (!m.scrollOneScreen()) return state.SkipWithError("no painted frame");
        if (where == 0) m.scrollToTop();
        else id = QStringLiteral("item-%1").arg(state.range(0) - 1);
    }
    state.SetLabel(where < 0 ? "fresh" : where == 0 ? "scrolled through, at the top" : "scrolled through, at the bottom");
    for (auto _ : state) {
        const std::uint64_t before = m.window->framesPainted();
        m.store->toggleFavorite(id);
        waitForFrame([&] { return m.window->framesPainted(); }, before, state);
    }
}

void BM_ListView_HeartToggle(benchmark::State& state) {
    ListWindow l(int(state.range(0)));
    const int where = int(state.range(1));
    int row = 0;
    if (where >= 0) {
        while (l.bar()->value() < l.bar()->maximum()) l.scrollOneScreen(state);
        if (where == 0) {
            l.bar()->setValue(0);
            for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        } else {
            row = int(state.range(0)) - 1;
        }
    }
    state.SetLabel(where < 0 ? "fresh" : where == 0 ? "scrolled through, at the top" : "scrolled through, at the bottom");
    for (auto _ : state) {
        const std::uint64_t before = l.w.frames;
        l.w.model.toggleFavorite(row);
        waitForFrame([&] { return l.w.frames; }, before, state);
    }
}

BENCHMARK(BM_MenuTab_ScrollThrough)->Arg(10000)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_ListView_ScrollThrough)->Arg(10000)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_MenuTab_HeartToggle)->ArgsProduct({{1000}, {-1, 0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListView_HeartToggle)->ArgsProduct({{1000}, {-1, 0, 1}})->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace menubench
