#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <utility>

#include "ui/binding.h"
#include "ui/environment.h"
#include "ui/view.h"

namespace ui {

class ViewTree;

// A screen or any piece that keeps its own state: created once when it first appears in the tree (state is
// seeded then), kept while a view of the same type and key stays in the same place, and rebuilt by calling
// body() whenever its published state, or anything in the environment, changes.
class Component : public ObservableObject {
public:
    virtual View body() = 0;

    // The environment this component sits in, valid during body() and in actions run from its views.
    const EnvironmentValues& environment() const { return *environment_; }
    // Throws std::logic_error when no object of that type was handed down: a wiring mistake, never a state.
    template <class T>
    T& environmentObject() const {
        T* object = environment_->object<T>();
        if (!object) throw std::logic_error(std::string("no environment object of type ") + typeid(T).name());
        return *object;
    }
    DismissAction dismiss() const { return environment_->dismiss; }

private:
    friend class ViewTree;
    std::shared_ptr<const EnvironmentValues> environment_ = std::make_shared<EnvironmentValues>();
};

View componentView(std::type_index type, std::function<std::shared_ptr<Component>()> make,
                   std::function<void(Component&)> refresh, QString key);

namespace detail {
// Hands a kept instance the arguments of this rebuild, when it takes them (a member update(args...)): its
// inputs follow its parent while its state stays.
template <class T, class... Args>
std::function<void(Component&)> refresher(const Args&... args) {
    if constexpr (requires(T& t) { t.update(args...); })
        return [args...](Component& c) { static_cast<T&>(c).update(args...); };
    else
        return {};
}
}  // namespace detail

// Places a component of type T. A new instance is made from `args` when none of that type is in this place;
// a kept one is given `args` through its update(args...) when it has one, and otherwise keeps those it was
// made with.
template <class T, class... Args>
View Screen(Args... args) {
    return componentView(std::type_index(typeid(T)),
                         [args...]() -> std::shared_ptr<Component> { return std::make_shared<T>(args...); },
                         detail::refresher<T>(args...), {});
}
// Like Screen, but a different key replaces the instance (fresh state).
template <class T, class... Args>
View KeyedScreen(QString key, Args... args) {
    return componentView(std::type_index(typeid(T)),
                         [args...]() -> std::shared_ptr<Component> { return std::make_shared<T>(args...); },
                         detail::refresher<T>(args...), std::move(key));
}

}  // namespace ui
