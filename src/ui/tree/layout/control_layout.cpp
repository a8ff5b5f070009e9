// Toggles (the label beside the switch), sliders, progress views and text fields; buttons, links, pickers, menus
// and disclosure groups are the label or content they build.

#include <algorithm>
#include <cmath>

#include "ui/tree/layout/layout_engine.h"

namespace ui::layout {

Size LayoutEngine::controlSize(Element* e, Proposal p) {
    switch (e->kind) {
    case NodeKind::toggle: {
        const Proposal lp{p.width ? std::optional(std::max(0.0, *p.width - kToggleWidth - kDefaultSpacing)) : std::nullopt,
                          p.height};
        const Size label = size(e->children[0], lp);
        const double w = p.width ? *p.width : label.width + kDefaultSpacing + kToggleWidth;
        return {w, std::max(label.height, kToggleHeight)};
    }
    case NodeKind::slider:
        return {p.width.value_or(100), 28};
    case NodeKind::progress:
        if (!as<ProgressNode>(e).value) return {20, 20};
        return {p.width.value_or(100), 4};
    case NodeKind::textField:
        return textFieldSize(e, p);
    default:
        return childSize(e, p);
    }
}

void LayoutEngine::placeControl(Element* e, const Rect& frame, Proposal p) {
    if (e->kind != NodeKind::toggle) return placeChildren(e, frame, p);
    const Proposal lp{std::optional(std::max(0.0, frame.width - kToggleWidth - kDefaultSpacing)), p.height};
    const Size label = size(e->children[0], lp);
    place(e->children[0], {frame.x, frame.y + (frame.height - label.height) / 2, label.width, label.height}, lp);
}

}  // namespace ui::layout
