#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/runtime/completion.h"
#include "platform/runtime/manual_executor.h"
#include "platform/runtime/task.h"

using namespace std::chrono_literals;

namespace {

struct CompletionTest : ::testing::Test {
    rt::ManualExecutor ex;
    rt::ExecutorScope scope{ex};
    std::vector<std::string> log;

    rt::Task<void> awaitAndLog(rt::Completion<std::string> c) {
        try {
            log.push_back("got " + co_await c);
        } catch (const rt::Cancelled&) {
            log.push_back("cancelled");
            throw;
        } catch (const std::exception& e) {
            log.push_back(std::string("failed ") + e.what());
        }
    }
};

}  // namespace

TEST_F(CompletionTest, ResolveResumesTheTaskOnALaterTurnNotInline) {
    rt::Completion<std::string> c;
    auto handle = rt::spawn(awaitAndLog(c));
    ex.runUntilIdle();
    c.resolve("menu");
    EXPECT_TRUE(log.empty());  // not inside the callback
    c.resolve("ignored");      // first result wins
    c.fail(std::make_exception_ptr(std::runtime_error("ignored")));
    ex.runUntilIdle();
    EXPECT_EQ(log, std::vector<std::string>{"got menu"});
    EXPECT_TRUE(handle.isDone());
}

TEST_F(CompletionTest, ResultsSettledBeforeTheAwaitAreTakenAtOnce) {
    rt::Completion<std::string> ok, bad;
    ok.resolve("early");
    bad.fail(std::make_exception_ptr(std::runtime_error("offline")));
    rt::spawn(awaitAndLog(ok));
    rt::spawn(awaitAndLog(bad));
    ex.runUntilIdle();
    EXPECT_EQ(log, (std::vector<std::string>{"got early", "failed offline"}));
}

TEST_F(CompletionTest, CancelWhileSuspendedRunsOnCancelOnceAndThrowsCancelled) {
    rt::Completion<std::string> c;
    int aborts = 0;
    // Like aborting a network reply: the abort reports back synchronously with its own failure.
    c.onCancel([&] {
        ++aborts;
        c.fail(std::make_exception_ptr(std::runtime_error("operation canceled")));
    });
    auto handle = rt::spawn(awaitAndLog(c));
    ex.runUntilIdle();
    handle.cancel();
    EXPECT_EQ(aborts, 1);
    handle.cancel();
    c.resolve("too late");
    ex.runUntilIdle();
    EXPECT_EQ(aborts, 1);
    EXPECT_EQ(log, std::vector<std::string>{"cancelled"});  // never the transport's own failure
    EXPECT_TRUE(handle.wasCancelled());
}

TEST_F(CompletionTest, CancelAfterTheResultArrivedButBeforeResumingStillCancelsWithoutOnCancel) {
    rt::Completion<std::string> c;
    int aborts = 0;
    c.onCancel([&] { ++aborts; });
    auto handle = rt::spawn(awaitAndLog(c));
    ex.runUntilIdle();
    c.resolve("arrived");
    handle.cancel();
    ex.runUntilIdle();
    EXPECT_EQ(aborts, 0);  // nothing left to abort
    EXPECT_EQ(log, std::vector<std::string>{"cancelled"});
}

TEST_F(CompletionTest, AwaitInAnAlreadyCancelledTaskAbortsAndThrowsWithoutSuspending) {
    rt::Completion<std::string> c;
    int aborts = 0;
    c.onCancel([&] { ++aborts; });
    auto task = [&](rt::TaskHandle* self) -> rt::Task<void> {
        self->cancel();
        co_await awaitAndLog(c);
    };
    rt::TaskHandle handle;
    handle = rt::spawn(task(&handle));
    ex.runUntilIdle();
    EXPECT_EQ(aborts, 1);
    EXPECT_EQ(log, std::vector<std::string>{"cancelled"});
    EXPECT_TRUE(handle.wasCancelled());
}

TEST_F(CompletionTest, VoidCompletionAndOnCancelRegisteredLate) {
    rt::Completion<> done;
    auto task = [&]() -> rt::Task<void> {
        co_await done.wait();
        log.push_back("done");
    };
    rt::spawn(task());
    ex.runUntilIdle();
    done.resolve();
    ex.runUntilIdle();
    EXPECT_EQ(log, std::vector<std::string>{"done"});

    // A hook set after the cancellation was seen still runs, once.
    rt::Completion<> pending;
    auto waiter = [&]() -> rt::Task<void> { co_await pending; };
    auto handle = rt::spawn(waiter());
    ex.runUntilIdle();
    handle.cancel();
    int aborts = 0;
    pending.onCancel([&] { ++aborts; });
    pending.onCancel([&] { ++aborts; });
    EXPECT_EQ(aborts, 1);
    ex.runUntilIdle();
    EXPECT_TRUE(handle.wasCancelled());
}

TEST_F(CompletionTest, DestroyedWaiterIsNotResumedLater) {
    rt::Completion<std::string> c;
    {
        rt::ManualExecutor other;
        rt::spawn(other, awaitAndLog(c));
        other.runUntilIdle();
    }  // the frame goes with its executor
    c.resolve("after");
    ex.runUntilIdle();
    EXPECT_TRUE(log.empty());
}

TEST_F(CompletionTest, ASecondWaiterIsRefusedAndTheFirstStillGetsTheResult) {
    rt::Completion<std::string> c;
    rt::spawn(awaitAndLog(c));
    ex.runUntilIdle();
    auto second = rt::spawn(awaitAndLog(c));
    ex.runUntilIdle();
    EXPECT_TRUE(second.isDone());
    c.resolve("first");
    ex.runUntilIdle();
    EXPECT_EQ(log, (std::vector<std::string>{"failed a Completion is awaited by one task at a time", "got first"}));
}
