#pragma once
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <variant>

#include "platform/runtime/cancelled.h"
#include "platform/runtime/executor.h"
#include "platform/runtime/task_context.h"

namespace rt {

// Bridges a callback (a Qt signal, a D-Bus reply) to a suspended task. Copies share one state; the first resolve
// or fail wins and later ones are ignored. The awaiting task resumes on a later executor turn, never inside the
// callback. One task awaits it at a time, and awaiting consumes the value.
template <class T = void>
class Completion {
public:
    using Stored = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

private:
    // Declared before the awaiter that names it: clang refuses a member type used above its declaration.
    struct State {
        std::optional<Stored> value;
        std::exception_ptr error;
        bool settled = false;
        bool cancelled = false;
        bool cancelHookRan = false;
        std::function<void()> onCancel;
        std::shared_ptr<detail::ResumeSlot> waiter;
        Executor* executor = nullptr;

        void runCancelHook() {
            cancelled = true;
            if (cancelHookRan) return;
            if (!onCancel) return;
            cancelHookRan = true;
            auto f = std::move(onCancel);
            onCancel = nullptr;
            f();
        }
    };

public:
    Completion() : s_(std::make_shared<State>()) {}

    void resolve(Stored value)
        requires(!std::is_void_v<T>)
    {
        if (s_->settled) return;
        s_->value.emplace(std::move(value));
        settle();
    }
    void resolve()
        requires(std::is_void_v<T>)
    {
        if (s_->settled) return;
        s_->value.emplace();
        settle();
    }
    void fail(std::exception_ptr error) {
        if (s_->settled) return;
        s_->error = std::move(error);
        settle();
    }
    bool isSettled() const { return s_->settled; }

    // Called once if the awaiting task is cancelled while suspended here (e.g. to abort a network reply); the
    // await then throws Cancelled whatever the callback reports afterwards.
    void onCancel(std::function<void()> f) {
        if (s_->cancelled && !s_->cancelHookRan) {
            s_->cancelHookRan = true;
            if (f) f();
            return;
        }
        s_->onCancel = std::move(f);
    }

    struct Awaiter {
        std::shared_ptr<typename Completion::State> s;
        std::shared_ptr<detail::ResumeSlot> slot;

        explicit Awaiter(std::shared_ptr<typename Completion::State> state) : s(std::move(state)) {}
        Awaiter(Awaiter&& other) noexcept : s(std::move(other.s)), slot(std::move(other.slot)) {}
        Awaiter& operator=(Awaiter&&) = delete;
        ~Awaiter() {
            if (slot) slot->armed = false;
            if (s && s->waiter == slot) s->waiter.reset();
        }

        bool await_ready() const noexcept { return s->settled; }
        template <class P>
        bool await_suspend(std::coroutine_handle<P> h) {
            detail::PromiseBase& task = h.promise();
            if (task.cancelled()) return false;
            if (s->waiter) throw std::logic_error("a Completion is awaited by one task at a time");
            Executor* executor = &task.exec();
            s->executor = executor;
            slot = std::make_shared<detail::ResumeSlot>(h);
            s->waiter = slot;
            task.cancelHook = [state = s, slot = slot, executor] {
                if (!state->settled) state->runCancelHook();
                detail::ResumeSlot::resumeLater(slot, *executor);
            };
            return true;
        }
        T await_resume() {
            slot.reset();
            s->waiter.reset();
            if (auto* task = detail::currentTask()) {
                task->cancelHook = nullptr;
                if (task->cancelled()) {
                    if (!s->settled) s->runCancelHook();
                    throw Cancelled{};
                }
            }
            if (s->error) std::rethrow_exception(s->error);
            if constexpr (!std::is_void_v<T>) return std::move(*s->value);
        }
    };

    Awaiter operator co_await() const { return Awaiter(s_); }
    Awaiter wait() const { return Awaiter(s_); }

private:
    void settle() {
        s_->settled = true;
        if (s_->waiter && s_->executor) detail::ResumeSlot::resumeLater(s_->waiter, *s_->executor);
    }

    std::shared_ptr<State> s_;
};

}  // namespace rt
