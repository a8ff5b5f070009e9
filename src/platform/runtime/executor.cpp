#include "platform/runtime/executor.h"

#include <stdexcept>

#include "platform/runtime/task_context.h"

namespace rt {

namespace {
thread_local Executor* tInstalled = nullptr;
}

Executor::~Executor() = default;

void Executor::adoptTask(std::shared_ptr<detail::DetachedState> task) {
    auto* key = task.get();
    tasks_.emplace(key, std::move(task));
}

void Executor::releaseTask(detail::DetachedState* task) { tasks_.erase(task); }

void Executor::destroyTasks() {
    // Destroying a frame may end others (its awaited children go with it) or, rarely, spawn more: loop until empty.
    while (!tasks_.empty()) {
        auto it = tasks_.begin();
        std::shared_ptr<detail::DetachedState> task = std::move(it->second);
        tasks_.erase(it);
        if (task->done) continue;
        auto frame = task->frame;
        task->root = nullptr;
        task->frame = {};
        task->cancelled = true;
        if (frame) frame.destroy();
        task->finish();
    }
}

Executor& currentExecutor() {
    // Inside a task, its own executor: code it calls may spawn or start timers without any executor installed.
    if (auto* task = detail::currentTask(); task && task->executor) return *task->executor;
    if (!tInstalled) throw std::logic_error("no executor installed on this thread");
    return *tInstalled;
}

bool hasCurrentExecutor() {
    auto* task = detail::currentTask();
    return tInstalled != nullptr || (task && task->executor);
}

ExecutorScope::ExecutorScope(Executor& executor) : previous_(tInstalled) { tInstalled = &executor; }

ExecutorScope::~ExecutorScope() { tInstalled = previous_; }

}  // namespace rt
