#pragma once
#include <cstddef>
#include <deque>
#include <functional>

#include "platform/runtime/executor.h"
#include "platform/runtime/timer_queue.h"

namespace rt {

// For tests: virtual time, and nothing runs until asked. A 60-second sleep costs nothing.
class ManualExecutor final : public Executor {
public:
    explicit ManualExecutor(Instant start = Instant{});
    ~ManualExecutor() override;

    Instant now() const override { return now_; }
    void post(std::function<void()> fn) override;
    TimerId scheduleAt(Instant at, std::function<void()> fn) override;
    void cancelTimer(TimerId id) override;

    // Runs posted work, including work it posts, but no timer. Throws std::runtime_error after maxSteps items
    // (something keeps posting forever).
    void runUntilIdle(std::size_t maxSteps = 1'000'000);
    // Moves time forward by d, firing due timers in deadline order and running posted work after each.
    void advance(Duration d);
    void advanceTo(Instant t);
    // Keeps jumping to the next timer until nothing is pending; throws std::runtime_error after maxTimers firings
    // (a repeating timer or an endless loop never goes idle).
    void advanceUntilIdle(std::size_t maxTimers = 100'000);
    // Runs posted work, then jumps to the next timer and fires it (running the work it posts). False if none.
    bool advanceToNextTimer();

    std::size_t pendingWork() const { return posted_.size(); }
    std::size_t pendingTimers() const { return timers_.size(); }
    bool isIdle() const { return posted_.empty() && timers_.empty(); }

private:
    Instant now_;
    std::deque<std::function<void()>> posted_;
    TimerQueue timers_;
};

}  // namespace rt
