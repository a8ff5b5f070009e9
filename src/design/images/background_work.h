#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QThreadPool>
#include <functional>
#include <utility>

#include "platform/runtime/completion.h"
#include "platform/runtime/task.h"

// Runs `work` on a worker thread and hands its result back on the main thread, where the awaiting task resumes on
// its own executor. The result travels through the Qt event loop, so that loop must run. Cancelling the awaiting
// task does not stop the work; its result is then dropped.
template <class T>
rt::Task<T> runInBackground(std::function<T()> work) {
    rt::Completion<T> done;
    QThreadPool::globalInstance()->start([done, work = std::move(work)]() mutable {
        T result = work();
        // Completions are main-thread objects: resolve there.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [done, result = std::move(result)]() mutable { done.resolve(std::move(result)); },
            Qt::QueuedConnection);
    });
    co_return co_await done;
}
