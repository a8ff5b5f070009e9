#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/runtime/completion.h"
#include "platform/runtime/manual_executor.h"
#include "platform/runtime/run_sync.h"
#include "platform/runtime/task.h"

using namespace std::chrono_literals;

namespace {

rt::Task<int> answer() { co_return 42; }

rt::Task<int> addOne(rt::Task<int> inner) { co_return co_await std::move(inner) + 1; }

rt::Task<std::unique_ptr<std::string>> moveOnly() {
    co_await rt::yield();
    co_return std::make_unique<std::string>("moved");
}

rt::Task<void> failWith(std::string message) {
    co_await rt::yield();
    throw std::runtime_error(message);
}

rt::Task<int> throwAtOnce() {
    throw std::logic_error("at once");
    co_return 0;
}

// Holds `token` across a suspension that never ends by itself.
rt::Task<void> holdForever(std::shared_ptr<int> token, rt::Completion<int> never) {
    co_await never;
    ++*token;
}

rt::Task<void> sleepHolding(std::shared_ptr<int> token) {
    co_await rt::sleep(1h);
    ++*token;
}

}  // namespace

TEST(Task, ReturnsValuesThroughAwaitingTasks) {
    rt::ManualExecutor ex;
    EXPECT_EQ(rt::runSync(ex, addOne(addOne(answer()))), 44);
    EXPECT_EQ(*rt::runSync(ex, moveOnly()), "moved");
    EXPECT_TRUE(ex.isIdle());
    EXPECT_EQ(ex.liveTaskCount(), 0u);
}

TEST(Task, ExceptionPropagatesToTheAwaiterAndCanBeCaught) {
    rt::ManualExecutor ex;
    std::vector<std::string> log;
    auto outer = [&]() -> rt::Task<void> {
        try {
            co_await failWith("boom");
            log.push_back("not reached");
        } catch (const std::runtime_error& e) {
            log.push_back(e.what());
        }
        try {
            co_await throwAtOnce();  // thrown before the child ever suspends
        } catch (const std::logic_error& e) {
            log.push_back(e.what());
        }
        co_await failWith("second");  // uncaught: ends the outer task
    };
    EXPECT_THROW(
        {
            try {
                rt::runSync(ex, outer());
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), "second");
                throw;
            }
        },
        std::runtime_error);
    EXPECT_EQ(log, (std::vector<std::string>{"boom", "at once"}));
}

TEST(Task, IsLazyAndAnUnstartedTaskFreesItsFrame) {
    auto token = std::make_shared<int>(0);
    rt::ManualExecutor ex;
    {
        auto task = sleepHolding(token);
        EXPECT_EQ(token.use_count(), 2);  // the frame holds its argument
        ex.runUntilIdle();
        EXPECT_EQ(ex.pendingTimers(), 0u);  // nothing ran: lazy
    }
    EXPECT_EQ(token.use_count(), 1);
    EXPECT_EQ(*token, 0);
}

TEST(Task, SpawnedTaskRunsOnALaterTurnAndReportsItsEnd) {
    rt::ManualExecutor ex;
    rt::ExecutorScope scope(ex);
    std::vector<std::string> log;
    auto body = [&]() -> rt::Task<void> {
        log.push_back("start");
        co_await rt::sleep(5s);
        log.push_back("end");
    };
    auto handle = rt::spawn(body());
    int doneCalls = 0;
    handle.whenDone([&] { ++doneCalls; });
    EXPECT_TRUE(log.empty());  // not inline
    ex.runUntilIdle();
    EXPECT_EQ(log, std::vector<std::string>{"start"});
    EXPECT_FALSE(handle.isDone());
    ex.advance(4999ms);
    EXPECT_EQ(log.size(), 1u);
    ex.advance(1ms);
    EXPECT_EQ(log, (std::vector<std::string>{"start", "end"}));
    EXPECT_TRUE(handle.isDone());
    EXPECT_FALSE(handle.wasCancelled());
    EXPECT_FALSE(handle.error());
    EXPECT_EQ(doneCalls, 1);
    EXPECT_EQ(ex.liveTaskCount(), 0u);

    int lateCalls = 0;
    handle.whenDone([&] { ++lateCalls; });  // already done: at once
    EXPECT_EQ(lateCalls, 1);
    handle.cancel();  // after the end: no-op
    EXPECT_FALSE(handle.wasCancelled());
}

TEST(Task, SpawnedTaskEndingWithAnErrorKeepsItInItsHandle) {
    rt::ManualExecutor ex;
    auto handle = rt::spawn(ex, failWith("bad"));
    ex.runUntilIdle();
    ASSERT_TRUE(handle.isDone());
    EXPECT_FALSE(handle.wasCancelled());
    ASSERT_TRUE(handle.error());
    EXPECT_THROW(std::rethrow_exception(handle.error()), std::runtime_error);
}

