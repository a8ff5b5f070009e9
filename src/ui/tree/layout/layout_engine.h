#pragma once

// The layout engine shared by the layout families: parents propose, children choose their size, parents place
// them. layout_engine.cpp sends each element to its family's part (node_family.h): leaves and text, stacks and
// grids, frames and other modifiers, controls, scroll views, and navigation. Transparent kinds are their child.

#include <cmath>
#include <optional>
#include <vector>

#include "ui/tree/node_family.h"
#include "ui/tree/view_tree_impl.h"

namespace ui::layout {

inline constexpr double kDefaultSpacing = 8;
inline constexpr double kEpsilon = 1e-6;
inline constexpr double kToggleWidth = 51, kToggleHeight = 31;
inline constexpr double kSheetTopGap = 10;
// Sheets, dialogs and menus on a wide window.
inline constexpr double kSheetPanelWidth = 440, kSheetPanelMaxHeight = 900, kMenuWidth = 320;
// A menu or dialog at its control is at least this wide (a narrow button's menu still reads well).
inline constexpr double kPopoverMinimumWidth = 200;

inline double along(Size s, Axis a) { return a == Axis::horizontal ? s.width : s.height; }
inline double across(Size s, Axis a) { return a == Axis::horizontal ? s.height : s.width; }
inline Axis other(Axis a) { return a == Axis::horizontal ? Axis::vertical : Axis::horizontal; }
inline Size makeSize(Axis a, double main, double cross) {
    return a == Axis::horizontal ? Size{main, cross} : Size{cross, main};
}
inline Proposal makeProposal(Axis a, std::optional<double> main, std::optional<double> cross) {
    return a == Axis::horizontal ? Proposal{main, cross} : Proposal{cross, main};
}
inline bool finite(const std::optional<double>& v) { return v && std::isfinite(*v); }

inline double factor(HAlign a) { return a == HAlign::leading ? 0 : a == HAlign::center ? 0.5 : 1; }
inline double factor(VAlign a) {
    switch (a) {
    case VAlign::top: return 0;
    case VAlign::bottom: return 1;
    case VAlign::firstTextBaseline:
    case VAlign::lastTextBaseline: return 0;
    default: return 0.5;
    }
}

inline Rect aligned(const Rect& frame, Size child, Alignment a) {
    return {frame.x + (frame.width - child.width) * factor(a.horizontal),
            frame.y + (frame.height - child.height) * factor(a.vertical), child.width, child.height};
}

template <class T>
const T& as(const Element* e) { return static_cast<const T&>(*e->node); }

// How a stack (or a group, a column of its own) lines its children up.
struct StackArrangement {
    Axis axis;
    Alignment alignment;
    double spacing;
    bool centresMiddle = false;
    bool equalLengths = false;
};
// False for a depth stack and anything that is not a stack.
bool stackArrangement(const Element* e, StackArrangement& arrangement);

// Wrappers that neither lay out nor draw: traits such as layout priority and the axis a spacer stretches
// along are seen through them.
inline bool isTransparent(NodeKind k) { return traitsOf(k).transparent; }
double priorityOf(const Element* e);
bool isSpacer(const Element* e);
const Element* layoutParent(const Element* e);

// Stack layout: how each child was proposed and what it answered.
struct StackPlan {
    std::vector<Proposal> proposals;
    std::vector<Size> sizes;
    std::vector<double> baselines;  // baseline alignment only
    Size size;
};

struct GridPlan {
    std::vector<double> columnX, columnWidth;
    std::vector<double> rowY, rowHeight;
    double width = 0, height = 0;
};

struct LayoutEngine {
    ViewTree::Impl& impl;

    struct Context {
        std::optional<Rect> clip;
        Rect safe;
        Rect full;
        double opacity = 1;
        bool visible = true;  // inside every enclosing viewport (children of lazy stacks may not be)
        // Inside a scroll view: how far lazy rows measured above the first one shown moved it (the scroll view
        // follows, so what is on the screen stays put), and whether a lazy stack's length changed.
        double* anchorShift = nullptr;
        bool* contentResized = nullptr;
    } ctx;

    Size size(Element* e, Proposal p) { return impl.sizeThatFits(e, p); }
    // Takes an element (and everything inside it) off the screen: a tab not shown, a screen pushed over.
    static void unplace(Element* e);

