#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>

#include "platform/runtime/clock.h"
#include "platform/runtime/instant.h"

namespace rt {

namespace detail {
struct DetachedState;
}

struct TimerId {
    std::uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
    bool operator==(const TimerId&) const = default;
};

// Main-thread executor: runs posted work and timers, one item at a time. Main-thread only; no locks.
class Executor : public Clock {
public:
    Executor() = default;
    Executor(const Executor&) = delete;
    Executor& operator=(const Executor&) = delete;
    ~Executor() override;

    Instant now() const override = 0;                               // this executor's continuous clock
    virtual void post(std::function<void()> fn) = 0;                // runs on a later turn, in posting order
    virtual TimerId scheduleAt(Instant at, std::function<void()> fn) = 0;
    virtual void cancelTimer(TimerId id) = 0;                       // no-op for a fired or unknown id

    TimerId scheduleAfter(Duration d, std::function<void()> fn) { return scheduleAt(now() + d, std::move(fn)); }

    // Detached tasks belong to their executor: whatever is still suspended when it goes away is destroyed then.
    void adoptTask(std::shared_ptr<detail::DetachedState> task);
    void releaseTask(detail::DetachedState* task);
    std::size_t liveTaskCount() const { return tasks_.size(); }

protected:
    // Derived destructors call this first, while their timers and queues still work.
    void destroyTasks();

private:
    std::unordered_map<detail::DetachedState*, std::shared_ptr<detail::DetachedState>> tasks_;
};

// Inside a task, the executor it runs on; elsewhere the one installed for this thread. Throws std::logic_error
// when there is none.
Executor& currentExecutor();
bool hasCurrentExecutor();

// Installs an executor for this thread for its lifetime and restores the previous one afterwards.
class ExecutorScope {
public:
    explicit ExecutorScope(Executor& executor);
    ~ExecutorScope();
    ExecutorScope(const ExecutorScope&) = delete;
    ExecutorScope& operator=(const ExecutorScope&) = delete;

private:
    Executor* previous_;
};

}  // namespace rt
