// Building the element tree from view values, and the hooks that run once it is laid out.

#include <QHash>
#include <algorithm>

#include "platform/runtime/executor.h"
#include "ui/controls.h"
#include "ui/tree/chrome.h"
#include "ui/tree/view_tree_impl.h"
#include "ui/views.h"

namespace ui {

namespace {

std::uint64_t splitmix(std::uint64_t x) {
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

// Slots for the parts a node builds itself, apart from child positions.
enum : std::uint64_t {
    slotContent = 0x1000001,
    slotSecondary,
    slotLabel,
    slotBar,
    slotLevel,
    slotSheet,
    slotAlert,
    slotMenu,
};

template <class T>
const T& as(const Element* e) { return static_cast<const T&>(*e->node); }

std::shared_ptr<const EnvironmentValues> withChange(const std::shared_ptr<const EnvironmentValues>& env,
                                                    const std::function<void(EnvironmentValues&)>& change) {
    auto copy = std::make_shared<EnvironmentValues>(*env);
    change(*copy);
    return copy;
}

}  // namespace

std::uint64_t mixIdentity(std::uint64_t parent, std::uint64_t slot, std::uint64_t kind) {
    return splitmix(parent ^ splitmix(slot * 0x100000001b3ULL + kind));
}

std::uint64_t keySlot(const QString& key) { return std::uint64_t(qHash(key, 0x51ed)) | (1ULL << 63); }

void ViewTree::Impl::markDirty() {
    if (building) return;  // a body that writes state while it is read would rebuild forever
    const bool wasClean = !dirty && !layoutDirty;
    dirty = true;
    if (wasClean && needsUpdateHandler) needsUpdateHandler();
}

void ViewTree::Impl::markLayoutDirty() {
    const bool wasClean = !dirty && !layoutDirty;
    layoutDirty = true;
    if (wasClean && needsUpdateHandler) needsUpdateHandler();
}

ElementState& ViewTree::Impl::touch(std::uint64_t id) {
    ElementState& s = states[id];
    s.seenBuild = builds;
    for (auto* recorder : recorders) recorder->push_back(id);
    return s;
}

ElementState& ViewTree::Impl::stateFor(Element* e) {
    ElementState& s = touch(e->id);
    s.lastNode = e->node;
    e->state = &s;
    return s;
}

void ViewTree::Impl::build() {
    building = true;
    // A body that throws (a wiring mistake) must not leave the tree deaf to later changes.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{building};
    ++builds;
    arena.clear();
    byId.clear();
    textFieldElements.clear();
    hasScrollPositions = false;
    layerRoots.clear();
    layers.clear();
    layerRequests.clear();
    navigation.clear();

    objectsSeen.clear();
    auto env = std::make_shared<EnvironmentValues>(rootEnv);
    watchObjects(*env, 0);
    View rootView = rootBuilder ? rootBuilder() : View();
    Element* root = buildNode(rootView, nullptr, 1, env);
    layers.push_back({LayerKind::window, root, {}, {}});

    // Presentations found while building; building one may present more (an alert over a sheet).
    for (std::size_t i = 0; i < layerRequests.size(); ++i) {
        auto request = layerRequests[i];
        Element* layerRoot = buildNode(request.make(), nullptr, request.id, request.env);
        if (request.kind == LayerKind::sheet) layerRoot->role = Role::sheet;
        else if (request.kind == LayerKind::alert) layerRoot->role = Role::alert;
        else if (request.kind == LayerKind::dialog) layerRoot->role = Role::dialog;
        layers.push_back({request.kind, layerRoot, request.dismiss, request.close});
    }
    std::erase_if(objectSubscriptions, [&](const auto& entry) { return !objectsSeen.count(entry.first); });
    std::stable_sort(layers.begin() + 1, layers.end(),
                     [](const Layer& a, const Layer& b) { return int(a.kind) < int(b.kind); });
    for (auto& l : layers) layerRoots.push_back(l.root);

    // Focus follows the focus flags of the fields that have one.
    std::optional<std::uint64_t> flagged;
    bool focusedStillThere = false;
    const Element* focusedElement = nullptr;
    for (const Element* e : textFieldElements) {
        if (focused && e->id == *focused) {
            focusedStillThere = true;
            focusedElement = e;
        }
        if (e->env->focusBinding && e->env->focusBinding->get()) flagged = e->id;
    }
    if (flagged) focused = flagged;
    else if (focused && (!focusedStillThere || (focusedElement->env->focusBinding &&
                                                !focusedElement->env->focusBinding->get())))
        focused.reset();

    building = false;
    dirty = false;
    layoutDirty = true;
    elementsFresh = true;
}

void ViewTree::Impl::watchObjects(const EnvironmentValues& env, std::size_t from) {
    for (std::size_t i = from; i < env.objectCount(); ++i) {
        const ObservableObject* object = (*env.objects)[i].second.get();
        if (!object) continue;
        objectsSeen[object] = true;
        if (!objectSubscriptions.count(object))
            objectSubscriptions.emplace(object, object->subscribe([this] { markDirty(); }));
    }
}

void ViewTree::Impl::buildChildren(const std::vector<View>& views, Element* parent, std::uint64_t id,
                                   const std::shared_ptr<const EnvironmentValues>& env, std::vector<Element*>& out) {
    std::uint64_t index = 0;
    for (const View& v : views) {
        ++index;
        const NodeKind kind = v.kind();
        if (kind == NodeKind::empty) continue;
        const std::uint64_t slot =
            kind == NodeKind::identity ? keySlot(static_cast<const IdentityNode&>(v.node()).key) : index;
        const std::uint64_t childId = mixIdentity(id, slot, std::uint64_t(kind));
        if (kind == NodeKind::group) {
            buildChildren(static_cast<const GroupNode&>(v.node()).children, parent, childId, env, out);
            continue;
        }
        out.push_back(buildNode(v, parent, childId, env));
    }
}

Element* ViewTree::Impl::buildNode(const View& view, Element* parent, std::uint64_t id,
                                   std::shared_ptr<const EnvironmentValues> env) {
    Element* e = &arena.emplace_back();
    e->node = view.nodePtr();
    e->kind = view.kind();
    e->id = id;
    e->parent = parent;
    e->env = env;
    if (e->kind == NodeKind::textField) textFieldElements.push_back(e);

    const auto child = [&](const View& v, std::uint64_t slot, std::shared_ptr<const EnvironmentValues> childEnv) {
        Element* c = buildNode(v, e, mixIdentity(id, slot, std::uint64_t(v.kind())), std::move(childEnv));
        e->children.push_back(c);
        return c;
    };
    const auto content = [&](std::shared_ptr<const EnvironmentValues> childEnv) {
        return child(static_cast<const ModifierNode&>(*e->node).content, slotContent, std::move(childEnv));
    };

    switch (e->kind) {
    case NodeKind::empty:
    case NodeKind::spacer:
    case NodeKind::shape:
    case NodeKind::progress:
        e->role = e->kind == NodeKind::shape ? Role::shape : e->kind == NodeKind::progress ? Role::progress : Role::none;
        break;
    case NodeKind::text:
        e->role = Role::text;
        e->title = as<TextNode>(e).text;
        break;
    case NodeKind::image:
        e->role = Role::image;
        e->title = as<ImageNode>(e).filePath;
        break;
    case NodeKind::symbol:
        e->role = Role::symbol;
        e->title = as<SymbolNode>(e).name;
        break;
    case NodeKind::group:
        buildChildren(as<GroupNode>(e).children, e, id, env, e->children);
        break;
    case NodeKind::stack:
    case NodeKind::adaptiveStack:
        buildChildren(as<StackNode>(e).children, e, id, env, e->children);
        break;
    case NodeKind::grid:
        buildChildren(as<GridNode>(e).children, e, id, env, e->children);
        break;
    case NodeKind::viewThatFits:
        buildChildren(as<ViewThatFitsNode>(e).children, e, id, env, e->children);
        break;
    case NodeKind::environment: {
        auto changed = withChange(env, as<EnvironmentNode>(e).apply);
        if (changed->objectCount() > env->objectCount()) watchObjects(*changed, env->objectCount());
        content(std::move(changed));
        break;
    }
    case NodeKind::secondary:
        content(env);
        child(as<SecondaryNode>(e).secondary, slotSecondary, env);
        break;
    case NodeKind::identity:
        e->key = as<IdentityNode>(e).key;
        content(env);
        break;
    case NodeKind::tapGesture:
        e->activate = as<TapGestureNode>(e).action;
        content(env);
        break;
    case NodeKind::safeAreaInset:
        content(env);
        child(as<SafeAreaInsetNode>(e).bar, slotBar, env);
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
        content(env);
        break;
    }
    case NodeKind::component: {
        const auto& n = as<ComponentNode>(e);
        ElementState& s = stateFor(e);
        // Identity is place, type and key: another type or key in the same place is a new instance.
        if (!s.component || s.componentType != n.type || s.componentKey != n.key) {
            s.component = n.make();
            s.componentType = n.type;
            s.componentKey = n.key;
            s.subscription = s.component->subscribe([this] { markDirty(); });
        } else if (n.refresh) {
            n.refresh(*s.component);
        }
        s.component->environment_ = env;
        const std::uint64_t instanceSlot = std::uint64_t(n.type.hash_code()) ^ keySlot(n.key);
        child(s.component->body(), mixIdentity(slotContent, instanceSlot, 0), env);
        break;
    }
    case NodeKind::environmentReader:
        child(as<EnvironmentReaderNode>(e).content(*env), slotContent, env);
        break;
    case NodeKind::button: {
        const auto& n = as<ButtonNode>(e);
        ElementState& s = stateFor(e);
        const bool enabled = env->isEnabled;
        View label = n.label;
        if (n.styled) {
            ButtonConfiguration config{n.label, s.pressed, enabled, n.role};
            label = env->buttonStyle ? env->buttonStyle(config) : defaultButtonStyle(config, *env);
        }
        e->role = n.elementRole;
        e->title = n.title;
        if (enabled && n.action) e->activate = n.action;
        child(label, slotLabel, env);
        break;
    }
    case NodeKind::link: {
        const auto& n = as<LinkNode>(e);
        e->role = Role::link;
        if (env->isEnabled)
            e->activate = [url = n.url, open = env->openURL] {
                if (open) open(url);
            };
        child(n.label.foreground(env->tint), slotLabel, env);
        break;
    }
    case NodeKind::textField: {
        const auto& n = as<TextFieldNode>(e);
        e->role = Role::textField;
        e->title = n.placeholder;
        stateFor(e);
        if (env->isEnabled) e->activate = [this, id] { tree.setFocus(id); };
        break;
    }
    case NodeKind::toggle: {
        const auto& n = as<ToggleNode>(e);
        e->role = Role::toggle;
        if (env->isEnabled) e->activate = [b = n.isOn] { b.set(!b.get()); };
        child(n.label, slotLabel, env);
        break;
    }
    case NodeKind::slider:
        e->role = Role::slider;
        stateFor(e);
        break;
    case NodeKind::picker: {
        const auto& n = as<PickerNode>(e);
        ElementState& s = stateFor(e);
        e->role = Role::picker;
        if (n.label.kind() == NodeKind::text) e->title = static_cast<const TextNode&>(n.label.node()).text;
        if (n.style == PickerStyle::segmented) {
            child(segmentedControl(n, *env), slotContent, env);
        } else {
            child(menuPickerButton(n, [this, id] { openMenu(id); }), slotContent, env);
            if (s.menuOpen) requestMenu(e, menuPickerActions(n));
        }
        break;
    }
    case NodeKind::menu: {
        const auto& n = as<MenuNode>(e);
        ElementState& s = stateFor(e);
        e->role = Role::menu;
        child(plainButton(n.label, [this, id] { openMenu(id); }, Role::button, {}), slotContent, env);
        if (s.menuOpen) requestMenu(e, n.actions);
        break;
    }
    case NodeKind::disclosure: {
        const auto& n = as<DisclosureNode>(e);
        e->role = Role::disclosure;
        child(disclosureGroup(n, *env), slotContent, env);
        break;
    }
    case NodeKind::scrollView: {
        const auto& n = as<ScrollViewNode>(e);
        e->role = Role::scrollView;
        stateFor(e);
        if (n.position) hasScrollPositions = true;
        child(n.content, slotContent, env);
        break;
    }
    case NodeKind::scrollReader: {
        const auto& n = as<ScrollReaderNode>(e);
        child(n.content(ScrollProxy(scrollSink, id)), slotContent, env);
        break;
    }
    case NodeKind::tabView: {
        const auto& n = as<TabViewNode>(e);
        ElementState& s = stateFor(e);
        const int selection = n.selection.get();
        int shown = 0;
        for (std::size_t i = 0; i < n.tabs.size(); ++i)
            if (n.tabs[i].tag == selection) shown = int(i);
        s.tabStates.resize(n.tabs.size());
        // Only the shown tab is built, and the one shown before it once more so that its views see themselves
        // disappear; the others keep their state (paths, scroll offsets, screens) without being rebuilt.
        for (std::size_t i = 0; i < n.tabs.size(); ++i) {
            auto& recorded = s.tabStates[i];
            if (int(i) != shown && int(i) != s.lastSelected) {
                for (std::uint64_t kept : recorded)
                    if (states.count(kept)) touch(kept);
                continue;
            }
            recorded.clear();
            recorders.push_back(&recorded);
            Element* tab = child(n.tabs[i].content, keySlot(QString::number(n.tabs[i].tag)), env);
            recorders.pop_back();
            if (int(i) == shown) e->selected = int(e->children.size()) - 1;
            (void)tab;
        }
        s.lastSelected = shown;
        e->bar = buildNode(tabBar(n, selection, *env), e, mixIdentity(id, slotBar, 0), env);
        break;
    }
    case NodeKind::navigationStack:
        buildNavigationStack(e, env);
        break;
    case NodeKind::navigationLink: {
        const auto& n = as<NavigationLinkNode>(e);
        std::function<void()> push;
        if (!navigation.empty()) {
            push = [this, model = navigation.back()->model, value = n.value] {
                if (auto m = model.lock()) {
                    m->push(value);
                    markDirty();
                }
            };
        }
        child(Button(n.label, push), slotContent, env);
        break;
    }
    case NodeKind::navigationDestination: {
        const auto& n = as<NavigationDestinationNode>(e);
        if (!navigation.empty()) {
            if (n.type) navigation.back()->destinations.push_back(&n);
            else if (n.isPresented) navigation.back()->flags.emplace_back(&n, env);
        }
        content(env);
        break;
    }
    case NodeKind::sheet: {
        const auto& n = as<SheetNode>(e);
        content(env);
        if (n.isPresented.get()) {
            const QString identity = n.identity ? n.identity() : QString();
            const std::uint64_t sheetId = mixIdentity(id, slotSheet, keySlot(identity));
            ElementState& s = touch(sheetId);
            if (!s.dismissTarget) s.dismissTarget = std::make_shared<std::function<void()>>();
            *s.dismissTarget = [b = n.isPresented] { b.set(false); };
            auto sheetEnv = withChange(env, [&](EnvironmentValues& v) { v.dismiss = DismissAction(s.dismissTarget); });
            layerRequests.push_back({LayerKind::sheet, sheetId, sheetEnv, [make = n.make] { return sheetContainer(make()); },
                                     {}, [b = n.isPresented] { b.set(false); }});
        }
        break;
    }
    case NodeKind::alert: {
        const auto& n = as<AlertNode>(e);
        content(env);
        if (n.isPresented.get()) {
            const std::uint64_t alertId = mixIdentity(id, slotAlert, 0);
            auto node = std::static_pointer_cast<const AlertNode>(e->node);
            std::function<void()> close;
            if (n.dialog) close = [b = n.isPresented] { b.set(false); };
            layerRequests.push_back({n.dialog ? LayerKind::dialog : LayerKind::alert, alertId, env,
                                     [node] { return node->dialog ? dialogBox(*node) : alertBox(*node); }, close, close});
        }
        break;
    }
    default:
        // Every other modifier has one child and passes the environment on.
        if (dynamic_cast<const ModifierNode*>(e->node.get())) content(env);
        break;
    }
    return e;
}

void ViewTree::Impl::buildNavigationStack(Element* e, const std::shared_ptr<const EnvironmentValues>& env) {
    const auto& n = as<NavigationStackNode>(e);
    const std::uint64_t id = e->id;
    ElementState& s = stateFor(e);
    if (!s.navigation) s.navigation = std::make_shared<NavigationModel>();
    auto model = s.navigation;
    NavigationContext context{model, {}, {}};
    navigation.push_back(&context);

    struct Level {
        Element* element;
        std::function<void()> pop;
    };
    std::vector<Level> levels;
    const auto levelEnv = [&](std::uint64_t levelId, std::function<void()> pop) {
        ElementState& ls = touch(levelId);
        if (!ls.dismissTarget) ls.dismissTarget = std::make_shared<std::function<void()>>();
        *ls.dismissTarget = pop;
        return withChange(env, [&](EnvironmentValues& v) { v.dismiss = DismissAction(ls.dismissTarget); });
    };

    levels.push_back({buildNode(n.root, e, mixIdentity(id, slotLevel, 0), env), {}});
    e->children.push_back(levels.back().element);

    // Pushed values, each built by the destination registered for its type.
    std::size_t built = 0;
    for (std::size_t k = 0; k < model->path.size(); ++k) {
        const std::any& value = model->path[k].value;
        const NavigationDestinationNode* destination = nullptr;
        for (auto it = context.destinations.rbegin(); it != context.destinations.rend(); ++it)
            if (*(*it)->type == std::type_index(value.type())) destination = *it;
        if (!destination) break;  // nothing can show it: it and everything above it are dropped
        const std::uint64_t levelId = mixIdentity(id, slotLevel, model->path[k].serial);
        auto pop = [this, weak = std::weak_ptr<NavigationModel>(model), k] {
            if (auto m = weak.lock(); m && m->path.size() > k) {
                m->path.resize(k);
                markDirty();
            }
        };
        Element* level = buildNode(destination->make(value), e, levelId, levelEnv(levelId, pop));
        e->children.push_back(level);
        levels.push_back({level, pop});
        ++built;
    }
    if (built < model->path.size()) model->path.resize(built);

    // Flag destinations that are presented, above the pushed values.
    for (std::size_t f = 0; f < context.flags.size(); ++f) {
        const auto [destination, destinationEnv] = context.flags[f];
        if (!destination->isPresented->get()) continue;
        const std::uint64_t levelId = mixIdentity(id, slotLevel, keySlot(QString::number(f)));
        auto pop = [b = *destination->isPresented] { b.set(false); };
        auto pushedEnv = levelEnv(levelId, pop);
        Element* level = buildNode(destination->makePresented(), e, levelId, pushedEnv);
        e->children.push_back(level);
        levels.push_back({level, pop});
    }
    navigation.pop_back();

    e->selected = int(levels.size()) - 1;
    const NavigationBarPreferences prefs = navigationBarPreferences(levels.back().element);
    if (!prefs.hidden) {
        std::function<void()> back = levels.size() > 1 ? levels.back().pop : std::function<void()>();
        e->bar = buildNode(navigationBar(prefs, back, *env), e, mixIdentity(id, slotBar, 0), env);
    }
}

void ViewTree::Impl::openMenu(std::uint64_t id) {
    auto it = states.find(id);
    if (it == states.end()) return;
    it->second.menuOpen = true;
    markDirty();
}

void ViewTree::Impl::requestMenu(Element* e, std::vector<MenuAction> actions) {
    const std::uint64_t id = e->id;
    auto close = [this, id] {
        if (auto it = states.find(id); it != states.end()) it->second.menuOpen = false;
        markDirty();
    };
    layerRequests.push_back({LayerKind::menu, mixIdentity(id, slotMenu, 0), e->env,
                             [actions = std::move(actions), close] { return menuList(actions, close); }, close, close});
}

void ViewTree::Impl::sweep() {
    for (auto it = states.begin(); it != states.end();) {
        ElementState& s = it->second;
        if (s.seenBuild == builds) {
            ++it;
            continue;
        }
        // Gone from the tree: it disappears now.
        if (s.lastNode && s.lastNode->kind == NodeKind::lifecycle) {
            const auto& n = static_cast<const LifecycleNode&>(*s.lastNode);
            if (n.lifecycle == LifecycleKind::disappear && s.appeared && n.action) deferred.push_back(n.action);
        }
        if (s.taskRunning) s.task.cancel();
        if (s.component) s.subscription.reset();
        it = states.erase(it);
    }
}

namespace {

void collectVisibility(Element* e, bool visible, bool lazyParent, std::vector<Element*>& hooks) {
    if (lazyParent && visible) visible = e->placed && (!e->clip || e->frame.intersects(*e->clip) ||
                                                      (e->frame.height == 0 && e->clip->contains(e->frame.origin())));
    e->visible = visible && e->placed;
    if (e->kind == NodeKind::lifecycle) hooks.push_back(e);
    const bool lazy = e->kind == NodeKind::stack && as<StackNode>(e).lazy;
    for (Element* c : e->children) collectVisibility(c, e->visible, lazy, hooks);
    if (e->bar) collectVisibility(e->bar, e->visible, false, hooks);
}

}  // namespace

void ViewTree::Impl::runLifecycle() {
    std::vector<Element*> hooks;
    for (const Layer& l : layers) collectVisibility(l.root, true, false, hooks);
    for (Element* e : hooks) {
        const auto& n = as<LifecycleNode>(e);
        ElementState& s = *e->state;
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
