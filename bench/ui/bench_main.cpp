// The benchmarks' entry, and two modes of their own:
//   --measure-memory=ours:N | widgets:N   prints the resident megabytes a window of N rows adds (a fresh process
//                                         per figure, so that nothing else this program did is counted)
//   --profile-keystrokes=N:K              types K keys into the search over N rows after two to warm up, for a
//                                         profiler (the K keys run inside profiledKeystrokes, e.g.
//                                         callgrind --toggle-collect=*profiledKeystrokes*)
//   --profile-scrolls=N:K                 scrolls K screens down a list of N rows (inside profiledScrolls)
//   --profile-row-changes=N:K             changes one row K times after every row of N was built by scrolling
//                                         through (inside profiledRowChanges)

#include <QApplication>
#include <QWheelEvent>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>

#include "common/bench_common.h"
#include "menu_list_scenario.h"

namespace {

using benchcommon::residentMegabytes;

template <class Window>
double addedMegabytes(int rows) {
    // A one-row window first, so that what every window of the kind loads once (fonts, styles) is not counted.
    { Window warmUp(1); }
    QCoreApplication::processEvents();
    const double before = residentMegabytes();
    Window window(rows);
    return residentMegabytes() - before;
}

__attribute__((noinline)) void profiledKeystrokes(QLineEdit* search, int keys) {
    menubench::PaintCounter counter;
    for (int i = 0; i < keys; ++i) {
        QTest::keyClick(search, i % 2 == 0 ? Qt::Key_E : Qt::Key_Backspace);
        menubench::untilPainted(counter);
    }
}

__attribute__((noinline)) void profiledScrolls(menubench::OurWindow& w, int screens) {
    menubench::PaintCounter counter;
    const double page = w.window.height() - 60;
    for (int i = 0; i < screens; ++i) {
        QWheelEvent wheel(QPointF(195, 500), w.window.mapToGlobal(QPointF(195, 500)), QPoint(0, -int(page)), QPoint(),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&w.window, &wheel);
        menubench::untilPainted(counter);
    }
}

__attribute__((noinline)) void profiledRowChanges(menubench::OurWindow& w, int changes) {
    menubench::PaintCounter counter;
    const QString id = w.model->entries[2].id;
    for (int i = 0; i < changes; ++i) {
        w.model->favorites.modify([&](QSet<QString>& f) { f.contains(id) ? (void)f.remove(id) : (void)f.insert(id); });
        menubench::untilPainted(counter);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg.startsWith(QStringLiteral("--measure-memory="))) {
            const QStringList parts = arg.section(QLatin1Char('='), 1).split(QLatin1Char(':'));
            const int rows = parts.value(1).toInt();
            const double added = parts.value(0) == QStringLiteral("widgets") ? addedMegabytes<menubench::WidgetWindow>(rows)
                                                                              : addedMegabytes<menubench::OurWindow>(rows);
            std::printf("%.2f\n", added);
            return 0;
        }
        if (arg.startsWith(QStringLiteral("--profile-row-changes="))) {
            const QStringList parts = arg.section(QLatin1Char('='), 1).split(QLatin1Char(':'));
            menubench::OurWindow w(parts.value(0).toInt());
            w.scrollThroughAndBack();
            profiledRowChanges(w, parts.value(1).toInt());
            return 0;
        }
        if (arg.startsWith(QStringLiteral("--profile-scrolls="))) {
            const QStringList parts = arg.section(QLatin1Char('='), 1).split(QLatin1Char(':'));
            menubench::OurWindow w(parts.value(0).toInt());
            profiledScrolls(w, parts.value(1).toInt());
            return 0;
        }
        if (arg.startsWith(QStringLiteral("--profile-keystrokes="))) {
            const QStringList parts = arg.section(QLatin1Char('='), 1).split(QLatin1Char(':'));
            menubench::OurWindow w(parts.value(0).toInt());
            QLineEdit* search = w.search();
            if (!search) return 1;
            search->setFocus();
            w.settle();
            // Two keys first, so that the rows both lists show are built, as after any use.
            menubench::PaintCounter counter;
            for (Qt::Key key : {Qt::Key_E, Qt::Key_Backspace}) {
                QTest::keyClick(search, key);
                menubench::untilPainted(counter);
            }
            profiledKeystrokes(search, parts.value(1).toInt());
            return 0;
        }
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
