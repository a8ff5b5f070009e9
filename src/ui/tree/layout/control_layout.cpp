// Toggles, sliders and progress views; tab views (content above the tab bar) and navigation stacks (the top
// screen below the navigation bar).

#include <algorithm>
#include <cmath>

#include "ui/tree/chrome.h"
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
    default:  // tab views and navigation stacks take the whole offer, the window when it has no bounds
        return {p.width && std::isfinite(*p.width) ? *p.width : impl.window.width,
                p.height && std::isfinite(*p.height) ? *p.height : impl.window.height};
    }
}

void LayoutEngine::placeControl(Element* e, const Rect& frame, Proposal p) {
    switch (e->kind) {
    case NodeKind::toggle: {
        const Proposal lp{std::optional(std::max(0.0, frame.width - kToggleWidth - kDefaultSpacing)), p.height};
        const Size label = size(e->children[0], lp);
        place(e->children[0], {frame.x, frame.y + (frame.height - label.height) / 2, label.width, label.height}, lp);
        break;
    }
    case NodeKind::tabView: {
        Element* bar = e->bar;
        const Size barSize = size(bar, {frame.width, std::nullopt});
        const double barHeight = barSize.height + impl.safeArea.bottom * (frame.maxY() >= impl.window.height - 0.5);
        const Rect content{frame.x, frame.y, frame.width, frame.height - barHeight};
        const Context saved = ctx;
        ctx.safe = content;
        ctx.full = reachingUnsafeEdges(frame);
        for (std::size_t i = 0; i < e->children.size(); ++i)
            if (int(i) != e->selected) unplace(e->children[i]);
        if (e->selected >= 0 && std::size_t(e->selected) < e->children.size())
            place(e->children[e->selected], content, Proposal::of(content.size()));
        ctx = saved;
        ctx.safe = {frame.x, frame.maxY() - barHeight, frame.width, barSize.height};
        place(bar, {frame.x, frame.maxY() - barHeight, frame.width, barSize.height}, {frame.width, std::nullopt});
        ctx = saved;
        break;
    }
    case NodeKind::navigationStack: {
        const double barHeight = e->bar ? navigationBarHeight : 0;
        const Rect content{frame.x, frame.y + barHeight, frame.width, frame.height - barHeight};
        const Context saved = ctx;
        const Rect reach = reachingUnsafeEdges(frame);
        ctx.full = reach;
        ctx.safe = content;
        for (std::size_t i = 0; i < e->children.size(); ++i)
            if (int(i) != e->selected) unplace(e->children[i]);
        Element* top = e->children[e->selected];
        place(top, content, Proposal::of(content.size()));
        ctx = saved;
        if (e->bar) {
            const Rect bar{frame.x, frame.y, frame.width, barHeight};
            ctx.safe = bar;
            ctx.full = {reach.x, reach.y, reach.width, bar.maxY() - reach.y};
            place(e->bar, bar, {frame.width, barHeight});
            ctx = saved;
        }
        break;
    }
    default:
        break;
    }
}

}  // namespace ui::layout
