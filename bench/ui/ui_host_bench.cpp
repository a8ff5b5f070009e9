// Frame costs of the view host, offscreen: a 100-row list rebuilt, laid out and painted; and a keystroke in a
// text field until the next painted frame.

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QTest>
#include <benchmark/benchmark.h>

#include "support/ui_host_sample_screen.h"
#include "ui/host/display_list_painter.h"
#include "ui/host/host_window.h"

namespace {

using testsupport::SampleModel;
using testsupport::SampleScreen;

struct Fixture {
    std::shared_ptr<SampleModel> model = std::make_shared<SampleModel>();
    ui::HostWindow window;

    explicit Fixture(bool lazyRows) {
        window.tree().rootEnvironment().setObject(model);
        if (lazyRows) {
            window.setRoot([] { return ui::Screen<SampleScreen>(); });
        } else {
            // Every row built and laid out: the plain stack of a 100-item list.
            window.setRoot([] {
                std::vector<ui::View> rows;
                for (int i = 0; i < 100; ++i) rows.push_back(SampleScreen::row(i));
                return ui::ScrollView(ui::VStack(ui::HAlign::center, 8, std::move(rows)));
            });
        }
        window.show();
        (void)QTest::qWaitForWindowExposed(&window);
        window.activateWindow();
        settle();
    }
    void settle() {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        window.updateNow();
    }
};

void paintInto(QImage& target, ui::HostWindow& window) {
    QPainter painter(&target);
    ui::DisplayListPainter::paint(painter, window.tree().displayList(), QRectF(0, 0, 390, 844));
}

void rebuildLayoutPaint(benchmark::State& state, bool lazy) {
    Fixture f(lazy);
    QImage target(390, 844, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        f.window.tree().setNeedsRebuild();
        f.window.updateNow();
        paintInto(target, f.window);
        benchmark::DoNotOptimize(target.constBits());
    }
    state.counters["commands"] = double(f.window.tree().displayList().size());
}

void BM_List100_RebuildLayoutPaint(benchmark::State& state) { rebuildLayoutPaint(state, false); }

// The two halves of the frame apart, to see which one a regression is in.
void BM_List100_RebuildLayoutOnly(benchmark::State& state) {
    Fixture f(false);
    for (auto _ : state) {
        f.window.tree().setNeedsRebuild();
        f.window.updateNow();
    }
}
void BM_List100_PaintOnly(benchmark::State& state) {
    Fixture f(false);
    QImage target(390, 844, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        paintInto(target, f.window);
        benchmark::DoNotOptimize(target.constBits());
    }
}
void BM_LazyList100_RebuildLayoutPaint(benchmark::State& state) { rebuildLayoutPaint(state, true); }

// A key typed into the search field (through Qt's own key events) until the window has painted the frame
// that shows it: binding update, coalesced rebuild, layout, editor sync, paint.
void BM_KeystrokeToPaintedFrame(benchmark::State& state) {
    Fixture f(true);
    QLineEdit* search = nullptr;
    for (auto* edit : f.window.findChildren<QLineEdit*>())
        if (edit->placeholderText() == QStringLiteral("Search menu")) search = edit;
    if (!search) {
        state.SkipWithError("no search field editor");
        return;
    }
    search->setFocus();
    f.settle();
    bool type = true;
    for (auto _ : state) {
        const auto frames = f.window.framesPainted();
        if (type)
            QTest::keyClick(search, Qt::Key_A);
        else
            QTest::keyClick(search, Qt::Key_Backspace);
        type = !type;
        for (int turn = 0; f.window.framesPainted() == frames; ++turn) {
            if (turn == 1000) {
                state.SkipWithError("the keystroke never reached a painted frame");
                return;
            }
            QCoreApplication::processEvents();
        }
    }
}

BENCHMARK(BM_List100_RebuildLayoutPaint)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_List100_RebuildLayoutOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_List100_PaintOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LazyList100_RebuildLayoutPaint)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeystrokeToPaintedFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
