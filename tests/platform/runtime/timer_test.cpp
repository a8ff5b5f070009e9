#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/runtime/manual_executor.h"
#include "platform/runtime/timer.h"
#include "platform/runtime/timer_queue.h"

using namespace std::chrono_literals;

namespace {

struct TimerTest : ::testing::Test {
    rt::ManualExecutor ex;
    std::vector<std::string> log;
    auto note(std::string s) {
        return [this, s] { log.push_back(s); };
    }
};

}  // namespace

TEST_F(TimerTest, ExecutorFiresTimersInDeadlineOrderThenSchedulingOrder) {
    ex.scheduleAfter(3s, note("c"));
    ex.scheduleAfter(1s, note("a1"));
    ex.scheduleAfter(1s, note("a2"));
    auto cancelled = ex.scheduleAfter(2s, note("never"));
    ex.scheduleAfter(2s, [this] {
        log.push_back("b");
        ex.post(note("b posted"));
        ex.scheduleAt(ex.now(), note("b same instant"));
    });
    ex.cancelTimer(cancelled);
    ex.cancelTimer(cancelled);  // twice is harmless
    ex.advance(2s);
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "a2", "b", "b posted", "b same instant"}));
    ex.advanceUntilIdle();
    EXPECT_EQ(log.back(), "c");
    EXPECT_EQ(ex.now(), rt::Instant{} + 3s);
}

TEST_F(TimerTest, ExecutorCapsWorkThatNeverGoesIdle) {
    rt::Timer forever(ex);
    forever.startRepeating(1s, [] {});
    EXPECT_THROW(ex.advanceUntilIdle(1000), std::runtime_error);

    std::function<void()> again = [&] { ex.post(again); };
    ex.post(again);
    EXPECT_THROW(ex.runUntilIdle(1000), std::runtime_error);
}

TEST_F(TimerTest, OneShotFiresOnceAndStopsOnDestruction) {
    {
        rt::Timer once(ex);
        once.startOneShot(5s, note("fired"));
        EXPECT_TRUE(once.isActive());
        ex.advance(5s);
        EXPECT_FALSE(once.isActive());
        ex.advance(1h);
        EXPECT_EQ(log, std::vector<std::string>{"fired"});

        once.startOneShot(1s, note("restarted"));
        once.startOneShot(2s, note("replaced"));  // restarting replaces the pending shot
        ex.advance(5s);
        EXPECT_EQ(log.back(), "replaced");
        EXPECT_EQ(log.size(), 2u);
        once.startOneShot(1s, note("dropped"));
    }
    EXPECT_EQ(ex.pendingTimers(), 0u);
    ex.advanceUntilIdle();
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(TimerTest, RepeatingKeepsItsRhythm) {
    rt::Timer beat(ex);
    std::vector<rt::Duration> at;
    const rt::Instant start = ex.now();
    beat.startRepeating(5s, [&] { at.push_back(ex.now() - start); });
    ex.advance(15s);
    EXPECT_EQ(at, (std::vector<rt::Duration>{5s, 10s, 15s}));
    EXPECT_THROW(beat.startRepeating(0s, [] {}), std::invalid_argument);
    EXPECT_TRUE(beat.isActive());  // a refused restart leaves the running timer alone
}

namespace {
// A clock the test sets by hand, and timers that fire only when told: a wake-up long after the deadline.
struct SteppedExecutor final : rt::Executor {
    rt::Instant clock;
    rt::TimerQueue timers;
    rt::Instant now() const override { return clock; }
    void post(std::function<void()> fn) override { fn(); }
    rt::TimerId scheduleAt(rt::Instant at, std::function<void()> fn) override { return timers.add(at, std::move(fn)); }
    void cancelTimer(rt::TimerId id) override { timers.cancel(id); }
    void fireDue() {
        while (auto fn = timers.popDue(clock)) fn();
    }
};
}  // namespace

TEST(TimerAfterSuspend, RepeatingTimerFiresOnceForMissedBeatsAndRestartsItsRhythm) {
    SteppedExecutor ex;
    rt::Timer t(ex);
    int fired = 0;
    t.startRepeating(5s, [&] { ++fired; });
    ex.clock += 23s;  // four beats missed while the machine slept
    ex.fireDue();
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(t.nextDeadline(), ex.clock + 5s);
    ex.clock += 2s;  // back on the regular rhythm
    ex.fireDue();
    EXPECT_EQ(fired, 1);
    ex.clock += 3s;
    ex.fireDue();
    EXPECT_EQ(fired, 2);
}

TEST_F(TimerTest, CallbackMayStopRestartOrDestroyItsTimer) {
    rt::Timer stopper(ex);
    int stops = 0;
    stopper.startRepeating(1s, [&] {
        ++stops;
        stopper.stop();
    });
    auto selfDestructing = std::make_unique<rt::Timer>(ex);
    int destroyed = 0;
    selfDestructing->startRepeating(1s, [&] {
        ++destroyed;
        selfDestructing.reset();
    });
    ex.advance(10s);
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(destroyed, 1);
    EXPECT_FALSE(selfDestructing);
    EXPECT_EQ(ex.pendingTimers(), 0u);
}
