#pragma once

#include <QString>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "ui/environment.h"
#include "ui/graphics/display_list.h"
#include "ui/text/text_metrics.h"
#include "ui/tree/element.h"
#include "ui/view.h"

namespace ui {

// The placeholder colour of text fields that set none.
inline constexpr Color defaultPromptColor = Color::rgb(60, 60, 67, 0.3);

// A text field as the host sees it: where a native editor goes and what it is bound to.
struct TextFieldInfo {
    std::uint64_t id = 0;
    Rect frame;
    QString text;
    QString placeholder;
    ResolvedFont font;
    Color color;
    Color placeholderColor;
    bool multiline = false;
    int minLines = 1;
    std::optional<int> maxLines;
    bool secure = false;
    bool focused = false;
    bool enabled = true;
};

// A platform view as the host sees it: where its widget goes, while it is on screen.
struct PlatformViewInfo {
    std::uint64_t id = 0;
    Rect frame;
    std::function<QWidget*()> widget;
};

// Pointer buttons and phases the host forwards.
enum class PointerPhase { press, move, release, cancel };

// The pointer's shape over what it hovers: a pointing hand over links and rows that lead somewhere, an I-beam
// over text that can be typed in, the arrow elsewhere.
enum class PointerCursor { arrow, pointingHand, iBeam };

// What the keyboard asks of a scroll view: a line, a page, or one of its ends.
enum class ScrollStep { lineBack, lineForward, pageBack, pageForward, start, end };

// Owns a built view tree: builds it from the root view, keeps state by identity across rebuilds, lays it out,
// paints it into a display list and routes input to it. The host (or the test driver) calls update() when
// needsUpdate() turns true; the rebuild handler tells it so, at most once per update.
class ViewTree {
public:
    explicit ViewTree(const TextMetrics& metrics);
    ~ViewTree();
    ViewTree(const ViewTree&) = delete;
    ViewTree& operator=(const ViewTree&) = delete;

    // The root is rebuilt from this function; it is usually a Screen<...>() of the window's content.
    void setRoot(std::function<View()> root);
    void setRoot(View root);
    // The environment at the root (text size, objects, URL opener).
    EnvironmentValues& rootEnvironment();
    void setSafeAreaInsets(EdgeInsets insets);

    // Called when the tree needs a rebuild or relayout, once until the next update().
    void setNeedsUpdateHandler(std::function<void()> handler);
    bool needsUpdate() const;
    void setNeedsRebuild();
    // Rebuilds if anything changed, lays out at `windowSize`, runs appear/disappear hooks, paints.
    void update(Size windowSize);
    Size windowSize() const;
    std::uint64_t buildCount() const;

    const DisplayList& displayList() const;
    // The window areas whose drawing changed since the last call (the whole window at first and after a
    // resize): what a host repaints.
    std::vector<Rect> takeDamage();

    // Built tree: layer 0 is the window's content, later layers are presented sheets, menus and alerts.
    const std::vector<Element*>& layers() const;
    // The control a menu or dialog layer drops from (a menu's button), when there is one.
    std::optional<std::uint64_t> layerAnchor(std::uint64_t layerRootId) const;
    const Element* root() const;
    void forEachElement(const std::function<void(const Element&)>& visit) const;
    const Element* find(std::uint64_t id) const;

    // Input, in window points. Return true when something took the event.
    const Element* hitTest(Point p) const;
    bool pointer(PointerPhase phase, Point p);
    bool scroll(Point p, double dx, double dy);
    // The pointer moved with no button held (empty: it left the window). What it is over shows a hover state in
    // the tint: drawn only, never rebuilt, so neither the keyboard's focus nor a screen reader sees a change.
    void hover(std::optional<Point> p);
    std::optional<std::uint64_t> hoveredElement() const;
    PointerCursor cursor() const;
    // Where the pointer is, while it is over the window with no button held.
    std::optional<Point> pointerPosition() const;
    // The scroll view whose bar the pointer is on (it shows as a wider bar that can be dragged), if any.
    std::optional<std::uint64_t> hoveredScrollBar() const;
    bool activate(std::uint64_t elementId);  // a tap on that element (buttons, toggles, links, tab items)

    // Text fields, where they are drawn now: on a sheet still rising, below their place with the sheet.
    std::vector<TextFieldInfo> textFields() const;
    void setText(std::uint64_t fieldId, const QString& text);
    void submit(std::uint64_t fieldId);
    void setFocus(std::optional<std::uint64_t> fieldId);
    std::optional<std::uint64_t> focusedField() const;

    // Platform views on screen (placed, inside their viewports, and not on a sheet still rising), in the order
    // they were made.
    std::vector<PlatformViewInfo> platformViews() const;
    // How far below its place the layer holding an element is drawn now (a sheet still rising), else 0.
    double loweredBy(std::uint64_t elementId) const;

    // Scroll views.
    Point scrollOffset(std::uint64_t scrollViewId) const;
    void setScrollOffset(std::uint64_t scrollViewId, Point offset);
    Size scrollContentSize(std::uint64_t scrollViewId) const;
    void scrollTo(std::uint64_t readerId, const QString& key, std::optional<UnitPoint> anchor);
    // A keyboard step of a scroll view along its axis; false when it cannot scroll (or is already there). The
    // end is found by placing the content there, so a lazy stack builds only the rows it then shows.
    bool scrollStep(std::uint64_t scrollViewId, ScrollStep step);
    // The scroll views enclosing an element that can scroll now, innermost first.
    std::vector<std::uint64_t> scrollViewsAround(std::uint64_t elementId) const;
    // The largest scroll view of the top layer that can scroll now along `axis` (the screen's list), if any.
    std::optional<std::uint64_t> mainScrollView(Axis axis) const;
    Axis scrollAxis(std::uint64_t scrollViewId) const;

    // Sliders and pickers (the test driver's direct setters; the host uses pointer events).
    void setSliderValue(std::uint64_t sliderId, double value);
    void selectOption(std::uint64_t pickerId, int index);
    // Closes the top presentation as a swipe or Escape would (sheets, menus, dialogs; not alerts).
    bool dismissTopLayer();

    // Whether scrolls, sheets and transitions move over time (on the current executor's clock) or show at once.
    // Off unless the host turns it on; the desktop's reduce-motion setting keeps it off.
    void setMotionEnabled(bool enabled);
    bool motionEnabled() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace ui
