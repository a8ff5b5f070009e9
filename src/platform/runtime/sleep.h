#pragma once
#include <coroutine>
#include <memory>

#include "platform/runtime/executor.h"
#include "platform/runtime/instant.h"
#include "platform/runtime/task.h"

namespace rt {

// Sleeps on the executor's continuous clock. Ends early with Cancelled when the task is cancelled (at once if it
// already is).
Task<void> sleep(Duration d);
Task<void> sleepUntil(Instant deadline);
// Lets other posted work run, then continues (throws Cancelled if the task was cancelled meanwhile).
Task<void> yield();

namespace detail {

struct SleepAwaiter {
    Instant deadline;
    PromiseBase* task = nullptr;
    Executor* executor = nullptr;
    TimerId timer;
    std::shared_ptr<ResumeSlot> slot;

    explicit SleepAwaiter(Instant at) : deadline(at) {}
    SleepAwaiter(SleepAwaiter&& other) noexcept;
    SleepAwaiter& operator=(SleepAwaiter&&) = delete;
    ~SleepAwaiter();

    bool await_ready() const noexcept { return false; }
    template <class P>
    bool await_suspend(std::coroutine_handle<P> h) {
        return suspend(h, h.promise());
    }
    void await_resume();

private:
    bool suspend(std::coroutine_handle<> h, PromiseBase& p);
    void disarm();
};

struct YieldAwaiter {
    PromiseBase* task = nullptr;
    std::shared_ptr<ResumeSlot> slot;

    YieldAwaiter() = default;
    YieldAwaiter(YieldAwaiter&& other) noexcept;
    YieldAwaiter& operator=(YieldAwaiter&&) = delete;
    ~YieldAwaiter();

    bool await_ready() const noexcept { return false; }
    template <class P>
    bool await_suspend(std::coroutine_handle<P> h) {
        return suspend(h, h.promise());
    }
    void await_resume();

private:
    bool suspend(std::coroutine_handle<> h, PromiseBase& p);
};

}  // namespace detail
}  // namespace rt
