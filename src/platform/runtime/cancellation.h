#pragma once
#include <coroutine>

#include "platform/runtime/cancelled.h"

namespace rt {

// Inside a task: has it (or a task awaiting it) been cancelled? False outside tasks.
bool isCancelled();
// Throws Cancelled if the current task is cancelled.
void throwIfCancelled();

namespace detail {
struct CheckCancellation {
    bool await_ready() const noexcept { return true; }
    void await_suspend(std::coroutine_handle<>) const noexcept {}
    void await_resume() const { throwIfCancelled(); }
};
}  // namespace detail

// `co_await rt::checkCancellation();` throws Cancelled if the current task is cancelled; otherwise continues at once.
inline detail::CheckCancellation checkCancellation() { return {}; }

}  // namespace rt