    // The dispatcher (layout_engine.cpp), and what the families share: the size of the one child, or nothing;
    // every child placed in the element's own frame.
    Size computeSize(Element* e, Proposal p);
    void place(Element* e, Rect frame, Proposal p);
    Size childSize(Element* e, Proposal p);
    void placeChildren(Element* e, const Rect& frame, Proposal p);
    // Leaves and containers, by kind.
    Size contentSize(Element* e, Proposal p);
    Size containerSize(Element* e, Proposal p);
    void placeContainer(Element* e, const Rect& frame, Proposal p);
    void setPlaced(Element* e, const Rect& frame);
    // A container's frame grown to the unsafe edges it touches: how far backgrounds inside it may reach.
    Rect reachingUnsafeEdges(const Rect& frame) const;
    // The same, on the leading and trailing sides only.
    Rect reachingSides(const Rect& frame) const;
    // Single-child nodes whose size and baselines are their child's.
    static bool isPassThrough(NodeKind k) { return traitsOf(k).passThrough; }

    // Stacks, groups and spacers (stack_layout.cpp).
    StackPlan planStack(Element* e, const StackArrangement& arrangement, Proposal p);
    // Child frames of a stack laid out in `frame`.
    std::vector<Rect> stackFrames(const StackArrangement& arrangement, const StackPlan& plan, const Rect& frame) const;
    Size stackSize(Element* e, Proposal p);
    void placeStack(Element* e, const Rect& frame, Proposal p);
    Size spacerSize(const Element* e, Proposal p) const;
    // Lazy stacks: their length from measured and estimated rows; only the rows near the viewport placed.
    Size lazySize(Element* e, Proposal p);
    void placeLazy(Element* e, const Rect& frame, Proposal p);

    // Grids and views that fit (grid_layout.cpp).
    GridPlan planGrid(Element* e, Proposal p);
    Size gridSize(Element* e, Proposal p);
    void placeGrid(Element* e, const Rect& frame, Proposal p);
    int chooseFit(Element* e, Proposal p);
    Size viewThatFitsSize(Element* e, Proposal p);
    void placeViewThatFits(Element* e, const Rect& frame, Proposal p);

    // Frames, padding and the other modifiers that move or size their one child (frame_layout.cpp).
    static Proposal paddedProposal(Proposal p, const EdgeInsets& i);
    static std::optional<double> clampProposal(std::optional<double> p, std::optional<double> minimum,
                                               std::optional<double> ideal, std::optional<double> maximum);
    static double flexResult(std::optional<double> q, double r, std::optional<double> minimum,
                             std::optional<double> maximum);
    void childProposalForFrame(const Element* e, Proposal p, Proposal& child, Alignment& alignment) const;
    Proposal aspectProposal(Element* e, Proposal p);
    Size modifierSize(Element* e, Proposal p);
    void placeModifier(Element* e, const Rect& frame, Proposal p);

    // Text, symbols, images, text fields and baselines (text_layout.cpp).
    TextMeasurement measureText(Element* e, Proposal p) const;
    TextMeasurement measureTextUncached(const Element* e, Proposal p) const;
    // A symbol is a square as tall as a line of text in its font, and sits on the same baseline.
    TextMeasurement symbolLine(const Element* e) const;
    Size symbolSize(const Element* e) const;
    Size imageSize(const Element* e, Proposal p) const;
    double fieldLineHeight(const Element* e) const;
    Size textFieldSize(const Element* e, Proposal p) const;
    double baselineOf(Element* e, Proposal p, Size s, bool first);

    // Scroll views (scroll_layout.cpp).
    Size scrollViewSize(Element* e, Proposal p);
    void placeScrollView(Element* e, const Rect& frame, Proposal p);

    // Toggles, sliders, progress views and text fields; the other controls are their label (control_layout.cpp).
    Size controlSize(Element* e, Proposal p);
    void placeControl(Element* e, const Rect& frame, Proposal p);

    // Tab views and navigation stacks; links, destinations and bar settings are their content
    // (navigation_layout.cpp).
    Size navigationSize(Element* e, Proposal p);
    // The part of `frame` a tab view or navigation stack keeps its content and bars in: a centred column of the
    // environment's readable width when the frame is wider, else the frame.
    static Rect readableColumn(const Element* e, const Rect& frame);
    void placeNavigation(Element* e, const Rect& frame, Proposal p);
    void placeTabsUnderSwitcher(Element* e, const Rect& frame);
};

}  // namespace ui::layout
