#include "platform/runtime/run_sync.h"

#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <stdexcept>

namespace rt::detail {

void driveUntilDone(ManualExecutor& executor, const TaskHandle& handle) {
    executor.runUntilIdle();
    std::size_t fired = 0;
    while (!handle.isDone()) {
        if (!executor.advanceToNextTimer())
            throw std::runtime_error(
                "runSync: the task is suspended with nothing left to run (awaiting something nobody resolves?)");
        if (++fired > 10'000'000) throw std::runtime_error("runSync: the task did not end after 10,000,000 timers");
    }
}

void waitInEventLoop(const TaskHandle& handle, Duration timeout) {
    if (handle.isDone()) return;
    QEventLoop loop;
    QPointer<QEventLoop> guard(&loop);
    handle.whenDone([guard] {
        if (guard) guard->quit();
    });
    bool timedOut = false;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        loop.quit();
    });
    timer.start(static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(timeout).count()));
    loop.exec();
    if (!timedOut) return;
    // Give the cancelled task a moment to unwind so its frame is not left suspended.
    TaskHandle(handle).cancel();
    if (!handle.isDone()) {
        timer.start(1000);
        loop.exec();
    }
    throw std::runtime_error("runInEventLoop: the task did not finish in time");
}

}  // namespace rt::detail
