#pragma once

// The view tree's internals, shared by its build, layout, paint and input parts. Not for screens.

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/observation/observable.h"
#include "platform/runtime/task_handle.h"
#include "ui/component.h"
#include "ui/tree/lazy_rows.h"
#include "ui/scroll.h"
#include "ui/tree/motion.h"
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

// A part of the tree built by evaluating code that reads observed state: a component's body, the window's
// root, a presented layer's content. What it reads while building (including the closures its views run then)
// makes it depend on that; a change marks it for evaluation at the next update.
struct Scope final : observation::Dependent {
    Scope(ViewTree::Impl& t, Element* e) : tree(t), element(e) {}
    ViewTree::Impl& tree;
    Element* element;  // the component element; null for the root and layers (see owner)
    struct LayerEntry* layer = nullptr;

protected:
    void dependencyChanged() override;
};

// A presentation asked for by an element (a sheet, a menu, an alert): its own root, built from `make`.
enum class LayerKind { window, sheet, menu, dialog, alert };

struct LayerEntry {
    std::uint64_t id = 0;
    LayerKind kind = LayerKind::window;
    Element* requester = nullptr;
    std::shared_ptr<const EnvironmentValues> env;
    std::function<View()> make;
    std::function<void()> dismiss;  // what a tap outside does (menus, dialogs); empty: nothing
    std::function<void()> close;    // what a swipe down or Escape does (sheets, menus, dialogs)
    // Menus and dialogs: the control they drop from (a menu's button; the control whose press asked for the
    // dialog), when there is one.
    std::optional<std::uint64_t> anchor;
    bool dirty = true;              // make is new, or something it read changed
    std::unique_ptr<Scope> scope;
    Element* root = nullptr;
    // Sheets: the dismiss target handed down, and the environment made from the requester's.
    std::shared_ptr<std::function<void()>> dismissTarget;
    std::shared_ptr<const EnvironmentValues> madeFrom;
};

// What a stateful element keeps across updates.
struct ElementState {
    // Components.
    std::shared_ptr<Component> component;
    std::optional<std::type_index> componentType;
    QString componentKey;
    Subscription subscription;
    std::unique_ptr<Scope> scope;
    std::uint64_t evaluatedGeneration = 0;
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
    bool pinnedToEnd = false;  // placed at its far end, wherever measuring moves that end
    std::optional<QString> reportedPosition;
    bool positionSeen = false;
    // Text fields, toggles, sliders: the bound value as last built (layout and painting read these).
    QString fieldText;
    std::optional<bool> focusRequested;
    bool isOn = false;
    double sliderValue = 0;
    // Navigation stacks: the model, the destinations and bars registered inside, and each level's environment.
    std::shared_ptr<NavigationModel> navigation;
    std::vector<Element*> destinations;
    std::vector<Element*> navigationBars;
    struct Level {
        std::shared_ptr<const EnvironmentValues> madeFrom, env;
        std::shared_ptr<std::function<void()>> dismissTarget;
    };
    std::unordered_map<std::uint64_t, Level> levels;
    bool buildingLevels = false;
    // Pop-up menus and menu pickers.
    bool menuOpen = false;
    // Tab views: whether the bar was built as a view switcher along the top.
    bool barOnTop = false;
    // Lazy stacks: their rows, built or not.
    std::unique_ptr<LazyRows> lazy;
    std::vector<Element*> placedRows;
    // Elements that present a layer: its identity while presented.
    std::optional<std::uint64_t> layer;
};

// A drawing command's fingerprint (with the clips and opacity it is drawn under) and the area it can touch.
struct DrawnCommand {
    std::uint64_t hash = 0;
    Rect bounds;
};

struct Layer {
    LayerKind kind = LayerKind::window;
    Element* root = nullptr;
    std::function<void()> dismiss;
    std::function<void()> close;
    Element* requester = nullptr;  // what asked for it (a menu's button); none for the window
    std::optional<std::uint64_t> anchor;  // the control it drops from, undimmed (menus and dialogs)
};

// Elements come from blocks, a few allocations for thousands of them, and are recycled.
class ElementPool {
public:
    ElementPool() = default;
    ~ElementPool();
    ElementPool(const ElementPool&) = delete;
    ElementPool& operator=(const ElementPool&) = delete;
    Element* make();
    void recycle(Element* e);

private:
    union Slot {
        Slot() {}
        ~Slot() {}
        Element element;
        Slot* next;
    };
    std::vector<std::unique_ptr<Slot[]>> blocks_;
    Slot* free_ = nullptr;
};

