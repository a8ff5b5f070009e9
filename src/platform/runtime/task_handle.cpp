#include "platform/runtime/task_handle.h"

namespace rt {

void TaskHandle::cancel() {
    if (!state_ || state_->done || !state_->root) return;
    state_->root->requestCancel();
}

bool TaskHandle::isDone() const { return state_ && state_->done; }
bool TaskHandle::wasCancelled() const { return state_ && state_->cancelled; }
std::exception_ptr TaskHandle::error() const { return state_ ? state_->error : nullptr; }

void TaskHandle::whenDone(std::function<void()> fn) const {
    if (!state_ || state_->done) {
        fn();
        return;
    }
    state_->whenDone.push_back(std::move(fn));
}

TaskHandle spawn(Executor& executor, Task<void> task) {
    auto h = task.release();
    auto state = std::make_shared<detail::DetachedState>();
    state->executor = &executor;
    if (!h) {
        state->finish();
        return TaskHandle(state);
    }
    auto& promise = h.promise();
    promise.executor = &executor;
    promise.detached = state;
    state->root = &promise;
    state->frame = h;
    executor.adoptTask(state);
    executor.post([state] {
        if (state->done || !state->root) return;
        if (state->root->cancelRequested) {
            // Cancelled before it started: the body never runs.
            auto frame = state->frame;
            state->root = nullptr;
            state->frame = {};
            state->cancelled = true;
            frame.destroy();
            state->executor->releaseTask(state.get());
            state->finish();
            return;
        }
        detail::resumeTask(state->frame);
    });
    return TaskHandle(std::move(state));
}

TaskHandle spawn(Task<void> task) { return spawn(currentExecutor(), std::move(task)); }

}  // namespace rt
