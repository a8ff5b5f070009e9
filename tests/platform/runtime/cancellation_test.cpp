#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/manual_executor.h"
#include "platform/runtime/run_sync.h"
#include "platform/runtime/task.h"

using namespace std::chrono_literals;

namespace {

struct Fixture : ::testing::Test {
    rt::ManualExecutor ex;
    rt::ExecutorScope scope{ex};
    std::vector<std::string> log;
};

using Cancellation = Fixture;

}  // namespace

TEST_F(Cancellation, LoopSleepingAMinuteBetweenStepsRunsAHundredStepsInVirtualTime) {
    int steps = 0;
    auto loop = [&]() -> rt::Task<void> {
        while (!rt::isCancelled()) {
            co_await rt::sleep(60s);
            ++steps;
        }
    };
    const rt::Instant start = ex.now();
    auto handle = rt::spawn(loop());
    ex.advance(100 * 60s);
    EXPECT_EQ(steps, 100);
    EXPECT_EQ(ex.now() - start, 6000s);
    EXPECT_FALSE(handle.isDone());

    // Cancelled mid-sleep: the sleep ends at once, and the step after it never runs.
    ex.advance(30s);
    handle.cancel();
    EXPECT_EQ(ex.pendingTimers(), 0u);  // the sleep's timer went with it
    ex.runUntilIdle();
    EXPECT_TRUE(handle.isDone());
    EXPECT_TRUE(handle.wasCancelled());
    EXPECT_FALSE(handle.error());
    EXPECT_EQ(steps, 100);
    EXPECT_EQ(ex.liveTaskCount(), 0u);
}

TEST_F(Cancellation, SurfacesAtTheSleepAndCanBeCaughtForCleanUp) {
    auto task = [&]() -> rt::Task<void> {
        try {
            co_await rt::sleep(10s);
            log.push_back("woke");
        } catch (const rt::Cancelled&) {
            log.push_back("cancelled");
            EXPECT_TRUE(rt::isCancelled());
        }
        // Still cancelled: every later suspension point throws at once.
        try {
            co_await rt::sleep(1s);
        } catch (const rt::Cancelled&) {
            log.push_back("again");
        }
        try {
            co_await rt::yield();
        } catch (const rt::Cancelled&) {
            log.push_back("yield");
        }
    };
    auto handle = rt::spawn(task());
    ex.advance(1s);
    handle.cancel();
    ex.runUntilIdle();
    EXPECT_EQ(ex.now().ns, rt::Instant{}.ns + rt::Duration(1s).count());  // no virtual time passed
    EXPECT_EQ(log, (std::vector<std::string>{"cancelled", "again", "yield"}));
    EXPECT_TRUE(handle.isDone());
    EXPECT_FALSE(handle.wasCancelled());  // it caught the cancellation and ended normally
}

TEST_F(Cancellation, ReachesTheInnermostAwaitedChildAndPropagatesUp) {
    auto grandchild = [&]() -> rt::Task<int> {
        co_await rt::sleep(1h);
        log.push_back("grandchild after sleep");
        co_return 1;
    };
    auto child = [&]() -> rt::Task<int> {
        int v = co_await grandchild();
        log.push_back("child after await");
        co_return v;
    };
    auto parent = [&]() -> rt::Task<void> {
        try {
            co_await child();
        } catch (const rt::Cancelled&) {
            log.push_back(rt::isCancelled() ? "parent sees Cancelled" : "parent not cancelled?");
            throw;
        }
    };
    auto handle = rt::spawn(parent());
    ex.advance(1min);
    handle.cancel();
    ex.runUntilIdle();
    EXPECT_EQ(log, std::vector<std::string>{"parent sees Cancelled"});
    EXPECT_TRUE(handle.wasCancelled());
}

TEST_F(Cancellation, ChildStartedAfterTheParentWasCancelledSeesIt) {
    auto child = [&]() -> rt::Task<void> {
        log.push_back(rt::isCancelled() ? "child sees cancelled" : "child not cancelled");
        co_await rt::checkCancellation();
        log.push_back("not reached");
    };
    // Cancelled while running (no suspension point to wake): the flag alone reaches the child it then awaits.
    auto selfCancelling = [&](rt::TaskHandle* self) -> rt::Task<void> {
        co_await rt::yield();
        self->cancel();
        log.push_back("parent goes on");
        co_await child();
    };
    rt::TaskHandle handle;
    handle = rt::spawn(selfCancelling(&handle));
    ex.runUntilIdle();
    EXPECT_EQ(log, (std::vector<std::string>{"parent goes on", "child sees cancelled"}));
    EXPECT_TRUE(handle.wasCancelled());
}

TEST_F(Cancellation, BeforeStartTheBodyNeverRuns) {
    auto body = [&]() -> rt::Task<void> {
        log.push_back("ran");
        co_return;
    };
    auto handle = rt::spawn(body());
    handle.cancel();
    ex.runUntilIdle();
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(handle.isDone());
    EXPECT_TRUE(handle.wasCancelled());
    EXPECT_EQ(ex.liveTaskCount(), 0u);
}

TEST_F(Cancellation, OnlyTheCancelledTreeIsAffected) {
    auto sleeper = [&](std::string name) -> rt::Task<void> {
        try {
            co_await rt::sleep(10s);
            log.push_back(name + " woke");
        } catch (const rt::Cancelled&) {
            log.push_back(name + " cancelled");
        }
    };
    auto a = rt::spawn(sleeper("a"));
    auto b = rt::spawn(sleeper("b"));
    ex.runUntilIdle();
    a.cancel();
    a.cancel();  // twice: still one wake-up
    ex.advanceUntilIdle();
    EXPECT_EQ(log, (std::vector<std::string>{"a cancelled", "b woke"}));
}

TEST_F(Cancellation, SleepWithAPastDeadlineStillSuspendsOnce) {
    auto task = [&]() -> rt::Task<void> {
        co_await rt::sleepUntil(ex.now() - 5s);
        log.push_back("after past deadline");
        co_await rt::sleep(0s);
        log.push_back("after zero sleep");
    };
    auto handle = rt::spawn(task());
    ex.runUntilIdle();
    EXPECT_TRUE(log.empty());
    ex.advance(0s);
    EXPECT_EQ(log.size(), 2u);
    EXPECT_TRUE(handle.isDone());
}

TEST(CancellationOutsideTasks, IsNeverCancelled) {
    EXPECT_FALSE(rt::isCancelled());
    EXPECT_NO_THROW(rt::throwIfCancelled());
}
