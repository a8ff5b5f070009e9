#include "platform/runtime/sleep.h"

namespace rt {

Task<void> sleepUntil(Instant deadline) { co_await detail::SleepAwaiter(deadline); }

Task<void> sleep(Duration d) {
    // The deadline is taken when the sleep starts, not when the Task object was made.
    co_await detail::SleepAwaiter(detail::currentTask()->exec().now() + d);
}

Task<void> yield() { co_await detail::YieldAwaiter{}; }

namespace detail {

SleepAwaiter::SleepAwaiter(SleepAwaiter&& other) noexcept
    : deadline(other.deadline),
      task(other.task),
      executor(other.executor),
      timer(std::exchange(other.timer, {})),
      slot(std::move(other.slot)) {}

SleepAwaiter::~SleepAwaiter() { disarm(); }

void SleepAwaiter::disarm() {
    if (slot) slot->armed = false;
    if (timer && executor) executor->cancelTimer(timer);
    timer = {};
}

bool SleepAwaiter::suspend(std::coroutine_handle<> h, PromiseBase& p) {
    task = &p;
    if (p.cancelled()) return false;
    executor = &p.exec();
    slot = std::make_shared<ResumeSlot>(h);
    timer = executor->scheduleAt(deadline, [s = slot] { s->resumeNow(); });
    p.cancelHook = [this] {
        if (timer) executor->cancelTimer(timer);
        timer = {};
        ResumeSlot::resumeLater(slot, *executor);
    };
    return true;
}

void SleepAwaiter::await_resume() {
    timer = {};  // fired, or cancelled by the hook
    slot.reset();
    task->cancelHook = nullptr;
    if (task->cancelled()) throw Cancelled{};
}

YieldAwaiter::YieldAwaiter(YieldAwaiter&& other) noexcept : task(other.task), slot(std::move(other.slot)) {}

YieldAwaiter::~YieldAwaiter() {
    if (slot) slot->armed = false;
}

bool YieldAwaiter::suspend(std::coroutine_handle<> h, PromiseBase& p) {
    task = &p;
    if (p.cancelled()) return false;
    slot = std::make_shared<ResumeSlot>(h);
    ResumeSlot::resumeLater(slot, p.exec());
    return true;
}

void YieldAwaiter::await_resume() {
    slot.reset();
    if (task->cancelled()) throw Cancelled{};
}

}  // namespace detail
}  // namespace rt
