#pragma once

#include <concepts>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

// Observation: objects whose published values others read, and the notices they send when one changes. The
// store keeps its state in them and the view layer rebuilds the views that read them.
namespace observation {

// Keeps a listener registered for as long as it lives.
class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
    Subscription(Subscription&& o) noexcept : cancel_(std::exchange(o.cancel_, nullptr)) {}
    Subscription& operator=(Subscription&& o) noexcept {
        if (this != &o) {
            reset();
            cancel_ = std::exchange(o.cancel_, nullptr);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { reset(); }
    void reset() {
        if (cancel_) std::exchange(cancel_, nullptr)();
    }

private:
    std::function<void()> cancel_;
};

// An object whose published values others read (views, the store's own operations); any change tells every
// subscriber (the view tree rebuilds its readers on the next turn).
class ObservableObject {
public:
    ObservableObject();
    virtual ~ObservableObject();
    ObservableObject(const ObservableObject&) = delete;
    ObservableObject& operator=(const ObservableObject&) = delete;

    Subscription subscribe(std::function<void()> listener) const;
    // Announces a change to every subscriber.
    void publishChange() const;

private:
    struct Listeners;
    std::shared_ptr<Listeners> listeners_;
};

// A value owned by an observable object (a screen's state or a store's field); setting a different value
// announces a change.
template <class T>
class Published {
public:
    explicit Published(const ObservableObject* owner, T initial = T{}) : owner_(owner), value_(std::move(initial)) {}
    Published(const Published&) = delete;
    Published& operator=(const Published&) = delete;

    const T& get() const { return value_; }
    const T& operator()() const { return value_; }
    operator const T&() const { return value_; }
    const T* operator->() const { return &value_; }

    void set(T v) {
        if constexpr (std::equality_comparable<T>) {
            if (v == value_) return;
        }
        value_ = std::move(v);
        owner_->publishChange();
    }
    Published& operator=(T v) {
        set(std::move(v));
        return *this;
    }
    // Changes the value in place and announces it.
    template <class F>
    void modify(F&& f) {
        f(value_);
        owner_->publishChange();
    }

private:
    const ObservableObject* owner_;
    T value_;
};

}  // namespace observation
