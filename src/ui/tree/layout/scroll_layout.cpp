// Scroll views: the content at its ideal length along the axis, moved by the offset and clipped; scrolls asked
// for by readers and positions bound to the top keyed child, applied after layout.

#include <algorithm>
#include <cmath>

#include "ui/tree/layout/layout_engine.h"

namespace ui::layout {

Size LayoutEngine::scrollViewSize(Element* e, Proposal p) {
    const auto& n = as<ScrollViewNode>(e);
    const Axis axis = n.axis;
    const Size content = size(e->children[0], makeProposal(axis, std::nullopt, p.along(other(axis))));
    const std::optional<double> main = p.along(axis);
    return makeSize(axis, main ? *main : along(content, axis), across(content, axis));
}

void LayoutEngine::placeScrollView(Element* e, const Rect& frame, Proposal p) {
    const auto& n = as<ScrollViewNode>(e);
    ElementState& s = *e->state;
    const Axis axis = n.axis;
    const Proposal cp = makeProposal(axis, std::nullopt, p.along(other(axis)));
    // Like a background, the scroll view reaches out to the window's sides past a readable column it touches;
    // its content stays in the column.
    const Rect outer = reachingSides(frame);
    e->frame = outer;
    // Lazy rows measured while placed may lengthen the content or move the rows above those shown: placed
    // again (at most twice more) with the offset moved by as much, so what is on the screen stays put.
    for (int pass = 0; pass < 3; ++pass) {
        const Size content = size(e->children[0], cp);
        s.contentSize = content;
        s.viewport = outer;
        const double maxOffset = std::max(0.0, along(content, axis) - along(frame.size(), axis));
        if (s.pinnedToEnd) s.offset.y = maxOffset;  // the end, wherever the rows measured now put it
        if (axis == Axis::vertical) {
            s.offset.y = std::clamp(s.offset.y, 0.0, maxOffset);
            s.offset.x = 0;
        } else {
            s.offset.x = std::clamp(s.offset.x, 0.0, maxOffset);
            s.offset.y = 0;
        }
        double shift = 0;
        bool resized = false;
        const Context saved = ctx;
        ctx.clip = ctx.clip ? ctx.clip->intersected(outer) : outer;
        ctx.safe = frame;
        ctx.full = outer;
        ctx.anchorShift = axis == Axis::vertical ? &shift : nullptr;
        ctx.contentResized = &resized;
        place(e->children[0], {frame.x - s.offset.x, frame.y - s.offset.y, content.width, content.height}, cp);
        ctx = saved;
        if (shift == 0 && !resized) break;
        s.offset.y += shift;
        impl.motion.shiftScroll(e->id, shift);  // a glide under way keeps to the same rows
    }
}

namespace {

// The first keyed child inside a scroll view, in tree order, whose bottom lies below `top`; nested scroll views
// are not looked into. Only what is placed is looked at: nothing inside an element off the screen is on it, and
// of a lazy stack's rows only those placed, however many were built before.
Element* firstKeyedBelow(Element* e, double top) {
    const bool lazy = e->state && e->state->lazy;
    for (Element* c : lazy ? e->state->placedRows : e->children) {
        if (c->kind == NodeKind::scrollView || !c->placed) continue;
        if (c->kind == NodeKind::identity) {
            if (c->frame.maxY() > top) return c;
            continue;
        }
        if (Element* found = firstKeyedBelow(c, top)) return found;
    }
    return nullptr;
}

Element* findKeyed(Element* e, const QString& key) {
    if (e->kind == NodeKind::identity && e->key == key) return e;
    for (Element* c : e->children)
        if (Element* found = findKeyed(c, key)) return found;
    return nullptr;
}

Element* firstScrollView(Element* e) {
    if (e->kind == NodeKind::scrollView) return e;
    for (Element* c : e->children)
        if (Element* found = firstScrollView(c)) return found;
    return nullptr;
}

Element* enclosingScrollView(Element* e) {
    for (Element* p = e->parent; p; p = p->parent)
        if (p->kind == NodeKind::scrollView) return p;
    return nullptr;
}

// Its content moved: placed again at the next pass (this one is running already).
void needsPlacing(Element* e) {
    e->flags |= Element::layoutDirty;
    for (Element* p = e->parent; p; p = p->parent) p->flags |= Element::layoutDirtyBelow;
}

bool inside(const Element* e, const Element* within) {
    for (; e; e = e->parent)
        if (e == within) return true;
    return false;
}

// A keyed row of a lazy stack inside `within` that is not built yet: its scroll view moves to where the row is
// estimated to be, so that placing builds it and it can be found.
bool revealLazyRow(const std::unordered_set<Element*>& lazyStacks, Element* within, const QString& key) {
    for (Element* stack : lazyStacks) {
        if (!stack->placed || !inside(stack, within)) continue;
        const LazyRows& lazy = *stack->state->lazy;
        for (std::size_t i = 0; i < lazy.rowCount(); ++i) {
            if (lazy.keyOf(i) != key) continue;
            Element* scroller = enclosingScrollView(stack);
            if (!scroller || !scroller->state) return false;
            ElementState& s = *scroller->state;
            const double stackTop = stack->frame.y - scroller->frame.y + s.offset.y;
            const double maxOffset = std::max(0.0, s.contentSize.height - s.viewport.height);
            s.offset.y = std::clamp(stackTop + lazy.top(i), 0.0, maxOffset);
            needsPlacing(scroller);
            return true;
        }
    }
    return false;
}

}  // namespace

}  // namespace ui::layout

