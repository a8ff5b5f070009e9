// The benchmarks' entry, and modes of their own:
//   --measure-open-memory=menu:N | listview:N   prints the resident and the allocated megabytes that opening a
//                                               window of N items adds (a fresh process per figure, so that
//                                               nothing else this program did is counted)
//   --profile-scroll=N:K[:top]                  scrolls the Menu tab of N items to K screens before its bottom,
//                                               then those K screens inside profiledScreens, for a profiler
//                                               (callgrind --collect-atstart=no --toggle-collect=*profiledScreens*);
//                                               with "top", the first K screens from the top of a fresh tab
//   --profile-keys=N:K:L                        types K keys into the Menu tab's search over N items, the letter
//                                               L and Backspace in turn (after two to warm up), inside profiledKeys
//   --profile-listview-keys=N:K:L               the same in the list view, inside profiledListViewKeys
// Wall-clock figures on a shared machine are noisy: run with --benchmark_repetitions and
// --benchmark_enable_random_interleaving, and read the medians.

#include <QApplication>
#include <QTest>
#include <cstdio>
#include <utility>

#include "menu_bench_support.h"
#include "menu_list_view.h"

namespace {

using namespace menubench;

// Resident and allocated megabytes.
using Megabytes = std::pair<double, double>;
Megabytes now() { return {residentMegabytes(), heapMegabytes()}; }

// What opening `count` items adds, after a small window has loaded what every such window loads once: fonts and
// styles, and the libraries a menu of several categories wakes (the collator that orders them, the id pattern of
// the featured item). A dozen generated items hold every category and a popular one.
constexpr int kWarmUpItems = 12;

template <class Open>
Megabytes addedMegabytes(const Open& open, int count) {
    open(kWarmUpItems);
    QCoreApplication::processEvents();
    const Megabytes before = now();
    const Megabytes open_ = open(count);
    return {open_.first - before.first, open_.second - before.second};
}

Megabytes openMenuTab(int count) {
    MenuWindow m(count);
    m.show(QStringLiteral("menu"));
    return now();
}

Megabytes openListView(int count) {
    MenuListWindow w(generatedMenu(count));
    w.resize(kWindowWidth, kWindowHeight);
    w.show();
    (void)QTest::qWaitForWindowExposed(&w);
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    return now();
}

__attribute__((noinline)) void profiledScreens(MenuWindow& m, int screens) {
    for (int i = 0; i < screens && !m.atBottom(); ++i) m.scrollOneScreen();
}

void typeKeys(MenuWindow& m, QLineEdit* search, int keys, Qt::Key letter) {
    for (int i = 0; i < keys; ++i) {
        const std::uint64_t before = m.window->framesPainted();
        QTest::keyClick(search, i % 2 == 0 ? letter : Qt::Key_Backspace);
        waitForFrame([&] { return m.window->framesPainted(); }, before);
    }
}

__attribute__((noinline)) void profiledKeys(MenuWindow& m, QLineEdit* search, int keys, Qt::Key letter) {
    typeKeys(m, search, keys, letter);
}

int profileKeys(int count, int keys, Qt::Key letter) {
    MenuWindow m(count);
    m.show(QStringLiteral("menu"));
    QLineEdit* search = m.searchEditor();
    if (!search) return 1;
    search->setFocus();
    QCoreApplication::processEvents();
    typeKeys(m, search, 2, letter);
    profiledKeys(m, search, keys, letter);
    return 0;
}

void typeListViewKeys(MenuListWindow& w, int keys, Qt::Key letter) {
    for (int i = 0; i < keys; ++i) {
        const std::uint64_t before = w.frames;
        QTest::keyClick(w.search, i % 2 == 0 ? letter : Qt::Key_Backspace);
        waitForFrame([&] { return w.frames; }, before);
    }
}

__attribute__((noinline)) void profiledListViewKeys(MenuListWindow& w, int keys, Qt::Key letter) {
    typeListViewKeys(w, keys, letter);
}

int profileListViewKeys(int count, int keys, Qt::Key letter) {
    MenuListWindow w(generatedMenu(count));
    w.resize(kWindowWidth, kWindowHeight);
    w.show();
    (void)QTest::qWaitForWindowExposed(&w);
    w.activateWindow();
    w.search->setFocus();
    QCoreApplication::processEvents();
    typeListViewKeys(w, 2, letter);
    profiledListViewKeys(w, keys, letter);
    return 0;
}

int profileScroll(int count, int screens, bool fromTop) {
    MenuWindow m(count);
    m.show(QStringLiteral("menu"));
    if (fromTop) {
        profiledScreens(m, screens);
        return 0;
    }
    // Down to `screens` screens before the bottom: the content's length is known once the rows are measured.
    while (!m.atBottom() && m.contentHeight() - m.scrollOffset() > (screens + 1) * double(kScreen))
        if (!m.scrollOneScreen()) return 1;
    profiledScreens(m, screens);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg.startsWith(QStringLiteral("--profile-listview-keys="))) {
            const QStringList parts = arg.section(QLatin1Char('='), 1).split(QLatin1Char(':'));
            const QChar letter = parts.value(2, QStringLiteral("b")).at(0).toUpper();
            return profileListViewKeys(parts.value(0).toInt(), parts.value(1).toInt(), Qt::Key(letter.unicode()));
        }
        if (arg.startsWith(QStringLiteral("--profile-keys="))) {
            const QStringList parts = arg.section(QLatin1Char('='), 1).split(QLatin1Char(':'));
            const QChar letter = parts.value(2, QStringLiteral("b")).at(0).toUpper();
            return profileKeys(parts.value(0).toInt(), parts.value(1).toInt(), Qt::Key(letter.unicode()));
        }
        if (arg.startsWith(QStringLiteral("--profile-scroll="))) {
            const QStringList parts = arg.section(QLatin1Char('='), 1).split(QLatin1Char(':'));
            return profileScroll(parts.value(0).toInt(), parts.value(1).toInt(), parts.value(2) == QStringLiteral("top"));
        }
        if (!arg.startsWith(QStringLiteral("--measure-open-memory="))) continue;
        const QStringList parts = arg.section(QLatin1Char('='), 1).split(QLatin1Char(':'));
        const int count = parts.value(1).toInt();
        const Megabytes added = parts.value(0) == QStringLiteral("listview") ? addedMegabytes(openListView, count)
                                                                             : addedMegabytes(openMenuTab, count);
        std::printf("%.2f %.2f\n", added.first, added.second);
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