TEST(Task, FramesSuspendedWhenTheExecutorGoesAwayAreDestroyedAndReleaseWhatTheyHold) {
    auto token = std::make_shared<int>(0);
    rt::Completion<int> never;
    rt::TaskHandle waiting, sleeping;
    {
        rt::ManualExecutor ex;
        // The inner tasks are children awaited by a parent, so destroying the root must take them along.
        auto parent = [](rt::Task<void> a, rt::Task<void> b) -> rt::Task<void> {
            co_await std::move(a);
            co_await std::move(b);
        };
        waiting = rt::spawn(ex, parent(holdForever(token, never), sleepHolding(token)));
        sleeping = rt::spawn(ex, sleepHolding(token));
        ex.runUntilIdle();
        EXPECT_EQ(token.use_count(), 4);
        EXPECT_EQ(ex.pendingTimers(), 1u);
        EXPECT_EQ(ex.liveTaskCount(), 2u);
    }
    EXPECT_EQ(token.use_count(), 1);
    EXPECT_EQ(*token, 0);
    EXPECT_TRUE(waiting.isDone());
    EXPECT_TRUE(waiting.wasCancelled());
    EXPECT_TRUE(sleeping.isDone());
    never.resolve(1);  // no one is waiting any more: harmless
}

TEST(Task, RunSyncFailsLoudlyWhenTheTaskCanNeverEnd) {
    rt::ManualExecutor ex;
    rt::Completion<int> never;
    auto waitForIt = [](rt::Completion<int> c) -> rt::Task<int> { co_return co_await c; };
    EXPECT_THROW(rt::runSync(ex, waitForIt(never)), std::runtime_error);
}

TEST(Task, NestedSpawnsInterleaveOnlyAtSuspensionPoints) {
    rt::ManualExecutor ex;
    rt::ExecutorScope scope(ex);
    std::vector<std::string> log;
    auto worker = [&](std::string name, int steps) -> rt::Task<void> {
        for (int i = 0; i < steps; ++i) {
            log.push_back(name + std::to_string(i));
            co_await rt::yield();
        }
    };
    auto parent = [&]() -> rt::Task<void> {
        rt::spawn(worker("b", 2));
        co_await worker("a", 3);
    };
    rt::runSync(ex, parent());
    EXPECT_EQ(log, (std::vector<std::string>{"a0", "b0", "a1", "b1", "a2"}));
}

TEST(TaskStack, AMillionChildrenThatFinishAtOnceDoNotGrowTheStack) {
    rt::ManualExecutor ex;
    auto loop = []() -> rt::Task<long> {
        long sum = 0;
        for (int i = 0; i < 1'000'000; ++i) sum += co_await answer();
        co_return sum;
    };
    EXPECT_EQ(rt::runSync(ex, loop()), 42'000'000L);
}

TEST(TaskMisuse, AwaitingATaskTwiceIsRefused) {
    rt::ManualExecutor ex;
    auto twice = []() -> rt::Task<int> {
        auto t = answer();
        int a = co_await t;
        int b = co_await t;
        co_return a + b;
    };
    EXPECT_THROW(rt::runSync(ex, twice()), std::logic_error);
}

TEST(TaskHandleCallbacks, RunOutsideTheTaskThatEnded) {
    rt::ManualExecutor ex;
    auto token = std::make_shared<int>(0);
    auto handle = rt::spawn(ex, sleepHolding(token));
    std::vector<bool> seen;
    // The frame is gone by then: asking about "the current task" must not reach into it.
    handle.whenDone([&] { seen.push_back(rt::isCancelled()); });
    ex.runUntilIdle();
    handle.cancel();
    ex.runUntilIdle();
    EXPECT_EQ(seen, std::vector<bool>{false});
    EXPECT_TRUE(handle.wasCancelled());
}

TEST(TaskExecutor, CodeInsideATaskSpawnsAndTimesOnThatTasksExecutorWithoutOneInstalled) {
    rt::ManualExecutor ex;  // deliberately not installed
    std::vector<std::string> log;
    auto inner = [&]() -> rt::Task<void> {
        co_await rt::sleep(1s);
        log.push_back("inner");
    };
    auto outer = [&]() -> rt::Task<void> {
        rt::spawn(inner());
        log.push_back(&rt::currentExecutor() == &ex ? "same executor" : "other executor");
        co_return;
    };
    rt::spawn(ex, outer());
    EXPECT_FALSE(rt::hasCurrentExecutor());
    ex.advanceUntilIdle();
    EXPECT_EQ(log, (std::vector<std::string>{"same executor", "inner"}));
}
