#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <tuple>
#include <typeindex>
#include <utility>

#include "ui/binding.h"
#include "ui/environment.h"
#include "ui/node.h"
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
                   std::function<void(Component&)> refresh, QString key,
                   std::shared_ptr<const void> arguments = {}, bool (*argumentsEqual)(const void*, const void*) = nullptr);

namespace detail {
// The node of a component of type T placed with `args`, kept in the node itself.
template <class T, class... Args>
struct ScreenNode final : ComponentNode {
    explicit ScreenNode(QString k, Args... a)
        : ComponentNode(std::type_index(typeid(T)), {}), arguments(std::move(a)...) {
        key = std::move(k);
    }
    std::tuple<Args...> arguments;

    static constexpr bool takesUpdates = requires(T& t, const Args&... a) { t.update(a...); };

    std::shared_ptr<Component> makeInstance() const override {
        return std::apply([](const Args&... a) { return std::make_shared<T>(a...); }, arguments);
    }
    bool refreshes() const override { return takesUpdates; }
    void refreshInstance(Component& instance) const override {
        if constexpr (takesUpdates)
            std::apply([&instance](const Args&... a) { static_cast<T&>(instance).update(a...); }, arguments);
    }
    bool sameArguments(const ComponentNode& previous) const override {
        if constexpr ((std::equality_comparable<Args> && ...)) {
            const auto* p = dynamic_cast<const ScreenNode*>(&previous);
            return p && p->arguments == arguments;
        } else {
            return false;
        }
    }
};
}  // namespace detail

// Places a component of type T. A new instance is made from `args` when none of that type is in this place;
// a kept one is given `args` through its update(args...) when it has one, and otherwise keeps those it was
// made with.
template <class T, class... Args>
View Screen(Args... args) {
    return View(std::make_shared<detail::ScreenNode<T, Args...>>(QString(), std::move(args)...));
}
// Like Screen, but a different key replaces the instance (fresh state).
template <class T, class... Args>
View KeyedScreen(QString key, Args... args) {
    return View(std::make_shared<detail::ScreenNode<T, Args...>>(std::move(key), std::move(args)...));
}

}  // namespace ui
