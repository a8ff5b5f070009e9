// What modifiers build: their content, with the environment they hand down, a background or bar beside it, a key,
// a tap, or a hook watching a value.

#include "ui/tree/build/build_support.h"

namespace ui {

using namespace build;

void ViewTree::Impl::buildModifier(Element* e, const Node* previous, bool envChanged) {
    const EnvPtr env = e->env;
    Children children(*this, e);
    switch (e->kind) {
    case NodeKind::environment: {
        const auto& n = as<EnvironmentNode>(e);
        // An unchanged setting over an unchanged environment hands down the very same environment, so the
        // components under it see nothing new.
        const bool keep = e->madeEnv && !envChanged && previous && n.sameChange(static_cast<const EnvironmentNode&>(*previous));
        if (!keep) {
            auto changed = std::make_shared<EnvironmentValues>(*env);
            n.applyTo(*changed);
            e->madeEnv = std::move(changed);
        }
        children.content(e->madeEnv);
        break;
    }
    case NodeKind::secondary:
        children.content(env);
        children.inSlot(as<SecondaryNode>(e).secondary, slotSecondary, env);
        break;
    case NodeKind::identity:
        e->key = as<IdentityNode>(e).key;
        children.content(env);
        break;
    case NodeKind::tapGesture:
        e->activate = as<TapGestureNode>(e).action;
        children.content(env);
        break;
    case NodeKind::safeAreaInset:
        children.content(env);
        children.inSlot(as<SafeAreaInsetNode>(e).bar, slotBar, env);
        break;
    case NodeKind::lifecycle: {
        const auto& n = as<LifecycleNode>(e);
        ElementState& s = stateFor(e);
        if (n.lifecycle == LifecycleKind::change) {
            if (s.hasLastValue && !n.equal(s.lastValue, n.value)) {
                deferred.push_back([changed = n.changed, old = s.lastValue, now = n.value] { changed(old, now); });
            }
            s.lastValue = n.value;
            s.hasLastValue = true;
        }
        children.content(env);
        break;
    }
    default:
        // Every other modifier has one child and passes the environment on.
        if (dynamic_cast<const ModifierNode*>(e->node.get())) children.content(env);
        break;
    }
}

}  // namespace ui
