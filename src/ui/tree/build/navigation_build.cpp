// What navigation builds: a tab view only its shown tab and its tab bar; a navigation stack its root, the screens
// pushed on it and the bar the top screen asks for; links the button that pushes their value; destinations and
// bar settings register with the stack around them.

#include <algorithm>
#include <unordered_set>

#include "ui/controls.h"
#include "ui/tree/build/build_support.h"
#include "ui/tree/chrome.h"
#include "ui/views.h"

namespace ui {

using namespace build;

namespace {

// The navigation stack whose bar a bar setting feeds: the nearest, unless a tab view comes first.
Element* barOwner(const Element* e) {
    for (Element* p = e->parent; p; p = p->parent) {
        if (p->kind == NodeKind::tabView) return nullptr;
        if (p->kind == NodeKind::navigationStack) return p;
    }
    return nullptr;
}

}  // namespace

void ViewTree::Impl::buildNavigation(Element* e) {
    if (e->kind == NodeKind::tabView) return buildTabView(e);
    if (e->kind == NodeKind::navigationStack) return buildNavigationStack(e);
    const EnvPtr env = e->env;
    Children children(*this, e);
    switch (e->kind) {
    case NodeKind::navigationLink: {
        const auto& n = as<NavigationLinkNode>(e);
        std::function<void()> push;
        if (Element* stack = navigationStackAround(e)) {
            ElementState& ss = stateFor(stack);
            if (!ss.navigation) ss.navigation = std::make_shared<NavigationModel>();
            push = [this, model = std::weak_ptr<NavigationModel>(ss.navigation), stackId = stack->id, value = n.value] {
                if (auto m = model.lock()) {
                    m->push(value);
                    if (Element* s = lookup(stackId)) markForRebuild(s);
                }
            };
        }
        children.inSlot(Button(n.label, push), slotContent, env);
        break;
    }
    case NodeKind::navigationDestination:
    case NodeKind::navigationBar:
        registerNavigation(e);
        children.content(env);
        break;
    default:
        break;
    }
}

void ViewTree::Impl::buildTabView(Element* e) {
    const auto& n = as<TabViewNode>(e);
    const EnvPtr env = e->env;
    const int selection = n.selection.get();
    int shown = 0;
    for (std::size_t i = 0; i < n.tabs.size(); ++i)
        if (n.tabs[i].tag == selection) shown = int(i);
    // Only the shown tab is built; the others keep their elements (paths, scroll offsets, screens) as they were,
    // with whatever changed inside them picked up when they are shown again.
    const std::uint64_t shownBefore = e->selected >= 0 && std::size_t(e->selected) < e->children.size()
                                          ? e->children[e->selected]->id
                                          : 0;
    e->selected = -1;
    {
        Children children(*this, e);
        for (std::size_t i = 0; i < n.tabs.size(); ++i) {
            const View& content = n.tabs[i].content;
            const std::uint64_t tabId = mixIdentity(e->id, keySlot(QString::number(n.tabs[i].tag)), std::uint64_t(content.kind()));
            if (int(i) == shown) {
                children.add(content, tabId, env);
                e->selected = int(e->children.size()) - 1;
            } else {
                children.keep(tabId);
            }
        }
    }
    if (e->selected < 0 || e->children[e->selected]->id != shownBefore) {
        // Another tab on screen: the tab view places its content again.
        e->flags |= Element::layoutDirty;
        for (Element* p = e->parent; p; p = p->parent) p->flags |= Element::layoutDirtyBelow;
    }
    tabViews.insert(e);
    const bool top = tabBarOnTop(e, window.width);
    stateFor(e).barOnTop = top;
    View bar = top ? viewSwitcher(n, selection, *env) : tabBar(n, selection, *env);
    const std::uint64_t barId = mixIdentity(e->id, slotBar, top ? 1 : 0);
    if (e->bar && e->bar->id == barId && e->bar->kind == bar.kind()) {
        update(e->bar, bar, env);
    } else {
        if (e->bar) destroy(e->bar);
        e->bar = create(bar, e, barId, env);
    }
}

bool ViewTree::Impl::tabBarOnTop(const Element* tabView, double width) const {
    return tabView->env->tabBarOnTopFrom && width >= *tabView->env->tabBarOnTopFrom;
}

void ViewTree::Impl::buildNavigationStack(Element* e) {
    const auto& n = as<NavigationStackNode>(e);
    const std::uint64_t id = e->id;
    const EnvPtr env = e->env;
    ElementState& s = stateFor(e);
    if (!s.navigation) s.navigation = std::make_shared<NavigationModel>();
    auto model = s.navigation;
    s.buildingLevels = true;

    struct Level {
        Element* element;
        std::function<void()> pop;
    };
    std::vector<Level> levels;
    std::unordered_set<std::uint64_t> levelIds;
    // A stable environment per level, with the dismiss action that pops it.
    const auto levelEnv = [&](std::uint64_t levelId, std::function<void()> pop) {
        levelIds.insert(levelId);
        ElementState::Level& level = s.levels[levelId];
        if (!level.dismissTarget) level.dismissTarget = std::make_shared<std::function<void()>>();
        *level.dismissTarget = std::move(pop);
        if (level.madeFrom != env || !level.env) {
            auto made = std::make_shared<EnvironmentValues>(*env);
            made->dismiss = DismissAction(level.dismissTarget);
            level.env = std::move(made);
            level.madeFrom = env;
        }
        return level.env;
    };

    {
        Children children(*this, e);
        levels.push_back({children.add(n.root, mixIdentity(id, slotLevel, 0), env), {}});

        // Pushed values, each built by the destination registered for its type.
        std::size_t built = 0;
        for (std::size_t k = 0; k < model->path.size(); ++k) {
            const std::any& value = model->path[k].value;
            const NavigationDestinationNode* destination = nullptr;
            for (auto it = s.destinations.rbegin(); it != s.destinations.rend(); ++it) {
                const auto& d = as<NavigationDestinationNode>(*it);
                if (d.type && *d.type == std::type_index(value.type())) destination = &d;
            }
            if (!destination) break;  // nothing can show it: it and everything above it are dropped
            const std::uint64_t levelId = mixIdentity(id, slotLevel, model->path[k].serial);
            auto pop = [this, weak = std::weak_ptr<NavigationModel>(model), k, id] {
                if (auto m = weak.lock(); m && m->path.size() > k) {
                    m->path.resize(k);
                    if (Element* stack = lookup(id)) markForRebuild(stack);
                }
            };
            View screen = destination->make(value);
            Element* level = children.add(screen, levelId, levelEnv(levelId, pop));
            levels.push_back({level, pop});
            ++built;
        }
        if (built < model->path.size()) model->path.resize(built);

        // Flag destinations that are presented, above the pushed values.
        std::size_t flag = 0;
        for (Element* registered : std::vector<Element*>(s.destinations)) {
            const auto& destination = as<NavigationDestinationNode>(registered);
            if (!destination.isPresented) continue;
            const std::size_t f = flag++;
            if (!destination.isPresented->get()) continue;
            const std::uint64_t levelId = mixIdentity(id, slotLevel, keySlot(QString::number(f)));
            auto pop = [b = *destination.isPresented] { b.set(false); };
            View screen = destination.makePresented();
            Element* level = children.add(screen, levelId, levelEnv(levelId, pop));
            levels.push_back({level, pop});
        }
    }
    std::erase_if(s.levels, [&](const auto& entry) { return !levelIds.count(entry.first); });
    s.buildingLevels = false;

    e->selected = int(levels.size()) - 1;
    // The bar shows what the screen on top asks of it: the outermost setting wins.
    Element* top = levels.back().element;
    std::vector<Element*> sources;
    for (Element* bar : s.navigationBars) {
        for (const Element* p = bar; p; p = p->parent)
            if (p == top) {
                sources.push_back(bar);
                break;
            }
    }
    const auto path = [top](const Element* x) {
        std::vector<const Element*> chain;
        for (; x && x != top; x = x->parent) chain.push_back(x);
        std::reverse(chain.begin(), chain.end());
        return chain;
    };
    const auto index = [](const Element* child) {
        const auto& siblings = child->parent->children;
        return std::size_t(std::find(siblings.begin(), siblings.end(), child) - siblings.begin());
    };
    std::sort(sources.begin(), sources.end(), [&](const Element* a, const Element* b) {
        const auto pa = path(a), pb = path(b);
        for (std::size_t i = 0; i < std::min(pa.size(), pb.size()); ++i)
            if (pa[i] != pb[i]) return index(pa[i]) < index(pb[i]);
        return pa.size() < pb.size();  // an element before what is inside it
    });
    const NavigationBarPreferences prefs = navigationBarPreferences(sources);
    const std::uint64_t barId = mixIdentity(id, slotBar, 0);
    if (prefs.hidden) {
        if (e->bar) {
            destroy(e->bar);
            e->bar = nullptr;
            markLayoutChanged(e);
        }
        return;
    }
    std::function<void()> back = levels.size() > 1 ? levels.back().pop : std::function<void()>();
    View bar = navigationBar(prefs, back, *env);
    if (e->bar && e->bar->id == barId && e->bar->kind == bar.kind()) {
        update(e->bar, bar, env);
    } else {
        if (e->bar) destroy(e->bar);
        e->bar = create(bar, e, barId, env);
        markLayoutChanged(e);
    }
}


void ViewTree::Impl::registerNavigation(Element* e) {
    Element* stack = e->kind == NodeKind::navigationBar ? barOwner(e) : navigationStackAround(e);
    if (!stack) return;
    ElementState& s = stateFor(stack);
    auto& list = e->kind == NodeKind::navigationBar ? s.navigationBars : s.destinations;
    if (std::find(list.begin(), list.end(), e) == list.end()) list.push_back(e);
    // Built outside the stack's own build (a screen inside evaluated alone): the stack builds its levels and
    // bar again with what is registered now.
    if (!s.buildingLevels) markForRebuild(stack);
}

void ViewTree::Impl::unregisterNavigation(Element* e) {
    Element* stack = e->kind == NodeKind::navigationBar ? barOwner(e) : navigationStackAround(e);
    if (!stack || !stack->state) return;
    ElementState& s = *stack->state;
    std::erase(s.navigationBars, e);
    std::erase(s.destinations, e);
    if (!s.buildingLevels) markForRebuild(stack);
}


}  // namespace ui
