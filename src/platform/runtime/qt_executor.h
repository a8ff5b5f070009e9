#pragma once
#include <functional>
#include <memory>

#include "platform/runtime/executor.h"

namespace rt {

// Runs work on the Qt event loop of the thread that creates it. Its clock is CLOCK_BOOTTIME, which keeps
// counting while the machine sleeps; timers are armed on that clock (a boot-time timerfd), so a sleep ends at the
// right instant even across a suspend, where Qt's own timers (CLOCK_MONOTONIC) would run late.
class QtExecutor final : public Executor {
public:
    enum class Timers {
        bootTimeFd,   // a CLOCK_BOOTTIME timerfd: deadlines hold across suspend
        steppedQt,    // Qt timers re-armed at least every second (where no boot-time timerfd exists): a suspend
                      // delays a deadline by at most one step
    };
    explicit QtExecutor(Timers timers = Timers::bootTimeFd);
    ~QtExecutor() override;

    Instant now() const override;
    void post(std::function<void()> fn) override;
    TimerId scheduleAt(Instant at, std::function<void()> fn) override;
    void cancelTimer(TimerId id) override;

    static Instant bootTimeNow();

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

}  // namespace rt
