// What components and environment readers build: content evaluated from code. A component is evaluated again only
// when what its body read changed, its arguments or environment changed, or every component is asked to.

#include "ui/tree/build/build_support.h"

namespace ui {

using namespace build;

void ViewTree::Impl::buildComponent(Element* e, const Node* previous, bool envChanged) {
    const std::uint64_t id = e->id;
    const EnvPtr env = e->env;
    Children children(*this, e);
    if (e->kind == NodeKind::environmentReader) {
        children.inSlot(as<EnvironmentReaderNode>(e).content(*env), slotContent, env);
        return;
    }
    const auto& n = as<ComponentNode>(e);
    ElementState& s = stateFor(e);
    bool evaluate = true;
    // Identity is place, type and key: another type or key in the same place is a new instance.
    const bool kept = s.component && s.componentType == n.type && s.componentKey == n.key;
    if (!kept || !s.scope) {
        // A new instance, or one its row kept while far from the viewport: followed from now on.
        s.subscription.reset();
        s.scope = std::make_unique<Scope>(*this, e);
        if (!kept) {
            s.component = n.makeInstance();
            s.componentType = n.type;
            s.componentKey = n.key;
        }
        Scope* scope = s.scope.get();
        s.subscription = s.component->subscribe([this, scope] { scopeChanged(*scope); });
    }
    if (kept) {
        const bool sameArguments =
            previous == e->node.get() || (previous && n.sameArguments(static_cast<const ComponentNode&>(*previous)));
        if (!sameArguments && n.refreshes()) n.refreshInstance(*s.component);
        evaluate = (e->flags & Element::scopeDirty) || s.evaluatedGeneration != forcedGeneration || envChanged ||
                   (!sameArguments && n.refreshes());
    }
    s.component->environment_ = env;
    if (!evaluate) {
        // Its content stays as it was, apart from what changed inside it.
        children.keepAll();
        for (Element* c : std::vector<Element*>(e->children)) refresh(c);
        return;
    }
    e->flags &= ~Element::scopeDirty;
    s.evaluatedGeneration = forcedGeneration;
    s.scope->clearDependencies();
    observation::Tracking tracking(s.scope.get());
    const bool outerFresh = std::exchange(freshScope, true);
    View body = s.component->body();
    const std::uint64_t instanceSlot = std::uint64_t(n.type.hash_code()) ^ keySlot(n.key);
    children.add(body, mixIdentity(id, mixIdentity(slotContent, instanceSlot, 0), std::uint64_t(body.kind())), env);
    freshScope = outerFresh;
}

}  // namespace ui
