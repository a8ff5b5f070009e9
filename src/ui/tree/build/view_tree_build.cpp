// Building the element tree from view values, and the hooks that run once it is laid out.
//
// Elements live across updates. An update re-evaluates only what is marked: components whose observed state
// changed (their scope was told), elements asked to rebuild themselves (a pressed button, an opened menu, a
// pushed screen), the window's root and presented layers when what they read changed, and everything after a
// forced rebuild. What an evaluation returns is reconciled with the elements already there by identity:
// matching elements are updated in place (keeping their state and, when nothing that sizes them changed, their
// cached sizes), new ones are made, and those gone are destroyed. What each kind builds is its family's part
// (the other files of this folder); this one dispatches to them.

#include <QHash>
#include <algorithm>

#include "platform/runtime/executor.h"
#include "ui/tree/build/build_support.h"
#include "ui/tree/building_environment.h"
#include "ui/tree/layout/same_layout.h"
#include "ui/tree/node_family.h"

namespace ui {

using namespace build;
using layout::sameLayout;
using layout::sameLayoutEnvironment;

namespace {

std::uint64_t splitmix(std::uint64_t x) {
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

}  // namespace

std::uint64_t mixIdentity(std::uint64_t parent, std::uint64_t slot, std::uint64_t kind) {
    return splitmix(parent ^ splitmix(slot * 0x100000001b3ULL + kind));
}

std::uint64_t keySlot(const QString& key) { return std::uint64_t(qHash(key, 0x51ed)) | (1ULL << 63); }

Element::~Element() { delete state; }

ElementPool::~ElementPool() = default;  // every element was recycled by then

Element* ElementPool::make() {
    if (!free_) {
        constexpr std::size_t kBlock = 128;
        blocks_.push_back(std::make_unique<Slot[]>(kBlock));
        for (std::size_t i = 0; i < kBlock; ++i) {
            blocks_.back()[i].next = free_;
            free_ = &blocks_.back()[i];
        }
    }
    Slot* slot = free_;
    free_ = slot->next;
    return new (&slot->element) Element;
}

void ElementPool::recycle(Element* e) {
    e->~Element();
    auto* slot = reinterpret_cast<Slot*>(e);
    slot->next = free_;
    free_ = slot;
}

void Scope::dependencyChanged() { tree.scopeChanged(*this); }

// ---- the children of one element ----

namespace build {

Children::Children(ViewTree::Impl& impl, Element* parent)
    : impl_(impl), parent_(parent), old_(std::move(parent->children)) {
    parent->children.clear();
    parent->children.reserve(old_.size());
}

Element* Children::add(const View& view, std::uint64_t id, const EnvPtr& env) {
    Element* existing = take(id);
    Element* e;
    if (existing && existing->kind == view.kind()) {
        impl_.update(existing, view, env);
        e = existing;
    } else {
        if (existing) impl_.destroy(existing);
        e = impl_.create(view, parent_, id, env);
        changed_ = true;
    }
    parent_->children.push_back(e);
    return e;
}

Element* Children::inSlot(const View& view, std::uint64_t slot, const EnvPtr& env) {
    return add(view, mixIdentity(parent_->id, slot, std::uint64_t(view.kind())), env);
}

Element* Children::content(const EnvPtr& env) {
    return inSlot(static_cast<const ModifierNode&>(*parent_->node).content, slotContent, env);
}

namespace {

void flatten(const std::vector<View>& views, std::uint64_t id, std::vector<std::pair<std::uint64_t, const View*>>& out) {
    std::uint64_t index = 0;
    for (const View& v : views) {
        ++index;
        const NodeKind kind = v.kind();
        if (kind == NodeKind::empty) continue;
        const std::uint64_t childId = childIdentity(v, id, index);
        if (kind == NodeKind::group) {
            flatten(static_cast<const GroupNode&>(v.node()).allChildren(), childId, out);
            continue;
        }
        out.emplace_back(childId, &v);
    }
}

}  // namespace

void Children::all(const std::vector<View>& views) {
    std::vector<std::pair<std::uint64_t, const View*>> flat;
    flat.reserve(views.size());
    flatten(views, parent_->id, flat);
    const EnvPtr env = parent_->env;
    for (const auto& [childId, view] : flat) add(*view, childId, env);
}

void Children::keepAll() {
    for (Element*& e : old_)
        if (e) parent_->children.push_back(std::exchange(e, nullptr));
}

bool Children::keep(std::uint64_t id) {
    Element* existing = take(id);
    if (!existing) return false;
    parent_->children.push_back(existing);
    return true;
}

void Children::finish() {
    if (finished_) return;
    finished_ = true;
    for (Element* e : old_)
        if (e) {
            impl_.destroy(e);
            changed_ = true;
        }
    old_.clear();
    if (changed_) impl_.markLayoutChanged(parent_);
}

Element* Children::take(std::uint64_t id) {
    // Children usually come back in the same order: the next one is checked first.
    if (next_ < old_.size() && old_[next_] && old_[next_]->id == id) return std::exchange(old_[next_++], nullptr);
    if (!indexed_) {
        indexed_ = true;
        index_.reserve(old_.size());
        for (std::size_t i = 0; i < old_.size(); ++i)
            if (old_[i]) index_.emplace(old_[i]->id, i);
    }
    auto it = index_.find(id);
    if (it == index_.end() || !old_[it->second]) return nullptr;
    changed_ = true;  // moved: the parent places its children anew
    return std::exchange(old_[it->second], nullptr);
}

// The children of a container: groups spliced in, each child's identity its key or its slot.
std::uint64_t childIdentity(const View& v, std::uint64_t parent, std::uint64_t position) {
    const NodeKind kind = v.kind();
    const std::uint64_t slot =
        kind == NodeKind::identity ? keySlot(static_cast<const IdentityNode&>(v.node()).key) : position;
    return mixIdentity(parent, slot, std::uint64_t(kind));
}

Element* navigationStackAround(const Element* e) {
    for (Element* p = e->parent; p; p = p->parent)
        if (p->kind == NodeKind::navigationStack) return p;
    return nullptr;
}

}  // namespace build

// ---- marking work ----

void ViewTree::Impl::requestUpdate() {
    const bool wasClean = !dirty && !layoutDirty && !paintDirty;
    dirty = true;
    if (wasClean && !building && needsUpdateHandler) needsUpdateHandler();
}

void ViewTree::Impl::markDirty() {
    if (building) return;  // a body that writes state while it is read would rebuild forever
    forced = true;
    requestUpdate();
}

void ViewTree::Impl::markLayoutDirty() {
    const bool wasClean = !dirty && !layoutDirty && !paintDirty;
    layoutDirty = true;
    if (wasClean && needsUpdateHandler) needsUpdateHandler();
}

void ViewTree::Impl::markPaintDirty() {
    const bool wasClean = !dirty && !layoutDirty && !paintDirty;
    paintDirty = true;
    if (wasClean && needsUpdateHandler) needsUpdateHandler();
}

void ViewTree::Impl::scopeChanged(Scope& scope) {
    if (building) return;  // as markDirty: what a body writes while it is read is not a change to follow
    if (&scope == &rootScope) {
        rootDirty = true;
    } else if (scope.layer) {
        scope.layer->dirty = true;
    } else if (scope.element) {
        scope.element->flags |= Element::scopeDirty;
        for (Element* p = scope.element->parent; p; p = p->parent) p->flags |= Element::dirtyBelow;
    }
    requestUpdate();
}

void ViewTree::Impl::markForRebuild(Element* e) {
    e->flags |= Element::needsRebuild;
    for (Element* p = e->parent; p; p = p->parent) p->flags |= Element::dirtyBelow;
    requestUpdate();
}

void ViewTree::Impl::markLayoutChanged(Element* e) {
    e->flags |= Element::layoutDirty;
    e->hasLastText = false;
    e->cacheCount = e->cacheNext = 0;
    // Every enclosing size may depend on it.
    for (Element* p = e->parent; p; p = p->parent) {
        p->cacheCount = p->cacheNext = 0;
        p->flags |= Element::layoutDirtyBelow;
    }
}

void ViewTree::Impl::markNeedsPlacing(Element* e) {
    e->flags |= Element::layoutDirty;
    for (Element* p = e->parent; p; p = p->parent) p->flags |= Element::layoutDirtyBelow;
    markLayoutDirty();
}

Scope* ViewTree::Impl::ownerScope(const Element* e) {
    const Element* top = e;
    for (const Element* p = e->parent; p; p = p->parent) {
        if (p->kind == NodeKind::component && p->state && p->state->scope) return p->state->scope.get();
        top = p;
    }
    for (const auto& entry : layerEntries)
        if (entry->root == top) return entry->scope.get();
    return &rootScope;
}

ElementState& ViewTree::Impl::stateFor(Element* e) {
    if (!e->state) e->state = new ElementState;
    return *e->state;
}

// ---- the update ----

void ViewTree::Impl::build() {
    building = true;
    // A body that throws (a wiring mistake) must not leave the tree deaf to later changes.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{building};
    ++builds;
    if (forced) {
        forced = false;
        ++forcedGeneration;
        rootDirty = true;
        rootEnvShared = std::make_shared<EnvironmentValues>(rootEnv);
        for (const auto& entry : layerEntries) entry->dirty = true;
    }
    const auto pending = [&] {
        constexpr auto work = Element::needsRebuild | Element::scopeDirty | Element::dirtyBelow;
        if (rootDirty || (rootElement && (rootElement->flags & work))) return true;
        for (const auto& entry : layerEntries)
            if (entry->dirty || (entry->root && (entry->root->flags & work))) return true;
        return false;
    };
    // What one part builds may ask another to build again (a destination registered with its stack).
    for (int round = 0; round < 8 && pending(); ++round) {
        if (rootDirty) evaluateRoot();
        else if (rootElement) refresh(rootElement);
        // Presentations found while building; building one may present more (an alert over a sheet).
        for (std::size_t i = 0; i < layerEntries.size(); ++i) {
            LayerEntry& entry = *layerEntries[i];
            if (entry.dirty) evaluateLayer(entry);
            else if (entry.root) refresh(entry.root);
        }
    }

    layers.clear();
    layerRoots.clear();
    if (rootElement) layers.push_back({LayerKind::window, rootElement, {}, {}});
    for (const auto& entry : layerEntries)
        if (entry->root)
            layers.push_back({entry->kind, entry->root, entry->dismiss, entry->close, entry->requester, entry->anchor});
    std::stable_sort(layers.begin() + (layers.empty() ? 0 : 1), layers.end(),
                     [](const Layer& a, const Layer& b) { return int(a.kind) < int(b.kind); });
    for (auto& l : layers) layerRoots.push_back(l.root);

    syncFocus();
    lastActivated.reset();  // a dialog asked for later (by a task, a link) drops from nothing
    dirty = false;
    layoutDirty = true;
}

void ViewTree::Impl::evaluateRoot() {
    rootDirty = false;
    if (!rootEnvShared) rootEnvShared = std::make_shared<EnvironmentValues>(rootEnv);
    rootScope.clearDependencies();
    observation::Tracking tracking(&rootScope);
    BuildingEnvironment rootEnvironment(*rootEnvShared);
    const bool outerFresh = std::exchange(freshScope, true);
    View rootView = rootBuilder ? rootBuilder() : View();
    if (rootElement && rootElement->kind == rootView.kind()) {
        update(rootElement, rootView, rootEnvShared);
    } else {
        if (rootElement) destroy(rootElement);
        rootElement = create(rootView, nullptr, 1, rootEnvShared);
    }
    freshScope = outerFresh;
}

void ViewTree::Impl::evaluateLayer(LayerEntry& entry) {
    entry.dirty = false;
    entry.scope->clearDependencies();
    observation::Tracking tracking(entry.scope.get());
    BuildingEnvironment layerEnvironment(*entry.env);
    const bool outerFresh = std::exchange(freshScope, true);
    View content = entry.make();
    if (entry.root && entry.root->kind == content.kind()) {
        update(entry.root, content, entry.env);
    } else {
        if (entry.root) destroy(entry.root);
        entry.root = create(content, nullptr, entry.id, entry.env);
    }
    if (entry.kind == LayerKind::sheet) entry.root->role = Role::sheet;
    else if (entry.kind == LayerKind::alert) entry.root->role = Role::alert;
    else if (entry.kind == LayerKind::dialog) entry.root->role = Role::dialog;
    freshScope = outerFresh;
}

void ViewTree::Impl::refresh(Element* e) {
    if (e->flags & (Element::scopeDirty | Element::needsRebuild)) {
        rebuildElement(e);
        return;
    }
    if (!(e->flags & Element::dirtyBelow)) return;
    e->flags &= ~Element::dirtyBelow;
    if (e->state && e->state->lazy) {
        // Rows off the screen keep what changed for when they come near it (and are not even looked at).
        for (Element* c : std::vector<Element*>(e->state->placedRows))
            if (c->placed) refresh(c);
        return;
    }
    if (e->kind == NodeKind::tabView) {
        // The tabs not shown keep what changed for when they are shown.
        if (e->selected >= 0 && std::size_t(e->selected) < e->children.size()) refresh(e->children[e->selected]);
    } else {
        // A copy: refreshing a child may rebuild this element's list (a navigation stack's levels).
        const std::vector<Element*> children = e->children;
        for (Element* c : children) refresh(c);
    }
    if (e->bar) refresh(e->bar);
}

void ViewTree::Impl::rebuildElement(Element* e) {
    e->flags &= ~Element::needsRebuild;
    observation::Tracking tracking(ownerScope(e));
    const bool outerFresh = std::exchange(freshScope, false);
    buildKind(e, e->node.get(), false);
    freshScope = outerFresh;
}

Element* ViewTree::Impl::create(const View& view, Element* parent, std::uint64_t id, EnvPtr env) {
    Element* e = pool.make();
    e->node = view.nodePtr();
    e->kind = view.kind();
    e->id = id;
    e->parent = parent;
    e->env = std::move(env);
    e->flags = Element::layoutDirty;
    byId[id] = e;
    if (e->kind == NodeKind::textField) textFieldElements.push_back(e);
    if (e->kind == NodeKind::platformView) platformViewElements.push_back(e);
    if (e->kind == NodeKind::lifecycle && as<LifecycleNode>(e).lifecycle != LifecycleKind::change) hookElements.push_back(e);
    if (adopting) adoptKeptState(e);
    try {
        buildKind(e, nullptr, true);
    } catch (...) {
        destroy(e);  // nobody holds it yet
        throw;
    }
    return e;
}

void ViewTree::Impl::update(Element* e, const View& view, EnvPtr env) {
    const bool sameNode = e->node == view.nodePtr();
    const bool envChanged = e->env != env;
    if (sameNode && !envChanged && !freshScope && !(e->flags & (Element::needsRebuild | Element::scopeDirty))) {
        // Nothing about it changed; what changed inside is picked up on the way.
        refresh(e);
        return;
    }
    const std::shared_ptr<const Node> previous = std::exchange(e->node, view.nodePtr());
    const EnvPtr previousEnv = std::exchange(e->env, std::move(env));
    if (!sameLayout(*previous, *e->node) || (envChanged && !sameLayoutEnvironment(*previousEnv, *e->env)))
        markLayoutChanged(e);
    e->flags &= ~Element::needsRebuild;
    buildKind(e, previous.get(), envChanged);
}

void ViewTree::Impl::destroy(Element* e) {
    for (Element* c : e->children) destroy(c);
    if (e->bar) destroy(e->bar);
    e->children.clear();
    e->bar = nullptr;
    if (auto it = byId.find(e->id); it != byId.end() && it->second == e) byId.erase(it);
    if (e->kind == NodeKind::textField) std::erase(textFieldElements, e);
    if (e->kind == NodeKind::platformView) std::erase(platformViewElements, e);
    if (e->kind == NodeKind::lifecycle) std::erase(hookElements, e);
    if (e->kind == NodeKind::scrollView) positionedScrollViews.erase(e);
    if (e->state && e->state->lazy) lazyStacks.erase(e);  // its built rows were among the children
    if (e->kind == NodeKind::tabView) tabViews.erase(e);
    if (e->kind == NodeKind::navigationDestination || e->kind == NodeKind::navigationBar) unregisterNavigation(e);
    if (ElementState* s = e->state) {
        // Gone from the tree: it disappears now.
        if (e->kind == NodeKind::lifecycle) {
            const auto& n = as<LifecycleNode>(e);
            if (n.lifecycle == LifecycleKind::disappear && s->appeared && n.action) deferred.push_back(n.action);
        }
        if (s->taskRunning) s->task.cancel();
        s->subscription.reset();
        s->scope.reset();
        if (s->layer) withdrawLayer(e);
    }
    pool.recycle(e);
}

// ---- kinds ----

void ViewTree::Impl::buildKind(Element* e, const Node* previous, bool envChanged) {
    BuildingEnvironment environment(*e->env);
    e->activate = nullptr;
    e->role = Role::none;
    switch (familyOf(e->kind)) {
    case NodeFamily::content:
        return buildContent(e);
    case NodeFamily::container:
        return buildContainer(e);
    case NodeFamily::modifier:
        return buildModifier(e, previous, envChanged);
    case NodeFamily::component:
        return buildComponent(e, previous, envChanged);
    case NodeFamily::control:
        return buildControl(e);
    case NodeFamily::scrolling:
        return buildScrolling(e);
    case NodeFamily::navigation:
        return buildNavigation(e);
    case NodeFamily::presentation:
        return buildPresentation(e);
    }
}


void ViewTree::Impl::syncFocus() {
    // Focus follows the focus flags of the fields that have one.
    std::optional<std::uint64_t> flagged;
    const Element* focusedElement = nullptr;
    for (const Element* e : textFieldElements) {
        if (focused && e->id == *focused) focusedElement = e;
        if (e->state && e->state->focusRequested.value_or(false)) flagged = e->id;
    }
    if (flagged) focused = flagged;
    else if (focused && (!focusedElement || (focusedElement->state && focusedElement->state->focusRequested &&
                                             !*focusedElement->state->focusRequested)))
        focused.reset();
}

ViewTree::Impl::~Impl() {
    // Running view tasks end with the tree; presentations go before what presents them.
    building = true;
    while (!layerEntries.empty()) {
        std::unique_ptr<LayerEntry> entry = std::move(layerEntries.back());
        layerEntries.pop_back();
        if (entry->root) destroy(entry->root);
    }
    if (rootElement) destroy(std::exchange(rootElement, nullptr));
}

// ---- hooks after layout ----

void ViewTree::Impl::runLifecycle() {
    for (Element* e : std::vector<Element*>(hookElements)) {
        const auto& n = as<LifecycleNode>(e);
        ElementState& s = stateFor(e);
        switch (n.lifecycle) {
        case LifecycleKind::appear:
            if (e->visible && !s.appeared && n.action) deferred.push_back(n.action);
            s.appeared = e->visible;
            break;
        case LifecycleKind::disappear:
            if (!e->visible && s.appeared && n.action) deferred.push_back(n.action);
            s.appeared = e->visible;
            break;
        case LifecycleKind::task: {
            const bool keyChanged = s.taskRunning && !n.equal(s.taskKey, n.value);
            if (s.taskRunning && (!e->visible || keyChanged)) {
                s.task.cancel();
                s.taskRunning = false;
            }
            if (e->visible && !s.taskRunning && n.makeTask && rt::hasCurrentExecutor()) {
                // The function may be a coroutine lambda whose frame reads its captures from the closure:
                // keep the closure until the task ends, whatever rebuilds do to the node that held it.
                auto maker = std::make_shared<std::function<rt::Task<void>()>>(n.makeTask);
                s.task = rt::spawn((*maker)());
                s.task.whenDone([maker] {});
                s.taskKey = n.value;
                s.taskRunning = true;
            }
            s.appeared = e->visible;
            break;
        }
        case LifecycleKind::change:
            break;
        }
    }
}

void ViewTree::Impl::flushDeferred() {
    // Hooks may add hooks (a binding write that runs an action): run until none is left.
    for (int round = 0; round < 8 && !deferred.empty(); ++round) {
        auto batch = std::move(deferred);
        deferred.clear();
        for (auto& fn : batch) fn();
    }
}

}  // namespace ui
