#pragma once

// The view tree's internals, shared by its build, layout, paint and input parts. Not for screens.

#include <any>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/runtime/task_handle.h"
#include "ui/component.h"
#include "ui/scroll.h"
#include "ui/tree/view_tree.h"

namespace ui {

// The values pushed on one navigation stack. Each push is a new screen, even of an equal value.
struct NavigationModel {
    struct Entry {
        std::any value;
        std::uint64_t serial = 0;
    };
    std::vector<Entry> path;
    std::uint64_t nextSerial = 1;
    void push(std::any value) { path.push_back({std::move(value), nextSerial++}); }
};

// What survives a rebuild, by identity.
struct ElementState {
    std::uint64_t seenBuild = 0;
    std::shared_ptr<const Node> lastNode;
    // Components.
    std::shared_ptr<Component> component;
    std::optional<std::type_index> componentType;
    QString componentKey;
    Subscription subscription;
    // Lifecycle hooks.
    bool appeared = false;
    bool hasLastValue = false;
    std::any lastValue;
    rt::TaskHandle task;
    std::any taskKey;
    bool taskRunning = false;
    // Scroll views.
    Point offset;
    Size contentSize;
    Rect viewport;
    std::optional<QString> reportedPosition;
    bool positionSeen = false;
    // Buttons.
    bool pressed = false;
    // Navigation stacks and presentations.
    std::shared_ptr<NavigationModel> navigation;
    std::shared_ptr<std::function<void()>> dismissTarget;
    // Pop-up menus and menu pickers.
    bool menuOpen = false;
    // Tab views: the identities of the state kept under each tab, so a tab that is not shown need not be built.
    std::vector<std::vector<std::uint64_t>> tabStates;
    int lastSelected = -1;
};

enum class LayerKind { window, sheet, menu, dialog, alert };

struct Layer {
    LayerKind kind = LayerKind::window;
    Element* root = nullptr;
    std::function<void()> dismiss;  // what a tap outside does (menus, dialogs); empty: nothing
    std::function<void()> close;    // what a swipe down or Escape does (sheets, menus, dialogs)
};

struct ViewTree::Impl {
    explicit Impl(ViewTree& t, const TextMetrics& m) : tree(t), metrics(m) {}

    ViewTree& tree;
    const TextMetrics& metrics;
    std::function<View()> rootBuilder;
    EnvironmentValues rootEnv;
    EdgeInsets safeArea;
    std::function<void()> needsUpdateHandler;
    bool dirty = true;        // needs a rebuild
    bool layoutDirty = true;  // needs layout and paint only
    bool building = false;
    bool elementsFresh = false;  // built and not yet laid out: nothing to reset before placing
    Size window{390, 844};
    std::uint64_t builds = 0;
    DisplayList list;

    // The built tree.
    std::deque<Element> arena;
    std::vector<Element*> layerRoots;
    std::vector<Layer> layers;
    std::vector<Element*> textFieldElements;
    bool hasScrollPositions = false;  // some scroll view reports its position
    // Elements by identity, made on first use after a build.
    mutable std::unordered_map<std::uint64_t, Element*> byId;
    Element* lookup(std::uint64_t id) const;
    std::unordered_map<std::uint64_t, ElementState> states;

    // Objects handed down the tree: any change of theirs rebuilds.
    std::unordered_map<const ObservableObject*, Subscription> objectSubscriptions;
    std::unordered_map<const ObservableObject*, bool> objectsSeen;
    void watchObjects(const EnvironmentValues& env, std::size_t from);

    // Requests collected while building.
    struct LayerRequest {
        LayerKind kind;
        std::uint64_t id;
        std::shared_ptr<const EnvironmentValues> env;
        std::function<View()> make;
        std::function<void()> dismiss;
        std::function<void()> close;
    };
    std::vector<LayerRequest> layerRequests;

    // Input and focus.
    std::optional<std::uint64_t> focused;
    std::optional<std::uint64_t> pressedId;
    std::optional<std::uint64_t> dragScrollId;
    Point pressPoint;
    Point lastPoint;
    bool dragging = false;

    // Scroll requests from readers, applied after layout.
    struct ScrollRequest {
        std::uint64_t reader;
        QString key;
        std::optional<UnitPoint> anchor;
    };
    std::vector<ScrollRequest> scrollRequests;
    std::shared_ptr<ScrollProxy::Sink> scrollSink;

    // Navigation stacks being built, innermost last.
    struct NavigationContext {
        std::weak_ptr<NavigationModel> model;
        std::vector<const NavigationDestinationNode*> destinations;
        std::vector<std::pair<const NavigationDestinationNode*, std::shared_ptr<const EnvironmentValues>>> flags;
    };
    std::vector<NavigationContext*> navigation;

    // Deferred actions (hooks, binding writes) run after a pass, never in the middle of one.
    std::vector<std::function<void()>> deferred;

    void markDirty();
    void markLayoutDirty();

    // Build (view_tree_build.cpp).
    void build();
    Element* buildNode(const View& view, Element* parent, std::uint64_t id, std::shared_ptr<const EnvironmentValues> env);
    void buildChildren(const std::vector<View>& views, Element* parent, std::uint64_t id,
                       const std::shared_ptr<const EnvironmentValues>& env, std::vector<Element*>& out);
    void buildNavigationStack(Element* e, const std::shared_ptr<const EnvironmentValues>& env);
    void openMenu(std::uint64_t id);
    void requestMenu(Element* e, std::vector<MenuAction> actions);
    ElementState& stateFor(Element* e);
    // State by identity, marked as still in the tree (and recorded for the tabs being built).
    ElementState& touch(std::uint64_t id);
    std::vector<std::vector<std::uint64_t>*> recorders;
    void sweep();

    // Layout (layout/).
    void layout();
    void placeLayers();
    Size sizeThatFits(Element* e, Proposal p);
    void place(Element* e, Rect frame, Proposal p);
    void applyScrollRequests();

    // Lifecycle hooks after layout (view_tree_build.cpp).
    void runLifecycle();
    void flushDeferred();

    // Paint (view_tree_paint.cpp).
    void paint();

    // Input (view_tree.cpp).
    const Element* hitTest(Point p) const;
};

// Identity of a child: its parent's identity mixed with a slot (position or key) and its node kind.
std::uint64_t mixIdentity(std::uint64_t parent, std::uint64_t slot, std::uint64_t kind);
std::uint64_t keySlot(const QString& key);

}  // namespace ui
