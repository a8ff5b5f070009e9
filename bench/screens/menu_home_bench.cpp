// The Menu tab with 1,000 to 100,000 generated items, offscreen: a key typed into its search field until the
// window has painted the frame that shows the filtered list, and opening the tab until its first frame. Beside
// each, the same list in a list view (menu_list_view.h) doing the same search.

#include <QCoreApplication>
#include <QProcess>
#include <QTest>

#include "menu_bench_support.h"
#include "menu_list_view.h"

namespace menubench {
namespace {

// Alternates one letter and its deletion. With the second argument 0 the letter is "p", which every generated
// description holds (the list stays as it is); with 1 it is "b", which about a third of the items hold (the list
// narrows to them and widens again with every key).
void keystrokes(benchmark::State& state, QWidget* editor, const std::function<std::uint64_t()>& frames) {
    const bool narrows = state.range(1) != 0;
    state.SetLabel(narrows ? "list narrows to 1/3" : "list stays whole");
    bool type = true;
    for (auto _ : state) {
        const std::uint64_t before = frames();
        QTest::keyClick(editor, type ? (narrows ? Qt::Key_B : Qt::Key_P) : Qt::Key_Backspace);
        type = !type;
        waitForFrame(frames, before, state);
    }
}

void BM_MenuTab_KeystrokeToPaintedFrame(benchmark::State& state) {
    MenuWindow m(int(state.range(0)));
    m.show(QStringLiteral("menu"));
    QLineEdit* search = m.focusedSearch(state);
    if (!search) return;
    keystrokes(state, search, [&] { return m.window->framesPainted(); });
}

void BM_ListView_KeystrokeToPaintedFrame(benchmark::State& state) {
    MenuListWindow w(generatedMenu(int(state.range(0))));
    w.resize(kWindowWidth, kWindowHeight);
    w.show();
    (void)QTest::qWaitForWindowExposed(&w);
    w.activateWindow();
    w.search->setFocus();
    QCoreApplication::processEvents();
    keystrokes(state, w.search, [&] { return w.frames; });
}

// The first key typed into a freshly opened tab: what the screen prepares for searching on first need is in it.
void BM_MenuTab_FirstKeystrokeToPaintedFrame(benchmark::State& state) {
    MenuWindow m(int(state.range(0)));
    m.show(QStringLiteral("warm-up"));
    int opened = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::uint64_t before = m.window->framesPainted();
        m.open(QString::number(++opened));
        waitForFrame([&] { return m.window->framesPainted(); }, before, state);
        QLineEdit* search = m.focusedSearch(state);
        if (!search) return;
        state.ResumeTiming();
        before = m.window->framesPainted();
        QTest::keyClick(search, Qt::Key_B);
        waitForFrame([&] { return m.window->framesPainted(); }, before, state);
    }
}

// A fresh screen each time (its state starts anew), built, laid out and painted into the window.
void BM_MenuTab_OpenToFirstFrame(benchmark::State& state) {
    MenuWindow m(int(state.range(0)));
    m.show(QStringLiteral("warm-up"));
    int opened = 0;
    for (auto _ : state) {
        const std::uint64_t before = m.window->framesPainted();
        m.open(QString::number(++opened));
        waitForFrame([&] { return m.window->framesPainted(); }, before, state);
    }
}

void BM_ListView_OpenToFirstFrame(benchmark::State& state) {
    const QList<MenuItem> items = generatedMenu(int(state.range(0)));
    for (auto _ : state) {
        MenuListWindow w(items);
        w.resize(kWindowWidth, kWindowHeight);
        w.show();
        waitForFrame([&] { return w.frames; }, 0, state);
    }
}

// Resident memory a window of the tab adds, measured in a fresh process of this program (see bench_main.cpp).
void memoryOf(benchmark::State& state, const char* which) {
    QList<QByteArray> added;
    for (auto _ : state) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--measure-open-memory=%1:%2").arg(QString::fromLatin1(which)).arg(state.range(0))});
        child.waitForFinished(600000);
        added = child.readAllStandardOutput().trimmed().split(' ');
    }
    state.counters["added_MB"] = added.value(0).toDouble();
    state.counters["heap_MB"] = added.value(1).toDouble();
}
void BM_MenuTab_OpenMemory(benchmark::State& state) { memoryOf(state, "menu"); }
void BM_ListView_OpenMemory(benchmark::State& state) { memoryOf(state, "listview"); }

BENCHMARK(BM_MenuTab_KeystrokeToPaintedFrame)->ArgsProduct({{1000, 10000, 100000}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListView_KeystrokeToPaintedFrame)->ArgsProduct({{1000, 10000, 100000}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MenuTab_FirstKeystrokeToPaintedFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MenuTab_OpenToFirstFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListView_OpenToFirstFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MenuTab_OpenMemory)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListView_OpenMemory)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace menubench
