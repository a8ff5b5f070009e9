#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

// Observation: values whose readers are told when they change. Two ways to listen:
//  - a subscription to an object's every change (subscribe), for code that simply follows an object;
//  - dependency tracking per read, for code that re-evaluates itself (a view's body): while a Dependent is being
//    evaluated inside a Tracking scope, every Source it reads (a Published value, a stored setting) remembers it,
//    and a change of that Source alone tells it, and only it, to evaluate again.
// Main thread only, like everything that reads them.
namespace observation {

class Dependent;
struct Link;

// Something that can be read and can change.
class Source {
public:
    Source() = default;
    ~Source();
    Source(const Source&) = delete;
    Source& operator=(const Source&) = delete;

    // Remembers that the dependent being evaluated now (if any) read this.
    void recordRead() const;
    // Tells every dependent that read this since its last evaluation.
    void changed();
    bool hasDependents() const { return head_ != nullptr; }

private:
    friend class Dependent;
    mutable Link* head_ = nullptr;
};

// Something evaluated from sources, to be evaluated again when one of them changes.
class Dependent {
public:
    Dependent() = default;
    virtual ~Dependent();
    Dependent(const Dependent&) = delete;
    Dependent& operator=(const Dependent&) = delete;

    // Forgets every source read so far (before evaluating afresh).
    void clearDependencies();
    std::size_t dependencyCount() const;

protected:
    // A source read since the last clearDependencies() changed. Called during the change: only take note.
    virtual void dependencyChanged() = 0;

private:
    friend class Source;
    Link* links_ = nullptr;
};

// While it lives, reads are remembered for `dependent` (null: for nobody, as outside any evaluation).
class Tracking {
public:
    explicit Tracking(Dependent* dependent);
    ~Tracking();
    Tracking(const Tracking&) = delete;
    Tracking& operator=(const Tracking&) = delete;

private:
    Dependent* previous_;
};

// Whether a read now would be remembered: readers that must look a source up first may skip it otherwise.
bool isTracking();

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

template <class T>
class Published;

// An object whose published values others read (views, the store's own operations). Each value tracks its
// readers; any change also tells the object's subscribers.
class ObservableObject {
public:
    ObservableObject();
    virtual ~ObservableObject();
    ObservableObject(const ObservableObject&) = delete;
    ObservableObject& operator=(const ObservableObject&) = delete;

    Subscription subscribe(std::function<void()> listener) const;
    // Announces a change the object made outside its published values: every reader of any of its values and
    // every subscriber is told.
    void publishChange() const;
    // Whether it announced a change since it was made (through a value or publishChange): one that never did is
    // what a new object made alike would be.
    bool hasChanged() const { return changed_; }

private:
    template <class T>
    friend class Published;
    // A published value changed (its own readers already told): tells the subscribers.
    void notifySubscribers() const;
    void addValue(Source* source) const { values_.push_back(source); }
    void removeValue(Source* source) const;

    struct Listeners;
    std::shared_ptr<Listeners> listeners_;
    mutable std::vector<Source*> values_;
    mutable bool changed_ = false;
};

// A value owned by an observable object (a screen's state or a store's field). Reading it inside a Tracking
// scope makes the reader depend on it; setting a different value tells its readers and the owner's subscribers.
template <class T>
class Published {
public:
    explicit Published(const ObservableObject* owner, T initial = T{}) : owner_(owner), value_(std::move(initial)) {
        owner_->addValue(&source_);
    }
    ~Published() { owner_->removeValue(&source_); }
    Published(const Published&) = delete;
    Published& operator=(const Published&) = delete;

    const T& get() const {
        source_.recordRead();
        return value_;
    }
    const T& operator()() const { return get(); }
    operator const T&() const { return get(); }
    const T* operator->() const { return &get(); }

    void set(T v) {
        if constexpr (std::equality_comparable<T>) {
            if (v == value_) return;
        }
        value_ = std::move(v);
        announce();
    }
    Published& operator=(T v) {
        set(std::move(v));
        return *this;
    }
    // Changes the value in place and announces it.
    template <class F>
    void modify(F&& f) {
        f(value_);
        announce();
    }

private:
    void announce() {
        source_.changed();
        owner_->notifySubscribers();
    }

    const ObservableObject* owner_;
    Source source_;
    T value_;
};

// A published value that everyone reads and only its owner changes (the store's state: screens change it through
// the store's operations, so every rule of a change lives in one place). The writes of a Published are private
// here, and so is the way to it: code of the owner (its members, the classes nested in it) passes the value on as a
// Published, as to an overlap guard; nobody else can. Reads cost what a Published's read costs.
template <class T, class Owner>
class OwnedPublished : private Published<T> {
public:
    explicit OwnedPublished(const Owner* owner, T initial = T{}) : Published<T>(owner, std::move(initial)) {}

    using Published<T>::get;
    using Published<T>::operator();
    using Published<T>::operator const T&;
    using Published<T>::operator->;

private:
    friend Owner;
    using Published<T>::set;
    using Published<T>::modify;
    OwnedPublished& operator=(T v) {
        set(std::move(v));
        return *this;
    }
};

}  // namespace observation
