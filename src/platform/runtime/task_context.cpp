#include "platform/runtime/task_context.h"

#include <QtGlobal>

#include "platform/runtime/cancelled.h"
#include "platform/runtime/executor.h"

namespace rt::detail {

namespace {
thread_local PromiseBase* tCurrent = nullptr;
}

PromiseBase* currentTask() noexcept { return tCurrent; }
void setCurrentTask(PromiseBase* task) noexcept { tCurrent = task; }

void resumeTask(std::coroutine_handle<> h) {
    PromiseBase* saved = tCurrent;
    h.resume();
    tCurrent = saved;
}

void PromiseBase::requestCancel() {
    cancelRequested = true;
    PromiseBase* leaf = this;
    while (leaf->child) leaf = leaf->child;
    if (leaf->cancelHook) {
        auto hook = std::move(leaf->cancelHook);
        leaf->cancelHook = nullptr;
        hook();
    }
}

Executor& PromiseBase::exec() const { return executor ? *executor : currentExecutor(); }

void ResumeSlot::resumeNow() {
    if (!armed) return;
    armed = false;
    resumeTask(handle);
}

void ResumeSlot::resumeLater(const std::shared_ptr<ResumeSlot>& slot, Executor& executor) {
    if (!slot->armed) return;
    executor.post([slot] { slot->resumeNow(); });
}

void DetachedState::finish() {
    done = true;
    auto callbacks = std::move(whenDone);
    whenDone.clear();
    for (auto& fn : callbacks) fn();
}

void finishDetached(std::coroutine_handle<> h, PromiseBase& promise) noexcept {
    std::shared_ptr<DetachedState> state = std::move(promise.detached);
    if (promise.exception) {
        try {
            std::rethrow_exception(promise.exception);
        } catch (const Cancelled&) {
            state->cancelled = true;
        } catch (const std::exception& e) {
            state->error = promise.exception;
            qWarning("task ended with an exception: %s", e.what());
        } catch (...) {
            state->error = promise.exception;
            qWarning("task ended with an exception");
        }
    }
    state->root = nullptr;
    state->frame = {};
    setCurrentTask(nullptr);  // the callbacks below run after the frame is gone
    h.destroy();
    if (state->executor) state->executor->releaseTask(state.get());
    try {
        state->finish();
    } catch (...) {
        qWarning("a task's completion callback threw; ignored");
    }
}

}  // namespace rt::detail