namespace ui {

using namespace layout;

void ViewTree::Impl::applyScrollRequests() {
    const auto keyed = [this](Element* within, const QString& key) {
        Element* target = findKeyed(within, key);
        if ((!target || !target->placed) && revealLazyRow(lazyStacks, within, key)) {
            placeLayers();
            target = findKeyed(within, key);
        }
        return target;
    };
    bool moved = false;
    for (const ScrollRequest& r : std::exchange(scrollRequests, {})) {
        Element* reader = lookup(r.reader);
        if (!reader) continue;
        // Where the reader's scroll view stands before the target is sought (finding a lazy row moves it).
        Element* first = firstScrollView(reader);
        const double before = first && first->state ? first->state->offset.y : 0;
        Element* target = keyed(reader, r.key);
        if (!target || !target->placed) continue;
        Element* scroller = enclosingScrollView(target);
        if (!scroller || !scroller->state) continue;
        ElementState& s = *scroller->state;
        const double start = scroller == first ? before : s.offset.y;
        // Rows measured on the way (lazy ones shown for the first time) may move the target: again until it
        // sits exactly where asked.
        for (int attempt = 0; attempt < 4 && target && target->placed; ++attempt) {
            const Rect v = s.viewport;
            const Rect t = target->frame;
            double dy = 0;
            if (r.anchor) dy = (t.y + r.anchor->y * t.height) - (v.y + r.anchor->y * v.height);
            else if (t.y < v.y) dy = t.y - v.y;
            else if (t.maxY() > v.maxY()) dy = std::min(t.maxY() - v.maxY(), t.y - v.y);
            const double maxOffset = std::max(0.0, s.contentSize.height - v.height);
            const double wanted = std::clamp(s.offset.y + dy, 0.0, maxOffset);
            if (std::abs(wanted - s.offset.y) < 1e-9) break;
            s.offset.y = wanted;
            needsPlacing(scroller);
            placeLayers();
            target = findKeyed(reader, r.key);
        }
        // An animated scroll glides there from where it was, frame by frame.
        if (r.animation && motion.animates() && std::abs(s.offset.y - start) > 0.5) {
            motion.startScroll(scroller->id, start, s.offset.y, *r.animation);
            s.offset.y = start;
            needsPlacing(scroller);
        }
        moved = true;
    }

    if (revealFocusedField()) moved = true;

    // Frames must show the scrolls just made before a bound position is measured against them.
    if (moved) {
        placeLayers();
        moved = false;
    }

    // Scroll views bound to a position: follow a new value from outside, then report the top keyed child. Kept
    // by identity: placing again may give back rows far from the viewport, and scroll views inside them.
    std::vector<std::uint64_t> scrollers;
    for (Element* e : positionedScrollViews)
        if (e->placed) scrollers.push_back(e->id);
    for (const std::uint64_t id : scrollers) {
        Element* e = lookup(id);
        if (!e) continue;
        const auto& n = static_cast<const ScrollViewNode&>(*e->node);
        if (!n.position) continue;
        ElementState& s = *e->state;
        const std::optional<QString> wanted = n.position->get();
        if (s.positionSeen && wanted != s.reportedPosition && wanted && motion.scrolling(e->id)) {
            s.reportedPosition = wanted;  // a gliding scroll is on its way: it reports where it gets to
        } else if (s.positionSeen && wanted != s.reportedPosition && wanted) {
            if (Element* target = keyed(e, *wanted); target && target->placed) {
                for (int attempt = 0; attempt < 4 && target && target->placed; ++attempt) {
                    const double maxOffset = std::max(0.0, s.contentSize.height - s.viewport.height);
                    const double to = std::clamp(s.offset.y + target->frame.y - s.viewport.y, 0.0, maxOffset);
                    if (std::abs(to - s.offset.y) < 1e-9) break;
                    s.offset.y = to;
                    needsPlacing(e);
                    placeLayers();
                    target = findKeyed(e, *wanted);
                }
                s.reportedPosition = wanted;
                moved = true;
            }
        }
    }
    if (moved) placeLayers();
    for (const std::uint64_t id : scrollers) {
        Element* e = lookup(id);
        if (!e) continue;
        const auto& n = static_cast<const ScrollViewNode&>(*e->node);
        if (!n.position) continue;
        ElementState& s = *e->state;
        std::optional<QString> top;
        if (const Element* k = firstKeyedBelow(e, s.viewport.y + 0.5)) top = k->key;
        s.positionSeen = true;
        if (top != s.reportedPosition || top != n.position->get()) {
            s.reportedPosition = top;
            if (top != n.position->get()) deferred.push_back([b = *n.position, top] { b.set(top); });
        }
    }
}

// A field that takes the focus, by a click, a key or its binding, is scrolled into full view (clear of the bars
// pinned over its scroll views' edges, which end where those bars begin), the least distance needed, as a
// desktop's scrolled forms do; a scroll view gliding somewhere on purpose is left to it.
bool ViewTree::Impl::revealFocusedField() {
    constexpr double margin = 8;
    const std::optional<std::uint64_t> id = std::exchange(revealField, std::nullopt);
    Element* field = id ? lookup(*id) : nullptr;
    if (!field || !field->placed) return false;
    bool moved = false;
    for (Element* scroller = enclosingScrollView(field); scroller; scroller = enclosingScrollView(scroller)) {
        if (!scroller->state || motion.scrolling(scroller->id)) continue;
        ElementState& s = *scroller->state;
        const Axis axis = static_cast<const ScrollViewNode&>(*scroller->node).axis;
        const double viewStart = axis == Axis::vertical ? s.viewport.y : s.viewport.x;
        const double viewEnd = viewStart + along(s.viewport.size(), axis);
        const double start = (axis == Axis::vertical ? field->frame.y : field->frame.x) - margin;
        const double end = start + along(field->frame.size(), axis) + 2 * margin;
        double delta = 0;
        if (start < viewStart) delta = start - viewStart;
        else if (end > viewEnd) delta = std::min(end - viewEnd, start - viewStart);  // its top first, if too long
        double& offset = axis == Axis::vertical ? s.offset.y : s.offset.x;
        const double maxOffset = std::max(0.0, along(s.contentSize, axis) - along(s.viewport.size(), axis));
        const double wanted = std::clamp(offset + delta, 0.0, maxOffset);
        if (std::abs(wanted - offset) < 0.5) continue;
        offset = wanted;
        needsPlacing(scroller);
        placeLayers();
        moved = true;
    }
    return moved;
}

}  // namespace ui

