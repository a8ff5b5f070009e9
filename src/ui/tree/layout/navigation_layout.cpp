// Tab views (the shown tab above the tab bar) and navigation stacks (the top screen below the navigation bar),
// both in a readable column on a wide window; links, destinations and bar settings are their content.

#include <algorithm>
#include <cmath>

#include "ui/tree/chrome.h"
#include "ui/tree/layout/layout_engine.h"

namespace ui::layout {

Size LayoutEngine::navigationSize(Element* e, Proposal p) {
    if (e->kind != NodeKind::tabView && e->kind != NodeKind::navigationStack) return childSize(e, p);
    // The whole offer, the window when it has no bounds.
    return {p.width && std::isfinite(*p.width) ? *p.width : impl.window.width,
            p.height && std::isfinite(*p.height) ? *p.height : impl.window.height};
}

Rect LayoutEngine::readableColumn(const Element* e, const Rect& frame) {
    const std::optional<double> width = e->env->readableWidth;
    if (!width || frame.width <= *width) return frame;
    return {frame.x + (frame.width - *width) / 2, frame.y, *width, frame.height};
}

void LayoutEngine::placeNavigation(Element* e, const Rect& frame, Proposal p) {
    switch (e->kind) {
    case NodeKind::tabView: {
        if (e->state && e->state->barOnTop) return placeTabsUnderSwitcher(e, frame);
        // The content and the tab bar keep to the readable column; the bar's background and the pages'
        // backgrounds reach the window's sides, which lie outside the column's safe area.
        Element* bar = e->bar;
        const Rect column = readableColumn(e, frame);
        const Size barSize = size(bar, {column.width, std::nullopt});
        const double barHeight = barSize.height + impl.safeArea.bottom * (frame.maxY() >= impl.window.height - 0.5);
        const Rect content{column.x, frame.y, column.width, frame.height - barHeight};
        const Context saved = ctx;
        ctx.safe = content;
        ctx.full = reachingUnsafeEdges(frame);
        for (std::size_t i = 0; i < e->children.size(); ++i)
            if (int(i) != e->selected) unplace(e->children[i]);
        if (e->selected >= 0 && std::size_t(e->selected) < e->children.size())
            place(e->children[e->selected], content, Proposal::of(content.size()));
        const Rect reach = ctx.full;
        ctx = saved;
        const Rect barRect{column.x, frame.maxY() - barHeight, column.width, barSize.height};
        ctx.safe = barRect;
        ctx.full = {reach.x, barRect.y, reach.width, reach.maxY() - barRect.y};
        place(bar, barRect, {column.width, std::nullopt});
        ctx = saved;
        break;
    }
    case NodeKind::navigationStack: {
        const Rect column = readableColumn(e, frame);
        // As tall as the screen on top asks, or as its tallest item needs.
        const double barHeight = e->bar ? size(e->bar, {column.width, std::nullopt}).height : 0;
        const Rect content{column.x, frame.y + barHeight, column.width, frame.height - barHeight};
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
            const Rect bar{column.x, frame.y, column.width, barHeight};
            ctx.safe = bar;
            ctx.full = {reach.x, reach.y, reach.width, bar.maxY() - reach.y};
            place(e->bar, bar, {column.width, barHeight});
            ctx = saved;
        }
        break;
    }
    default:
        placeChildren(e, frame, p);
        break;
    }
}

// A view switcher along the top of the window, the shown tab below it in the readable column; the switcher's
// background reaches the sides and the top, the tab's backgrounds the sides and the foot.
void LayoutEngine::placeTabsUnderSwitcher(Element* e, const Rect& frame) {
    Element* bar = e->bar;
    const Size barSize = size(bar, {frame.width, std::nullopt});
    const Rect column = readableColumn(e, {frame.x, frame.y + barSize.height, frame.width, frame.height - barSize.height});
    const Context saved = ctx;
    const Rect reach = reachingUnsafeEdges(frame);
    ctx.safe = column;
    ctx.full = {reach.x, column.y, reach.width, reach.maxY() - column.y};
    for (std::size_t i = 0; i < e->children.size(); ++i)
        if (int(i) != e->selected) unplace(e->children[i]);
    if (e->selected >= 0 && std::size_t(e->selected) < e->children.size())
        place(e->children[e->selected], column, Proposal::of(column.size()));
    ctx = saved;
    const Rect barRect{frame.x, frame.y, frame.width, barSize.height};
    ctx.safe = barRect;
    ctx.full = {reach.x, reach.y, reach.width, barRect.maxY() - reach.y};
    place(bar, barRect, {frame.width, std::nullopt});
    ctx = saved;
}

}  // namespace ui::layout
