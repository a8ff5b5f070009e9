#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/runtime/completion.h"
#include "platform/runtime/manual_executor.h"
#include "platform/runtime/qt_executor.h"
#include "platform/runtime/run_sync.h"
#include "platform/runtime/task.h"
#include "platform/runtime/timer.h"

using namespace std::chrono_literals;

namespace {

// Every behaviour holds with the boot-time timerfd and with the stepped Qt timers used where it is missing.
struct QtExecutorTest : ::testing::TestWithParam<rt::QtExecutor::Timers> {
    rt::QtExecutor ex{GetParam()};
    rt::ExecutorScope scope{ex};
};

}  // namespace

TEST_P(QtExecutorTest, ClockIsBootTime) {
    timespec ts{};
    ::clock_gettime(CLOCK_BOOTTIME, &ts);
    const rt::Instant boot{static_cast<std::int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec};
    EXPECT_LT(ex.now() - boot, 100ms);
    EXPECT_GE(ex.now() - boot, 0ns);
}

TEST_P(QtExecutorTest, ShortRealSleepEndsAtItsDeadlineAndPostedWorkKeepsOrder) {
    std::vector<int> order;
    for (int i = 0; i < 5; ++i) ex.post([&order, i] { order.push_back(i); });
    auto task = [&]() -> rt::Task<rt::Duration> {
        const rt::Instant start = rt::currentExecutor().now();
        co_await rt::sleep(30ms);
        co_return rt::currentExecutor().now() - start;
    };
    const rt::Duration slept = rt::runInEventLoop(task(), 5s);
    EXPECT_GE(slept, 30ms);
    EXPECT_LT(slept, 2s);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST_P(QtExecutorTest, CancellationWakesASleepInTheEventLoop) {
    std::vector<std::string> log;
    auto sleeper = [&]() -> rt::Task<void> {
        co_await rt::sleep(1h);
        log.push_back("woke");
    };
    auto handle = rt::spawn(sleeper());
    QTimer::singleShot(20, QCoreApplication::instance(), [&] { handle.cancel(); });
    const rt::Instant start = ex.now();
    auto waiter = [&]() -> rt::Task<void> {
        while (!handle.isDone()) co_await rt::sleep(5ms);
    };
    rt::runInEventLoop(waiter(), 5s);
    EXPECT_TRUE(handle.wasCancelled());
    EXPECT_TRUE(log.empty());
    EXPECT_LT(ex.now() - start, 2s);
}

TEST_P(QtExecutorTest, CompletionResolvedFromAQtCallback) {
    rt::Completion<int> reply;
    QTimer::singleShot(10, QCoreApplication::instance(), [reply]() mutable { reply.resolve(7); });
    auto task = [&]() -> rt::Task<int> { co_return co_await reply; };
    EXPECT_EQ(rt::runInEventLoop(task(), 5s), 7);
}

TEST_P(QtExecutorTest, TimersFireInDeadlineOrderAndCancelledOnesNever) {
    std::vector<std::string> log;
    ex.scheduleAfter(30ms, [&] { log.push_back("late"); });
    auto dropped = ex.scheduleAfter(10ms, [&] { log.push_back("dropped"); });
    ex.scheduleAfter(20ms, [&] { log.push_back("early"); });
    ex.cancelTimer(dropped);
    rt::Timer repeat(ex);
    int beats = 0;
    repeat.startRepeating(5ms, [&] {
        if (++beats == 3) repeat.stop();
    });
    rt::runInEventLoop(rt::sleep(60ms), 5s);
    EXPECT_EQ(log, (std::vector<std::string>{"early", "late"}));
    EXPECT_EQ(beats, 3);
}

TEST_P(QtExecutorTest, RunInEventLoopTimesOutByCancellingTheTask) {
    bool cleanedUp = false;
    auto stuck = [&]() -> rt::Task<void> {
        try {
            co_await rt::sleep(1h);
        } catch (const rt::Cancelled&) {
            cleanedUp = true;
            throw;
        }
    };
    EXPECT_THROW(rt::runInEventLoop(stuck(), 30ms), std::runtime_error);
    EXPECT_TRUE(cleanedUp);
    EXPECT_EQ(ex.liveTaskCount(), 0u);
}

TEST(QtExecutorLifetime, PendingWorkAndTasksGoWithTheExecutor) {
    auto token = std::make_shared<int>(0);
    {
        rt::QtExecutor ex;
        ex.post([token] { ++*token; });
        auto holder = [](std::shared_ptr<int> t) -> rt::Task<void> {
            co_await rt::sleep(1h);
            ++*t;
        };
        rt::spawn(ex, holder(token));
        EXPECT_EQ(token.use_count(), 3);
    }
    EXPECT_EQ(token.use_count(), 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(*token, 0);
}

TEST_P(QtExecutorTest, TimersStillFireInANestedEventLoopOpenedFromATimerCallback) {
    // Like a modal dialog opened by code that a sleep's timer resumed: the nested loop must keep running timers.
    std::string outcome;
    ex.scheduleAfter(5ms, [&] {
        try {
            rt::runInEventLoop(rt::sleep(10ms), 2s);
            outcome = "nested sleep ended";
        } catch (const std::exception& e) {
            outcome = e.what();
        }
    });
    rt::runInEventLoop(rt::sleep(30ms), 5s);
    EXPECT_EQ(outcome, "nested sleep ended");
}

INSTANTIATE_TEST_SUITE_P(TimerKinds, QtExecutorTest,
                         ::testing::Values(rt::QtExecutor::Timers::bootTimeFd, rt::QtExecutor::Timers::steppedQt),
                         [](const auto& info) {
                             return info.param == rt::QtExecutor::Timers::bootTimeFd ? "bootTimeFd" : "steppedQt";
                         });

TEST(RunInEventLoop, RefusesAnExecutorTheQtLoopDoesNotDrive) {
    rt::ManualExecutor manual;
    rt::ExecutorScope scope(manual);
    EXPECT_THROW(rt::runInEventLoop(rt::sleep(1ms), 1s), std::logic_error);
}
