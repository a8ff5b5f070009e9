#pragma once
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

namespace rt {

class Executor;

namespace detail {

struct DetachedState;

// What every task frame carries besides its result: its place in the tree of awaiting tasks, its executor,
// and the hook that wakes its current suspension point when it is cancelled.
struct PromiseBase {
    PromiseBase* parent = nullptr;   // the task awaiting this one, while it does
    PromiseBase* child = nullptr;    // the task this one awaits, while it does
    Executor* executor = nullptr;    // set on the root when spawned, inherited by children
    bool cancelRequested = false;
    bool startingInline = false;     // being run from its awaiter's await_suspend
    std::function<void()> cancelHook;  // set by the suspension point this task is waiting at, if it can wake early
    std::coroutine_handle<> continuation;
    std::exception_ptr exception;
    std::shared_ptr<DetachedState> detached;  // only on a spawned root

    bool cancelled() const {
        for (auto* p = this; p; p = p->parent)
            if (p->cancelRequested) return true;
        return false;
    }
    // Marks this task cancelled and wakes the innermost task it is waiting on.
    void requestCancel();
    Executor& exec() const;
};

// The task whose code is running right now (null outside tasks).
PromiseBase* currentTask() noexcept;
void setCurrentTask(PromiseBase* task) noexcept;

// Resumes a suspended task from outside any task (a timer, a posted turn) and restores the current task after.
void resumeTask(std::coroutine_handle<> h);

// A one-shot ticket to resume a suspended task. Several wake-ups may race (a result and a cancellation); only the
// first resumes, and a frame destroyed meanwhile disarms it.
struct ResumeSlot {
    explicit ResumeSlot(std::coroutine_handle<> h) : handle(h) {}
    std::coroutine_handle<> handle;
    bool armed = true;

    void resumeNow();
    static void resumeLater(const std::shared_ptr<ResumeSlot>& slot, Executor& executor);
};

// A spawned task's record, shared by its frame, its executor and every TaskHandle.
struct DetachedState {
    PromiseBase* root = nullptr;          // null once the frame is gone
    std::coroutine_handle<> frame;
    Executor* executor = nullptr;
    bool done = false;
    bool cancelled = false;
    std::exception_ptr error;
    std::vector<std::function<void()>> whenDone;

    void finish();  // marks done and runs the whenDone callbacks
};

// Called from a spawned root's final suspension point: records the outcome and destroys the frame.
void finishDetached(std::coroutine_handle<> h, PromiseBase& promise) noexcept;

}  // namespace detail
}  // namespace rt