struct ViewTree::Impl {
    explicit Impl(ViewTree& t, const TextMetrics& m) : tree(t), metrics(m), rootScope(*this, nullptr) {}
    ~Impl();

    ViewTree& tree;
    const TextMetrics& metrics;
    ElementPool pool;  // first: the last thing to go
    std::function<View()> rootBuilder;
    EnvironmentValues rootEnv;
    std::shared_ptr<const EnvironmentValues> rootEnvShared;
    EdgeInsets safeArea;
    std::function<void()> needsUpdateHandler;
    bool dirty = true;        // something needs rebuilding
    bool layoutDirty = true;  // needs layout and paint only
    bool paintDirty = false;  // needs painting only (a hover state came or went)
    bool building = false;
    bool freshScope = false;  // building for a scope that just forgot what it read: nothing may be skipped
    Size window{390, 844};
    std::uint64_t builds = 0;
    DisplayList list;
    std::vector<Rect> damage;  // changed since the host last took it
    bool damageAll = true;

    // Forced rebuilds (a new root, setNeedsRebuild, a tap): every component evaluates again.
    std::uint64_t forcedGeneration = 1;
    bool forced = true;

    // The built tree.
    Scope rootScope;
    bool rootDirty = true;
    Element* rootElement = nullptr;
    std::vector<std::unique_ptr<LayerEntry>> layerEntries;  // in the order they were first asked for
    std::vector<Element*> layerRoots;
    std::vector<Layer> layers;
    std::unordered_map<std::uint64_t, Element*> byId;
    std::vector<Element*> textFieldElements;  // in the order they were made
    std::vector<Element*> platformViewElements;  // likewise
    // Layers still moving into place, as last painted, and how far below their place they were drawn.
    std::unordered_map<std::uint64_t, double> risingSheets;
    std::vector<Element*> hookElements;       // appear, disappear and task hooks, in the order they were made
    std::unordered_set<Element*> positionedScrollViews;  // scroll views bound to a position
    std::unordered_set<Element*> lazyStacks;
    std::unordered_set<Element*> tabViews;
    // Whether a tab view shows its bar at the top in a window of `width`.
    bool tabBarOnTop(const Element* tabView, double width) const;
    Element* lookup(std::uint64_t id) const;

    // Input and focus.
    std::optional<std::uint64_t> focused;
    // The pointer with no button held: where it is, the control it hovers and the cursor over it.
    std::optional<Point> pointerAt;
    std::optional<std::uint64_t> hovered;
    PointerCursor cursor = PointerCursor::arrow;
    // The scroll bar under the pointer, and the one whose thumb is being dragged (where it was taken hold of).
    std::optional<std::uint64_t> hoveredBar;
    struct BarDrag {
        std::uint64_t scrollView = 0;
        double grab = 0;  // from the thumb's top
    };
    std::optional<BarDrag> barDrag;
    std::optional<std::uint64_t> pressedId;
    // The control pressed (by a click or a key) since the last build: a dialog it asks for drops from it.
    std::optional<std::uint64_t> lastActivated;
    std::optional<std::uint64_t> dragScrollId;
    Point pressPoint;
    Point lastPoint;
    bool dragging = false;

    // Scroll requests from readers, applied after layout.
    struct ScrollRequest {
        std::uint64_t reader;
        QString key;
        std::optional<UnitPoint> anchor;
        std::optional<Animation> animation;
    };
    std::vector<ScrollRequest> scrollRequests;
    // A text field that just took the focus: its scroll views show it whole after the next layout.
    std::optional<std::uint64_t> revealField;
    std::shared_ptr<ScrollProxy::Sink> scrollSink;

    // Scroll views sent to their far end: kept there while the rows placed there are measured (layout_engine.cpp).
    std::vector<std::uint64_t> endRequests;

    // Scrolls, sheets and transitions over time; scroll indicators (motion.cpp, painted in view_tree_paint.cpp).
    Motion motion;
    void stepScrollAnimations();

    // Deferred actions (hooks, binding writes) run after a pass, never in the middle of one.
    std::vector<std::function<void()>> deferred;

