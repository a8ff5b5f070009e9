#include "platform/runtime/sleep.h"

#include <limits>

namespace rt {

Task<void> sleepUntil(Instant deadline) { co_await detail::SleepAwaiter(deadline); }

Task<void> sleep(Duration d) {
    // The deadline is taken when the sleep starts, not when the Task object was made; a huge d means "forever".
    const Instant now = detail::currentTask()->exec().now();
    const Instant deadline =
        d.count() > std::numeric_limits<std::int64_t>::max() - now.ns ? Instant{std::numeric_limits<std::int64_t>::max()}
                                                                        : now + d;
    co_await detail::SleepAwaiter(deadline);
}

Task<void> yield() { co_await detail::SleepAwaiter(std::nullopt); }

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
    if (!deadline) {
        ResumeSlot::resumeLater(slot, *executor);
        return true;  // a posted turn cannot be taken back, and comes soon enough to see a cancellation
    }
    timer = executor->scheduleAt(*deadline, [s = slot] { s->resumeNow(); });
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

}  // namespace detail
}  // namespace rt
