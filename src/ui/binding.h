#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "platform/observation/observable.h"

namespace ui {

// The observation primitives live below the view layer (the store uses them too); screens keep their state in
// them and the view tree rebuilds what reads them, so they are part of the views' vocabulary.
using observation::ObservableObject;
using observation::Published;
using observation::Subscription;

// Two-way access to a value someone else owns.
template <class T>
struct Binding {
    std::function<T()> get;
    std::function<void(T)> set;

    explicit operator bool() const { return bool(get); }
    T operator()() const { return get(); }

    static Binding constant(T v) {
        return {[v] { return v; }, [](T) {}};
    }
    static Binding of(Published<T>& p) {
        return {[&p] { return p.get(); }, [&p](T v) { p.set(std::move(v)); }};
    }
    // A binding over a plain variable that lives in a shared box (handy in tests and previews).
    static Binding box(std::shared_ptr<T> cell) {
        return {[cell] { return *cell; }, [cell](T v) { *cell = std::move(v); }};
    }
};

template <class T>
Binding<T> bind(Published<T>& p) { return Binding<T>::of(p); }

// A binding over a value only its owner changes: it reads the value and hands every write to `write`, one of the
// owner's operations.
template <class T, class Owner, class Write>
Binding<T> bind(const observation::OwnedPublished<T, Owner>& value, Write write) {
    return {[&value] { return value.get(); }, std::function<void(T)>(std::move(write))};
}

// A Boolean view of "this optional holds `value`"; writing false clears it only when it still holds `value`.
template <class T>
Binding<bool> equals(Binding<std::optional<T>> b, T value) {
    return {[b, value] { return b.get() == value; },
            [b, value](bool on) {
                if (on) b.set(value);
                else if (b.get() == value) b.set(std::nullopt);
            }};
}

// A Boolean view of "this optional is present"; writing false clears it.
template <class T>
Binding<bool> isPresent(Binding<std::optional<T>> b) {
    return {[b] { return b.get().has_value(); },
            [b](bool on) {
                if (!on) b.set(std::nullopt);
            }};
}

}  // namespace ui
