// What presentations build: their content in place, and while presented a layer over the window made from what
// they show (a sheet, an alert or a confirmation dialog); the layers that pop-up menus ask for too.

#include "ui/tree/build/build_support.h"
#include "ui/tree/chrome.h"

namespace ui {

using namespace build;

// Runs on each build of a presenting element: its own content is built first, then the binding
// decides whether a layer is requested or withdrawn. Nothing is shown directly from here; the
// layer's view comes from the make function stored in its entry.
void ViewTree::Impl::buildPresentation(Element* e) {
    const std::uint64_t id = e->id;
    const EnvPtr env = e->env;
    Children children(*this, e);
    switch (e->kind) {
    case NodeKind::sheet: {
        const auto& n = as<SheetNode>(e);
        children.content(env);
        if (n.isPresented.get()) {
            const QString identity = n.identity ? n.identity() : QString();
            // The identity is part of the layer id, so a sheet that stays presented while its
            // identity goes from "a" to "b" gets a new id. requestLayer then withdraws the layer
            // for "a" and starts a fresh entry, instead of updating the old one.
            const std::uint64_t sheetId = mixIdentity(id, slotSheet, keySlot(identity));
            // A stable environment for the sheet's content, with the dismiss action of this presentation.
            LayerEntry* existing = layerEntry(sheetId);
            // The function object is shared with the DismissAction in the environment, so
            // assigning through the pointer gives a kept environment the current binding without
            // making a new one.
            auto target = existing && existing->dismissTarget ? existing->dismissTarget
                                                              : std::make_shared<std::function<void()>>();
            *target = [b = n.isPresented] { b.set(false); };
            // Environments are compared by pointer: another parent environment, even with equal
            // values, makes a new one here.
            EnvPtr sheetEnv = existing && existing->madeFrom == env ? existing->env : EnvPtr();
            if (!sheetEnv) {
                auto made = std::make_shared<EnvironmentValues>(*env);
                made->dismiss = DismissAction(target);
                sheetEnv = std::move(made);
            }
            LayerEntry& entry = requestLayer(e, LayerKind::sheet, sheetId, sheetEnv,
                                             [make = n.make] { return sheetContainer(make()); }, {},
                                             [b = n.isPresented] { b.set(false); });
            // Stored after the request because a first presentation has no entry until
            // requestLayer creates it; the next build reads both fields back.
            entry.dismissTarget = std::move(target);
            entry.madeFrom = env;
        } else if (e->state && e->state->layer) {
            withdrawLayer(e);
        }
        break;
    }
    case NodeKind::alert: {
        const auto& n = as<AlertNode>(e);
        children.content(env);
        if (n.isPresented.get()) {
            // Holding the node by shared pointer keeps it alive for the stored make function,
            // which can outlast this build.
            auto node = std::static_pointer_cast<const AlertNode>(e->node);
            std::function<void()> close;
            // An alert passes empty dismiss and close functions, while a dialog uses the same
            // binding reset for both.
            if (n.dialog) close = [b = n.isPresented] { b.set(false); };
            requestLayer(e, n.dialog ? LayerKind::dialog : LayerKind::alert, mixIdentity(id, slotAlert, 0), env,
                         [node, env] { return node->dialog ? dialogBox(*node, *env) : alertBox(*node, *env); }, close, close);
        } else if (e->state && e->state->layer) {
            withdrawLayer(e);
        }
        break;
    }
    default:
        break;
    }
}

void ViewTree::Impl::openMenu(std::uint64_t id) {
    Element* e = lookup(id);
    if (!e) return;
    stateFor(e).menuOpen = true;
    markForRebuild(e);
}

// Returns null when no entry has the id. Entries are held by unique_ptr, so the pointer survives
// growth of the list, but not withdrawal of that layer.
LayerEntry* ViewTree::Impl::layerEntry(std::uint64_t layerId) {
    for (const auto& candidate : layerEntries)
        if (candidate->id == layerId) return candidate.get();
    return nullptr;
}

LayerEntry& ViewTree::Impl::requestLayer(Element* requester, LayerKind kind, std::uint64_t layerId, EnvPtr env,
                                         std::function<View()> make, std::function<void()> dismiss,
                                         std::function<void()> close) {
    ElementState& s = stateFor(requester);
    // A requester holds one layer at a time, so asking under another id first destroys the
    // previous one.
    if (s.layer && *s.layer != layerId) withdrawLayer(requester);
    LayerEntry* entry = layerEntry(layerId);
    // Scope and anchor are set only on creation; a repeated request with the same id keeps both,
    // along with the built root, and replaces the rest.
    if (!entry) {
        layerEntries.push_back(std::make_unique<LayerEntry>());
        entry = layerEntries.back().get();
        entry->id = layerId;
        entry->scope = std::make_unique<Scope>(*this, nullptr);
        entry->scope->layer = entry;
        // A menu drops from its button; a dialog from the control whose press asked for it, when one did.
        if (kind == LayerKind::menu) entry->anchor = requester->id;
        else if (kind == LayerKind::dialog && lastActivated && lookup(*lastActivated)) entry->anchor = lastActivated;
    }
    entry->kind = kind;
    entry->requester = requester;
    entry->env = std::move(env);
    entry->make = std::move(make);
    entry->dismiss = std::move(dismiss);
    entry->close = std::move(close);
    entry->dirty = true;
    s.layer = layerId;
    return *entry;
}

void ViewTree::Impl::withdrawLayer(Element* requester) {
    if (!requester->state || !requester->state->layer) return;
    // The requester's id is cleared before anything is destroyed, so a repeated call returns
    // early.
    const std::uint64_t layerId = *std::exchange(requester->state->layer, std::nullopt);
    for (auto it = layerEntries.begin(); it != layerEntries.end(); ++it) {
        if ((*it)->id != layerId) continue;
        // The entry leaves the list before its root is destroyed, so layerEntry no longer finds it
        // during teardown, and the local pointer keeps its scope alive until that is done.
        std::unique_ptr<LayerEntry> entry = std::move(*it);
        layerEntries.erase(it);
        if (entry->root) destroy(entry->root);
        break;
    }
}
}  // namespace ui
