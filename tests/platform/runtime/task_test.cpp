#include <gtest/gtest.h>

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

rt::Task<void> failWith(std::string message) {
    co_await rt::yield();
    throw std::runtime_error(message);
}

}  // namespace

TEST(Task, ReturnsValuesThroughAwaitingTasks) {
    rt::ManualExecutor ex;
    EXPECT_EQ(rt::runSync(ex, addOne(addOne(answer()))), 44);
    EXPECT_TRUE(ex.isIdle());
}

TEST(Task, ExceptionPropagatesToTheAwaiter) {
    rt::ManualExecutor ex;
    auto outer = [](std::vector<std::string>& log) -> rt::Task<void> {
        try {
            co_await failWith("boom");
            log.push_back("not reached");
        } catch (const std::runtime_error& e) {
            log.push_back(e.what());
        }
    };
    std::vector<std::string> log;
    rt::runSync(ex, outer(log));
    EXPECT_EQ(log, std::vector<std::string>{"boom"});
    EXPECT_THROW(rt::runSync(ex, failWith("again")), std::runtime_error);
}
