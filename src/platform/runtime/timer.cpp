#include "platform/runtime/timer.h"

#include <stdexcept>

namespace rt {

Timer::Timer(Executor& executor) : executor_(executor) {}
Timer::Timer() : Timer(currentExecutor()) {}
Timer::~Timer() { stop(); }

void Timer::startOneShot(Duration after, std::function<void()> fn) {
    stop();
    fn_ = std::move(fn);
    repeating_ = false;
    interval_ = after;
    deadline_ = executor_.now() + after;
    arm();
}

void Timer::startRepeating(Duration interval, std::function<void()> fn) {
    if (interval <= Duration::zero()) throw std::invalid_argument("a repeating timer needs a positive interval");
    stop();
    fn_ = std::move(fn);
    repeating_ = true;
    interval_ = interval;
    deadline_ = executor_.now() + interval;
    arm();
}

void Timer::stop() {
    if (id_) executor_.cancelTimer(id_);
    id_ = {};
}

void Timer::arm() {
    id_ = executor_.scheduleAt(deadline_, [this] { fire(); });
}

void Timer::fire() {
    id_ = {};
    if (repeating_) {
        deadline_ += interval_;
        const Instant now = executor_.now();
        if (deadline_ <= now) deadline_ = now + interval_;
        arm();
    }
    // A copy: the callback may stop, restart or destroy this timer.
    auto fn = fn_;
    fn();
}

}  // namespace rt
