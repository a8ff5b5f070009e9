#pragma once
#include <coroutine>
#include <exception>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "platform/runtime/cancelled.h"
#include "platform/runtime/task_context.h"

namespace rt {

template <class T = void>
class Task;

namespace detail {

template <class T>
struct PromiseResult : PromiseBase {
    std::optional<T> value;
    template <class U = T>
        requires std::is_convertible_v<U&&, T>
    void return_value(U&& v) {
        value.emplace(std::forward<U>(v));
    }
};

template <>
struct PromiseResult<void> : PromiseBase {
    void return_void() noexcept {}
};

struct InitialAwaiter {
    PromiseBase* self;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<>) const noexcept {}
    void await_resume() const noexcept { setCurrentTask(self); }
};

struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    template <class P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> h) noexcept {
        PromiseBase& p = h.promise();
        if (p.startingInline) return std::noop_coroutine();  // the awaiter's await_suspend continues the parent
        if (p.continuation) return p.continuation;
        if (p.detached) finishDetached(h, p);  // destroys the frame
        return std::noop_coroutine();
    }
    void await_resume() const noexcept {}
};

template <class A>
decltype(auto) getAwaiter(A&& a) {
    if constexpr (requires { std::forward<A>(a).operator co_await(); })
        return std::forward<A>(a).operator co_await();
    else
        return std::forward<A>(a);
}

// Every co_await inside a task passes through this, so the running task is known again when it resumes.
template <class Aw>
struct TaskAwait {
    PromiseBase* self;
    Aw inner;
    bool await_ready() { return inner.await_ready(); }
    template <class H>
    auto await_suspend(H h) {
        return inner.await_suspend(h);
    }
    decltype(auto) await_resume() {
        setCurrentTask(self);
        return inner.await_resume();
    }
};

}  // namespace detail

// A lazy coroutine: nothing runs until it is awaited (as a child of the awaiting task, sharing its cancellation)
// or spawned. Exceptions, Cancelled included, reach the awaiter. Destroying an unstarted Task frees its frame.
template <class T>
class [[nodiscard]] Task {
public:
    struct promise_type : detail::PromiseResult<T> {
        Task get_return_object() noexcept { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
        detail::InitialAwaiter initial_suspend() noexcept { return {this}; }
        detail::FinalAwaiter final_suspend() noexcept { return {}; }
        void unhandled_exception() noexcept { this->exception = std::current_exception(); }

        template <class A>
        auto await_transform(A&& a) {
            using R = decltype(detail::getAwaiter(std::forward<A>(a)));
            using Aw = std::conditional_t<std::is_lvalue_reference_v<R>, R, std::remove_cvref_t<R>>;
            return detail::TaskAwait<Aw>{this, detail::getAwaiter(std::forward<A>(a))};
        }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    Task(Task&& other) noexcept : h_(std::exchange(other.h_, {})) {}
    Task& operator=(Task&& other) noexcept {
        if (this != &other) {
            if (h_) h_.destroy();
            h_ = std::exchange(other.h_, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() {
        if (h_) h_.destroy();
    }

    bool valid() const noexcept { return static_cast<bool>(h_); }
    Handle release() noexcept { return std::exchange(h_, {}); }

    struct Awaiter {
        Handle child;
        bool await_ready() const {
            if (!child) throw std::logic_error("awaiting an empty Task");
            if (child.done()) throw std::logic_error("awaiting a Task that has already run");
            return false;
        }
        // The child starts inline. If it ends without suspending, the parent goes on from here, so a loop over
        // children that finish at once needs no stack per child (tail calls are not guaranteed without
        // optimisation). Otherwise the child's end resumes the parent.
        template <class P>
        bool await_suspend(std::coroutine_handle<P> parent) {
            detail::PromiseBase& p = parent.promise();
            promise_type& c = child.promise();
            c.continuation = parent;
            c.parent = &p;
            c.executor = p.executor;
            c.startingInline = true;
            p.child = &c;
            child.resume();
            c.startingInline = false;
            return !child.done();
        }
        T await_resume() {
            promise_type& c = child.promise();
            if (c.parent) c.parent->child = nullptr;
            if (c.exception) std::rethrow_exception(c.exception);
            if constexpr (!std::is_void_v<T>) return std::move(*c.value);
        }
    };
    // A Task runs once: awaiting it consumes its result.
    Awaiter operator co_await() && noexcept { return Awaiter{h_}; }
    Awaiter operator co_await() & noexcept { return Awaiter{h_}; }

private:
    explicit Task(Handle h) noexcept : h_(h) {}
    Handle h_;
};

}  // namespace rt

// The task API in one include.
#include "platform/runtime/cancellation.h"
#include "platform/runtime/sleep.h"
#include "platform/runtime/task_handle.h"
