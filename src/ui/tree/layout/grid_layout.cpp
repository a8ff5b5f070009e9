// Grids of flexible columns, filled row by row, and views that fit: the first child whose ideal size fits.

#include <algorithm>

#include "ui/tree/layout/layout_engine.h"

namespace ui::layout {

// A grid is planned in full, column widths first and then row heights measured at those widths,
// and both gridSize and placeGrid compute that plan afresh from the proposal they are given. Views
// that fit work the same way: sizing and placing each call chooseFit, and placing also records the
// choice in the element. Both calls therefore need the same proposal to agree on the result.
GridPlan LayoutEngine::planGrid(Element* e, Proposal p) {
    const auto& n = as<GridNode>(e);
    GridPlan g;
    const std::size_t columns = std::max<std::size_t>(1, n.columns.size());
    std::vector<GridItem> items = n.columns;
    // A grid without columns gets one default column, keeping items as long as columns for the
    // indexing below.
    if (items.empty()) items.push_back({});
    double gaps = 0;
    for (std::size_t c = 1; c < columns; ++c) gaps += items[c - 1].spacing.value_or(kDefaultSpacing);
    double width;
    if (finite(p.width)) width = *p.width;
    else {
        width = gaps;
        // Without a finite width to share, a column asks for its maximum, or its minimum when the
        // maximum is infinite.
        for (const auto& i : items) width += std::isfinite(i.maximum) ? i.maximum : i.minimum;
    }
    // Flexible columns share the width equally, each within its limits.
    double available = std::max(0.0, width - gaps);
    std::vector<double> widths(columns, 0);
    std::vector<bool> fixed(columns, false);
    std::size_t open = columns;
    // Each pass fixes the columns whose limits reject the equal share and divides what is left
    // among the others. With 300 for three columns, the first limited to 60, the share is 100,
    // then (300 - 60) / 2 = 120 for the other two. Every pass but the last fixes at least one
    // column, so as many passes as columns suffice.
    for (int pass = 0; pass < int(columns) && open > 0; ++pass) {
        const double share = available / double(open);
        bool changed = false;
        for (std::size_t c = 0; c < columns; ++c) {
            if (fixed[c]) continue;
            // The upper bound is raised to the minimum because std::clamp requires ordered bounds.
            const double w = std::clamp(share, items[c].minimum, std::max(items[c].minimum, items[c].maximum));
            if (w != share) {
                widths[c] = w;
                fixed[c] = true;
                available -= w;
                --open;
                changed = true;
            }
        }
        if (!changed) {
            for (std::size_t c = 0; c < columns; ++c)
                if (!fixed[c]) widths[c] = share;
            break;
        }
    }
    double x = 0;
    for (std::size_t c = 0; c < columns; ++c) {
        g.columnX.push_back(x);
        g.columnWidth.push_back(widths[c]);
        // The last column adds no spacing, so x ends as the total width.
        x += widths[c] + (c + 1 < columns ? items[c].spacing.value_or(kDefaultSpacing) : 0);
    }
    g.width = x;
    const double rowGap = n.spacing.value_or(kDefaultSpacing);
    double y = 0;
    for (std::size_t start = 0; start < e->children.size(); start += columns) {
        double h = 0;
        // The last row may be short; a row is as tall as its tallest cell.
        for (std::size_t c = 0; c < columns && start + c < e->children.size(); ++c)
            h = std::max(h, size(e->children[start + c], {widths[c], std::nullopt}).height);
        if (start > 0) y += rowGap;
        g.rowY.push_back(y);
        g.rowHeight.push_back(h);
        y += h;
    }
    g.height = y;
    return g;
}

Size LayoutEngine::gridSize(Element* e, Proposal p) {
    const GridPlan g = planGrid(e, p);
    return {g.width, g.height};
}

void LayoutEngine::placeGrid(Element* e, const Rect& frame, Proposal p) {
    const GridPlan g = planGrid(e, p);
    const auto& n = as<GridNode>(e);
    const std::size_t columns = g.columnX.size();
    for (std::size_t i = 0; i < e->children.size(); ++i) {
        // With three columns, child 5 lands in row 1, column 2.
        const std::size_t r = i / columns, c = i % columns;
        const Proposal cp{g.columnWidth[c], std::nullopt};
        const Size s = size(e->children[i], cp);
        const Rect cell{frame.x + g.columnX[c], frame.y + g.rowY[r], g.columnWidth[c], g.rowHeight[r]};
        place(e->children[i], aligned(cell, s, {n.alignment, VAlign::center}), cp);
    }
}

// Returns -1 without children, the first child when no axis is checked, and the last when none
// fits.
int LayoutEngine::chooseFit(Element* e, Proposal p) {
    const auto& n = as<ViewThatFitsNode>(e);
    if (e->children.empty()) return -1;
    if (!n.horizontal && !n.vertical) return 0;
    for (std::size_t i = 0; i < e->children.size(); ++i) {
        const Proposal probe{n.horizontal ? std::nullopt : p.width, n.vertical ? std::nullopt : p.height};
        const Size ideal = size(e->children[i], probe);
        // An axis that is unchecked or has no proposed limit always fits; kEpsilon absorbs
        // rounding.
        const bool fitsW = !n.horizontal || !p.width || ideal.width <= *p.width + kEpsilon;
        const bool fitsH = !n.vertical || !p.height || ideal.height <= *p.height + kEpsilon;
        if (fitsW && fitsH) return int(i);
    }
    return int(e->children.size()) - 1;
}

Size LayoutEngine::viewThatFitsSize(Element* e, Proposal p) {
    const int i = chooseFit(e, p);
    // The probe only chooses; the chosen child is then measured with the real proposal.
    return i < 0 ? Size{} : size(e->children[i], p);
}

void LayoutEngine::placeViewThatFits(Element* e, const Rect& frame, Proposal p) {
    const int chosen = chooseFit(e, p);
    e->selected = chosen;
    for (std::size_t i = 0; i < e->children.size(); ++i)
        if (int(i) != chosen) unplace(e->children[i]);
    if (chosen >= 0) place(e->children[chosen], frame, p);
}

}  // namespace ui::layout
