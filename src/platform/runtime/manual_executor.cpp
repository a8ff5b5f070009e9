#include "platform/runtime/manual_executor.h"

#include <stdexcept>
#include <string>

namespace rt {

ManualExecutor::ManualExecutor(Instant start) : now_(start) {}

ManualExecutor::~ManualExecutor() {
    destroyTasks();
    auto posted = std::move(posted_);
    posted_.clear();
    timers_.clear();
}

void ManualExecutor::post(std::function<void()> fn) { posted_.push_back(std::move(fn)); }

TimerId ManualExecutor::scheduleAt(Instant at, std::function<void()> fn) { return timers_.add(at, std::move(fn)); }

void ManualExecutor::cancelTimer(TimerId id) { timers_.cancel(id); }

void ManualExecutor::runUntilIdle(std::size_t maxSteps) {
    std::size_t steps = 0;
    while (!posted_.empty()) {
        if (++steps > maxSteps)
            throw std::runtime_error("ManualExecutor: still busy after " + std::to_string(maxSteps) +
                                     " posted items (something posts forever)");
        auto fn = std::move(posted_.front());
        posted_.pop_front();
        fn();
    }
}

void ManualExecutor::advance(Duration d) { advanceTo(now_ + d); }

void ManualExecutor::advanceTo(Instant t) {
    runUntilIdle();
    std::size_t fired = 0;
    while (auto next = timers_.nextDeadline()) {
        if (*next > t) break;
        if (++fired > 10'000'000)
            throw std::runtime_error("ManualExecutor: timers keep falling due without time passing");
        if (*next > now_) now_ = *next;
        if (auto fn = timers_.popDue(now_)) fn();
        runUntilIdle();
    }
    if (t > now_) now_ = t;
    runUntilIdle();
}

bool ManualExecutor::advanceToNextTimer() {
    runUntilIdle();
    auto next = timers_.nextDeadline();
    if (!next) return false;
    if (*next > now_) now_ = *next;
    if (auto fn = timers_.popDue(now_)) fn();
    runUntilIdle();
    return true;
}

void ManualExecutor::advanceUntilIdle(std::size_t maxTimers) {
    std::size_t fired = 0;
    while (advanceToNextTimer()) {
        if (++fired >= maxTimers && !timers_.empty())
            throw std::runtime_error("ManualExecutor: not idle after " + std::to_string(maxTimers) +
                                     " timers (a repeating timer or an endless loop?)");
    }
}

}  // namespace rt
