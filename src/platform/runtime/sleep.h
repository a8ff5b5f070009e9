#pragma once
#include <coroutine>
#include <memory>
#include <optional>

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

// Suspends until a deadline on the executor's clock, or with no deadline until the next posted turn.
struct SleepAwaiter {
    std::optional<Instant> deadline;
    PromiseBase* task = nullptr;
    Executor* executor = nullptr;
    TimerId timer;
    std::shared_ptr<ResumeSlot> slot;

    explicit SleepAwaiter(std::optional<Instant> at) : deadline(at) {}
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

}  // namespace detail
}  // namespace rt
