// The view layer's incremental updates against a plain Qt Widgets window doing the same work in the same run
// (menu_list_scenario.h): a keystroke in the search field that filters 1,000 or 10,000 rows, one row's value
// changed, a scroll by one screen, and the memory a window of 10,000 rows holds. Each figure is the time from
// the input to the painted frame. Build in Release for figures that mean anything.

#include <QProcess>
#include <QWheelEvent>
#include <benchmark/benchmark.h>

#include "menu_list_scenario.h"

namespace {

using namespace menubench;

// Alternately types "e" and erases it: every keystroke changes which rows match.
template <class Window>
void keystrokes(benchmark::State& state, Window& w, QLineEdit* search) {
    if (!search) {
        state.SkipWithError("no search field");
        return;
    }
    search->setFocus();
    w.settle();
    PaintCounter counter;
    bool type = true;
    for (auto _ : state) {
        QTest::keyClick(search, type ? Qt::Key_E : Qt::Key_Backspace);
        type = !type;
        if (!untilPainted(counter)) {
            state.SkipWithError("the keystroke never reached a painted frame");
            return;
        }
    }
}

void BM_Ours_Keystroke(benchmark::State& state) {
    OurWindow w(int(state.range(0)));
    keystrokes(state, w, w.search());
}

void BM_Widgets_Keystroke(benchmark::State& state) {
    WidgetWindow w(int(state.range(0)));
    keystrokes(state, w, w.search);
}

// The heart of the third row toggled: one row's value changes.
void oneRowChanges(benchmark::State& state, OurWindow& w) {
    PaintCounter counter;
    const QString id = w.model->entries[2].id;
    for (auto _ : state) {
        w.model->favorites.modify([&](QSet<QString>& f) { f.contains(id) ? (void)f.remove(id) : (void)f.insert(id); });
        if (!untilPainted(counter)) {
            state.SkipWithError("the change never reached a painted frame");
            return;
        }
    }
}

void BM_Ours_OneRowChanged(benchmark::State& state) {
    OurWindow w(int(state.range(0)));
    oneRowChanges(state, w);
}

// The same after the whole list was scrolled through and back, so that every row has been built: rows built
// once and now far from the viewport must cost next to nothing.
void BM_Ours_OneRowChangedAfterScrollingThrough(benchmark::State& state) {
    OurWindow w(int(state.range(0)));
    w.scrollThroughAndBack();
    oneRowChanges(state, w);
}

void BM_Widgets_OneRowChanged(benchmark::State& state) {
    WidgetWindow w(int(state.range(0)));
    PaintCounter counter;
    QToolButton* heart = w.rows[2]->heart;
    for (auto _ : state) {
        heart->setText(heart->text() == QStringLiteral("\u2661") ? QStringLiteral("\u2665") : QStringLiteral("\u2661"));
        if (!untilPainted(counter)) {
            state.SkipWithError("the change never reached a painted frame");
            return;
        }
    }
}

// One screen further down the list with the wheel; back to the top (untimed) before the end.
void BM_Ours_ScrollOneScreen(benchmark::State& state) {
    OurWindow w(int(state.range(0)));
    PaintCounter counter;
    const std::uint64_t scroller = w.scrollViewId();
    const double page = w.window.height() - 60;
    for (auto _ : state) {
        if (w.window.tree().scrollOffset(scroller).y + 2 * page > w.window.tree().scrollContentSize(scroller).height) {
            state.PauseTiming();
            w.window.tree().setScrollOffset(scroller, {});
            w.settle();
            state.ResumeTiming();
        }
        QWheelEvent wheel(QPointF(195, 500), w.window.mapToGlobal(QPointF(195, 500)), QPoint(0, -int(page)), QPoint(),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&w.window, &wheel);
        if (!untilPainted(counter)) {
            state.SkipWithError("the scroll never reached a painted frame");
            return;
        }
    }
}

void BM_Widgets_ScrollOneScreen(benchmark::State& state) {
    WidgetWindow w(int(state.range(0)));
    PaintCounter counter;
    QScrollBar* bar = w.scroll->verticalScrollBar();
    for (auto _ : state) {
        if (bar->value() + bar->pageStep() > bar->maximum()) {
            state.PauseTiming();
            bar->setValue(0);
            w.settle();
            state.ResumeTiming();
        }
        bar->setValue(bar->value() + bar->pageStep());
        if (!untilPainted(counter)) {
            state.SkipWithError("the scroll never reached a painted frame");
            return;
        }
    }
}

// Resident memory a window of that many rows adds, measured in a fresh process of this program (see main).
void memoryOf(benchmark::State& state, const char* which) {
    double added = 0;
    for (auto _ : state) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--measure-memory=%1:%2").arg(QString::fromLatin1(which)).arg(state.range(0))});
        child.waitForFinished(600000);
        added = child.readAllStandardOutput().trimmed().toDouble();
    }
    state.counters["added_MB"] = added;
}
void BM_Ours_Memory(benchmark::State& state) { memoryOf(state, "ours"); }
void BM_Widgets_Memory(benchmark::State& state) { memoryOf(state, "widgets"); }

BENCHMARK(BM_Ours_Keystroke)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Widgets_Keystroke)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
// The same at ten times the rows: what lies outside the viewport must not make an update dearer.
BENCHMARK(BM_Ours_OneRowChanged)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ours_OneRowChangedAfterScrollingThrough)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Widgets_OneRowChanged)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ours_ScrollOneScreen)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Widgets_ScrollOneScreen)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ours_Memory)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Widgets_Memory)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