    // Marking work (build/view_tree_build.cpp).
    void markDirty();         // a forced rebuild of everything
    void markLayoutDirty();   // layout and paint again, nothing to rebuild
    void markPaintDirty();    // paint again, nothing moved
    void requestUpdate();     // tell the host an update is due
    void scopeChanged(Scope& scope);
    void markForRebuild(Element* e);        // rebuild this element from its node
    void markLayoutChanged(Element* e);     // its size may have changed: drop cached sizes up to the root
    void markNeedsPlacing(Element* e);      // place it again (its content moved), sizes unchanged
    Scope* ownerScope(const Element* e);

    // Build (build/view_tree_build.cpp): reconciliation, lifecycle, and the dispatch to each family's part.
    void build();
    void evaluateRoot();
    void evaluateLayer(LayerEntry& entry);
    void refresh(Element* e);
    Element* create(const View& view, Element* parent, std::uint64_t id, std::shared_ptr<const EnvironmentValues> env);
    void update(Element* e, const View& view, std::shared_ptr<const EnvironmentValues> env);
    void buildKind(Element* e, const Node* previous, bool envChanged);
    void rebuildElement(Element* e);
    void destroy(Element* e);
    // What each family builds (build/<family>_build.cpp); `previous` is the node the element had, if any.
    void buildContent(Element* e);
    void buildContainer(Element* e);
    void buildModifier(Element* e, const Node* previous, bool envChanged);
    void buildComponent(Element* e, const Node* previous, bool envChanged);
    void buildControl(Element* e);
    void buildScrolling(Element* e);
    void buildNavigation(Element* e);
    void buildPresentation(Element* e);
    void buildNavigationStack(Element* e);
    void buildTabView(Element* e);
    void buildLazyRows(Element* e);
    // Builds (or brings up to date) row `index` of a lazy stack, while it is being laid out.
    Element* ensureRow(Element* stack, std::size_t index, Scope* owner);
    // A row that left the viewport's neighbourhood stops following what its components read (a value every row
    // reads must not reach every row ever built); they evaluate again when the row comes back.
    void suspendRow(Element* row);
    // Rows built outside [keepFirst, keepEnd) give their elements back, keeping what their elements' state holds,
    // unless something is under way in them (focus, a press, a presentation).
    void releaseFarRows(Element* stack, std::size_t keepFirst, std::size_t keepEnd);
    // While a row given back is made again: what its elements kept, which each takes back as it is made.
    std::vector<KeptElement>* adopting = nullptr;
    void adoptKeptState(Element* e);
    void openMenu(std::uint64_t id);
    LayerEntry* layerEntry(std::uint64_t layerId);
    LayerEntry& requestLayer(Element* requester, LayerKind kind, std::uint64_t layerId,
                             std::shared_ptr<const EnvironmentValues> env, std::function<View()> make,
                             std::function<void()> dismiss, std::function<void()> close);
    void withdrawLayer(Element* requester);
    void registerNavigation(Element* e);
    void unregisterNavigation(Element* e);
    ElementState& stateFor(Element* e);
    void syncFocus();

    // Layout (layout/).
    void layout();
    void placeLayers();
    // On a wide window sheets, dialogs and menus are panels over the dimmed window rather than covering it.
    bool centredPanels() const;
    Rect sheetFrame() const;
    // A menu or dialog dropping from a control: its width, and where it goes.
    double popoverWidth(const Rect& anchor) const;
    Rect popoverFrame(Element* root, const Rect& anchor);
    Size sizeThatFits(Element* e, Proposal p);
    void place(Element* e, Rect frame, Proposal p);
    void applyScrollRequests();
    bool revealFocusedField();
    void settleAtEnds();

    // Lifecycle hooks after layout (build/view_tree_build.cpp).
    void runLifecycle();
    void flushDeferred();

    // Paint (view_tree_paint.cpp): the display list, and the window areas whose drawing changed.
    void paint();
    void computeDamage();
    std::vector<DrawnCommand> drawn;  // what the last display list drew

    // Input (view_tree.cpp).
    const Element* hitTest(Point p) const;
    // What the pointer hovers, found again after the tree moved under it (hover.cpp); true when it changed.
    bool refreshHover();
    // The scroll view whose bar lies under `p`, in the top layer (scroll_bar.cpp).
    Element* scrollBarAt(Point p) const;
    // A press on a scroll bar: the thumb is taken hold of, the track pages toward the press.
    void pressScrollBar(Element* scrollView, Point p);
    void dragScrollBar(Point p);
};

// Identity of a child: its parent's identity mixed with a slot (position or key) and its node kind.
std::uint64_t mixIdentity(std::uint64_t parent, std::uint64_t slot, std::uint64_t kind);

}  // namespace ui
