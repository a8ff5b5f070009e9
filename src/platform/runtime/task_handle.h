#pragma once
#include <exception>
#include <functional>
#include <memory>

#include "platform/runtime/executor.h"
#include "platform/runtime/task.h"

namespace rt {

// A weak, copyable handle to a spawned task: it never keeps the task alive, and outlives it harmlessly.
class TaskHandle {
public:
    TaskHandle() = default;

    // Cancels the task: its current suspension point wakes at once with Cancelled. Before the task has started,
    // its body never runs. After it has ended, nothing happens.
    void cancel();
    bool isDone() const;
    bool wasCancelled() const;               // ended by Cancelled (or cancelled before it started)
    std::exception_ptr error() const;         // the exception it ended with, other than Cancelled
    bool isValid() const { return static_cast<bool>(state_); }
    // Runs fn when the task ends (at once if it already has).
    void whenDone(std::function<void()> fn) const;

    bool operator==(const TaskHandle& other) const { return state_ == other.state_; }

private:
    friend TaskHandle spawn(Executor& executor, Task<void> task);
    explicit TaskHandle(std::shared_ptr<detail::DetachedState> s) : state_(std::move(s)) {}
    std::shared_ptr<detail::DetachedState> state_;
};

// Starts a detached task on the executor (on its next turn). The executor owns the frame until the task ends; an
// exception other than Cancelled that ends it is logged and kept in the handle.
TaskHandle spawn(Executor& executor, Task<void> task);
TaskHandle spawn(Task<void> task);  // on currentExecutor(): the running task's, else the installed one

}  // namespace rt
