#pragma once
#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <variant>

#include "platform/runtime/manual_executor.h"
#include "platform/runtime/task.h"

namespace rt {

namespace detail {

template <class T>
using Captured = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

template <class T>
Task<void> captureResult(Task<T> task, std::shared_ptr<std::optional<Captured<T>>> out) {
    if constexpr (std::is_void_v<T>) {
        co_await std::move(task);
        out->emplace();
    } else {
        out->emplace(co_await std::move(task));
    }
}

// Drive the executor until the handle's task ends; throw std::runtime_error if it cannot.
void driveUntilDone(ManualExecutor& executor, const TaskHandle& handle);
void waitInEventLoop(const TaskHandle& handle, Duration timeout);

template <class T>
T takeResult(const TaskHandle& handle, std::optional<Captured<T>>& out) {
    if (handle.error()) std::rethrow_exception(handle.error());
    if (handle.wasCancelled() || !out) throw Cancelled{};
    if constexpr (!std::is_void_v<T>) return std::move(*out);
}

}  // namespace detail

// For tests: runs the task to its end on the manual executor, jumping virtual time from timer to timer. Returns
// its value or rethrows its exception (Cancelled included); throws std::runtime_error if it can never end.
template <class T>
T runSync(ManualExecutor& executor, Task<T> task) {
    ExecutorScope scope(executor);
    auto out = std::make_shared<std::optional<detail::Captured<T>>>();
    TaskHandle handle = spawn(executor, detail::captureResult(std::move(task), out));
    detail::driveUntilDone(executor, handle);
    return detail::takeResult<T>(handle, *out);
}

// For integration tests: runs the task on the current executor (a QtExecutor of its own if none is installed)
// inside a nested Qt event loop. On time-out the task is cancelled and std::runtime_error thrown.
template <class T>
T runInEventLoop(Task<T> task, Duration timeout = std::chrono::seconds(10));

}  // namespace rt

#include "platform/runtime/qt_executor.h"

namespace rt {

template <class T>
T runInEventLoop(Task<T> task, Duration timeout) {
    std::optional<QtExecutor> own;
    std::optional<ExecutorScope> scope;
    if (!hasCurrentExecutor()) {
        own.emplace();
        scope.emplace(*own);
    }
    // Only the Qt loop drives a QtExecutor; any other executor would leave the task waiting until the time-out.
    if (!dynamic_cast<QtExecutor*>(&currentExecutor()))
        throw std::logic_error("runInEventLoop needs a QtExecutor (use runSync with a ManualExecutor)");
    auto out = std::make_shared<std::optional<detail::Captured<T>>>();
    TaskHandle handle = spawn(currentExecutor(), detail::captureResult(std::move(task), out));
    detail::waitInEventLoop(handle, timeout);
    return detail::takeResult<T>(handle, *out);
}

}  // namespace rt
