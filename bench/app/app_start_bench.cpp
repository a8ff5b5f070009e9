// How fast the shell starts, offscreen: from nothing to the first painted frame of the window in this process,
// and the real program from exec until it has written its window to a file, with its peak resident memory.

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "app/quenderhofs_app.h"
#include "common/bench_common.h"
#include "platform/bundle/bundle.h"
#include "platform/defaults/memory_user_defaults.h"
#include "platform/keychain/memory_keychain.h"
#include "platform/links/recording_url_opener.h"
#include "platform/net/transport.h"
#include "platform/notify/memory_notifier.h"
#include "platform/push/no_push_provider.h"
#include "platform/runtime/qt_executor.h"
#include "platform/runtime/wall_clock.h"
#include "ui/host/host_window.h"

namespace {

using benchcommon::NoNetwork;
using benchcommon::residentMegabytes;

struct Parts {
    rt::QtExecutor executor;
    rt::SystemWallClock wallClock;
    NoNetwork transport;
    defaults::MemoryUserDefaults defaults;
    keychain::MemoryKeychain keychain;
    notify::MemoryNotifier notifier;
    push::NoPushProvider push;
    links::RecordingURLOpener urlOpener;
    bundle::Bundle bundle = bundle::Bundle::withInfo(json::Value::object(), QStringLiteral(QD_RESOURCES_DIR));

    Platform platform() {
        return Platform{executor, wallClock, transport, defaults, keychain, notifier, push, urlOpener, bundle};
    }
};

// Store, catalogue, window content, layout and paint: everything between start-up and the first frame.
void BM_StartToFirstPaintedFrame(benchmark::State& state) {
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        auto parts = std::make_unique<Parts>();
        rt::ExecutorScope scope(parts->executor);
        auto app = std::make_unique<QuenderhofsAppApp>(parts->platform());
        app->launch();
        auto window = std::make_unique<ui::HostWindow>();
        QEventLoop loop;
        QObject::connect(window.get(), &ui::HostWindow::framePainted, &loop, &QEventLoop::quit);
        window->setRoot([a = app.get()] { return a->windowContent(); });
        window->show();
        if (window->framesPainted() == 0) loop.exec();
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        state.counters["rss_MB"] = residentMegabytes();
        window.reset();
        app.reset();
        parts.reset();
    }
}
BENCHMARK(BM_StartToFirstPaintedFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The first frame a program reports ("first frame N ms"), counted from its main().
double reportedFirstFrame(const QByteArray& out) {
    const qsizetype at = out.indexOf("first frame ");
    return at >= 0 ? out.mid(at + 12).split(' ').value(0).toDouble() : -1;
}

// The real program, unconfigured and offscreen, in a home of its own: exec, start-up, first frame, the start-up
// refreshes, the PNG written, exit. The program reports when its first frame was painted, counted from main().
void BM_ProgramStartToScreenshot(benchmark::State& state) {
    QTemporaryDir home;
    QFile info(home.filePath(QStringLiteral("Info.json")));
    if (!info.open(QIODevice::WriteOnly) || info.write("{}\n") < 0) {
        state.SkipWithError("cannot write the information file");
        return;
    }
    info.close();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
    environment.insert(QStringLiteral("QUENDERHOFS_INFO_FILE"), info.fileName());
    std::vector<double> firstFrames;
    for (auto _ : state) {
        QProcess program;
        program.setProcessEnvironment(environment);
        QElapsedTimer clock;
        clock.start();
        program.start(QStringLiteral(QD_APP_PROGRAM),
                      {QStringLiteral("--screenshot"), home.filePath(QStringLiteral("window.png"))});
        if (!program.waitForFinished(30'000) || program.exitCode() != 0) {
            state.SkipWithError("the program did not write its window");
            return;
        }
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        firstFrames.push_back(reportedFirstFrame(program.readAllStandardOutput()));
    }
    state.counters["first_frame_ms"] = median(firstFrames);
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    state.counters["peak_rss_MB"] = double(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_ProgramStartToScreenshot)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// A plain Qt Widgets program of the same size, offscreen, from main() to its first painted frame: what the
// app's own first frame is measured against.
void BM_PlainWidgetsProgramFirstFrame(benchmark::State& state) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    std::vector<double> firstFrames;
    for (auto _ : state) {
        QProcess program;
        program.setProcessEnvironment(environment);
        QElapsedTimer clock;
        clock.start();
        program.start(QStringLiteral(QD_PLAIN_WINDOW_PROGRAM), {});
        if (!program.waitForFinished(30'000) || program.exitCode() != 0) {
            state.SkipWithError("the plain program did not paint");
            return;
        }
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        firstFrames.push_back(reportedFirstFrame(program.readAllStandardOutput()));
    }
    state.counters["first_frame_ms"] = median(firstFrames);
}
BENCHMARK(BM_PlainWidgetsProgramFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
