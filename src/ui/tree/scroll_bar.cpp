// Scrolling as a desktop list does it: a bar under the pointer whose thumb drags and whose track pages, and the
// keyboard's lines, pages and ends.

#include "ui/tree/scroll_bar.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "ui/tree/view_tree_impl.h"

namespace ui {

namespace {

// A scroll view counts as scrolling when it has state, is placed, and its content exceeds the
// viewport along its own axis by more than half a point. The margin absorbs rounding in layout:
// content of 500.4 in a view of 500 does not scroll, while 501 does.
bool scrolls(const Element& e) {
    if (e.kind != NodeKind::scrollView || !e.state || !e.placed) return false;
    const auto& n = e.as<ScrollViewNode>();
    const Size content = e.state->contentSize, view = e.state->viewport.size();
    return n.axis == Axis::vertical ? content.height > view.height + 0.5 : content.width > view.width + 0.5;
}

}  // namespace

// Built afresh from the frame and the current offset at each call, so pressing, dragging and hit
// testing agree on where the thumb is.
std::optional<ScrollBarGeometry> scrollBarGeometry(const Element& e) {
    if (!scrolls(e) || e.as<ScrollViewNode>().axis != Axis::vertical || !e.as<ScrollViewNode>().showsIndicators)
        return std::nullopt;
    const ElementState& s = *e.state;
    const Rect& f = e.frame;
    ScrollBarGeometry g;
    g.track = {f.maxX() - kScrollBarWidth, f.y, kScrollBarWidth, f.height};
    g.maxOffset = s.contentSize.height - f.height;
    // The thumb is to the track as the view is to the content: a view of 400 over content of 1600
    // gives 100. Content of 8000 would give 20, which is raised to 24. The outer min keeps the
    // thumb inside a view shorter than that least length.
    const double thumb = std::min(f.height, std::max(kScrollBarMinimumThumb, f.height * f.height / s.contentSize.height));
    // The thumb's top moves over the track less the thumb's own length, so it touches the foot
    // exactly at maxOffset. With a thumb of 100 in 400 and an offset of 600 of 1200, it lies 150
    // down.
    const double along = g.maxOffset > 0 ? std::clamp(s.offset.y / g.maxOffset, 0.0, 1.0) : 0;
    g.thumb = {g.track.x, f.y + (f.height - thumb) * along, kScrollBarWidth, thumb};
    return g;
}

// A view of 400 pages by 360. One of 60 would page by 20, so the step is held at a full line; a
// very short view still moves forward and never backward.
double pageLength(double viewport) { return std::max(kScrollLine, viewport - kScrollLine); }

// The hit is usually a row lying under the bar, so the search climbs from it through its
// ancestors. The innermost scroll view whose track holds the point wins, and a part of the track
// that is clipped away cannot be pressed.
Element* ViewTree::Impl::scrollBarAt(Point p) const {
    const Element* hit = hitTest(p);
    for (const Element* e = hit; e; e = e->parent) {
        if (e->kind != NodeKind::scrollView) continue;
        const auto bar = scrollBarGeometry(*e);
        if (bar && bar->track.contains(p) && (!e->clip || e->clip->contains(p))) return const_cast<Element*>(e);
    }
    return nullptr;
}

void ViewTree::Impl::pressScrollBar(Element* scrollView, Point p) {
    const auto bar = scrollBarGeometry(*scrollView);
    if (!bar) return;
    if (p.y >= bar->thumb.y && p.y <= bar->thumb.maxY()) {
        // The grab is the distance from the thumb's top to the pointer, 20 for a press at 170 on a
        // thumb starting at 150. Keeping it stops the thumb from jumping to the pointer on the
        // first move.
        barDrag = BarDrag{scrollView->id, p.y - bar->thumb.y};
        markPaintDirty();  // the bar shows as held
        return;
    }
    // The track pages toward the press, as far as the thumb.
    const double page = pageLength(scrollView->frame.height);
    const Point offset = tree.scrollOffset(scrollView->id);
    // Clamped to the ends: from offset 100 with a page of 360, a press above the thumb lands on 0,
    // not -260. No drag starts here, so later moves of this press leave the view alone.
    const double toward = p.y < bar->thumb.y ? std::max(offset.y - page, 0.0) : std::min(offset.y + page, bar->maxOffset);
    tree.setScrollOffset(scrollView->id, {offset.x, toward});
}

// Needs barDrag to be set, which pointer() checks before calling. The view is looked up by id each
// time because a rebuild during the drag may have removed it; then the move does nothing.
void ViewTree::Impl::dragScrollBar(Point p) {
    Element* e = lookup(barDrag->scrollView);
    const auto bar = e ? scrollBarGeometry(*e) : std::nullopt;
    if (!bar) return;
    const double travel = bar->track.height - bar->thumb.height;
    // The inverse of the thumb placement in scrollBarGeometry. With a track of 400 from 0, a thumb
    // of 100 and a grab of 20, a pointer at 170 gives 150 / 300, half of maxOffset. A thumb that
    // fills the track has no travel, and the guard avoids dividing by zero.
    const double along = travel > 0 ? std::clamp((p.y - barDrag->grab - bar->track.y) / travel, 0.0, 1.0) : 0;
    tree.setScrollOffset(e->id, {tree.scrollOffset(e->id).x, along * bar->maxOffset});
}

// A held bar stays the hovered one even when the pointer strays off it during the drag.
std::optional<std::uint64_t> ViewTree::hoveredScrollBar() const {
    return impl_->barDrag ? std::optional(impl_->barDrag->scrollView) : impl_->hoveredBar;
}

std::vector<std::uint64_t> ViewTree::scrollViewsAround(std::uint64_t elementId) const {
    std::vector<std::uint64_t> out;
    for (const Element* e = impl_->lookup(elementId); e; e = e->parent)
        if (scrolls(*e)) out.push_back(e->id);
    return out;
}

std::optional<std::uint64_t> ViewTree::mainScrollView(Axis axis) const {
    if (impl_->layers.empty()) return std::nullopt;
    const Element* best = nullptr;
    std::function<void(const Element*)> walk = [&](const Element* e) {
        if (!e->placed) return;
        // The comparison is strict, so of two equally large views the one met first in the walk is
        // kept.
        if (scrolls(*e) && e->visible && e->as<ScrollViewNode>().axis == axis &&
            (!best || e->frame.width * e->frame.height > best->frame.width * best->frame.height))
            best = e;
        for (const Element* c : e->children) walk(c);
        if (e->bar) walk(e->bar);
    };
    walk(impl_->layers.back().root);
    return best ? std::optional(best->id) : std::nullopt;
}

Axis ViewTree::scrollAxis(std::uint64_t scrollViewId) const {
    const Element* e = impl_->lookup(scrollViewId);
    return e && e->kind == NodeKind::scrollView ? e->as<ScrollViewNode>().axis : Axis::vertical;
}

bool ViewTree::scrollStep(std::uint64_t scrollViewId, ScrollStep step) {
    Element* e = impl_->lookup(scrollViewId);
    if (!e || !scrolls(*e)) return false;
    ElementState& s = *e->state;
    const bool vertical = e->as<ScrollViewNode>().axis == Axis::vertical;
    const double now = vertical ? s.offset.y : s.offset.x;
    const double length = vertical ? s.viewport.height : s.viewport.width;
    const double farthest = std::max(0.0, (vertical ? s.contentSize.height : s.contentSize.width) - length);
    double to = now;
    switch (step) {
    case ScrollStep::lineBack: to = now - kScrollLine; break;
    case ScrollStep::lineForward: to = now + kScrollLine; break;
    case ScrollStep::pageBack: to = now - pageLength(length); break;
    case ScrollStep::pageForward: to = now + pageLength(length); break;
    case ScrollStep::start: to = 0; break;
    case ScrollStep::end:
        // Already at the end and not pinned means nothing is left to do. A pinned view goes on, so
        // that the end is asked for again.
        if (now >= farthest - 0.5 && !s.pinnedToEnd) return false;
        // The end as the content's estimated length puts it; placing it there measures the rows it shows and
        // finds the true end.
        s.pinnedToEnd = vertical;
        if (vertical) impl_->endRequests.push_back(e->id);
        to = farthest;
        break;
    }
    to = std::clamp(to, 0.0, farthest);
    impl_->motion.stopScroll(e->id);
    // The end step is let through even when the offset barely changes, since the true end may lie
    // beyond the estimate and is found by placing.
    if (std::abs(to - now) < 0.5 && step != ScrollStep::end) return false;
    setScrollOffset(e->id, vertical ? Point{s.offset.x, to} : Point{to, s.offset.y});
    // setScrollOffset returns early when the offset is unchanged, so the placing is asked for here
    // as well; an end request would otherwise wait.
    impl_->markNeedsPlacing(e);
    return true;
}

}  // namespace ui
