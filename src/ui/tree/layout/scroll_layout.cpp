// Scroll views: the content at its ideal length along the axis, moved by the offset and clipped; scrolls asked
// for by readers and positions bound to the top keyed child, applied after layout.

#include <algorithm>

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
    const Size content = size(e->children[0], cp);
    s.contentSize = content;
    s.viewport = frame;
    const double maxOffset = std::max(0.0, along(content, axis) - along(frame.size(), axis));
    if (axis == Axis::vertical) {
        s.offset.y = std::clamp(s.offset.y, 0.0, maxOffset);
        s.offset.x = 0;
    } else {
        s.offset.x = std::clamp(s.offset.x, 0.0, maxOffset);
        s.offset.y = 0;
    }
    const Context saved = ctx;
    ctx.clip = ctx.clip ? ctx.clip->intersected(frame) : frame;
    ctx.safe = frame;
    ctx.full = frame;
    place(e->children[0], {frame.x - s.offset.x, frame.y - s.offset.y, content.width, content.height}, cp);
    ctx = saved;
}

namespace {

// Keyed children inside a scroll view, in tree order, not looking into nested scroll views.
void keyedChildren(Element* e, std::vector<Element*>& out) {
    for (Element* c : e->children) {
        if (c->kind == NodeKind::scrollView) continue;
        if (c->kind == NodeKind::identity && c->placed) {
            out.push_back(c);
            continue;
        }
        keyedChildren(c, out);
    }
}

Element* findKeyed(Element* e, const QString& key) {
    if (e->kind == NodeKind::identity && e->key == key) return e;
    for (Element* c : e->children)
        if (Element* found = findKeyed(c, key)) return found;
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

}  // namespace

}  // namespace ui::layout

namespace ui {

using namespace layout;

void ViewTree::Impl::applyScrollRequests() {
    bool moved = false;
    for (const ScrollRequest& r : std::exchange(scrollRequests, {})) {
        Element* reader = lookup(r.reader);
        if (!reader) continue;
        Element* target = findKeyed(reader, r.key);
        if (!target || !target->placed) continue;
        Element* scroller = enclosingScrollView(target);
        if (!scroller || !scroller->state) continue;
        ElementState& s = *scroller->state;
        const Rect v = s.viewport;
        const Rect t = target->frame;
        double dy = 0;
        if (r.anchor) dy = (t.y + r.anchor->y * t.height) - (v.y + r.anchor->y * v.height);
        else if (t.y < v.y) dy = t.y - v.y;
        else if (t.maxY() > v.maxY()) dy = std::min(t.maxY() - v.maxY(), t.y - v.y);
        const double maxOffset = std::max(0.0, s.contentSize.height - v.height);
        s.offset.y = std::clamp(s.offset.y + dy, 0.0, maxOffset);
        needsPlacing(scroller);
        moved = true;
    }

    // Frames must show the scrolls just made before a bound position is measured against them.
    if (moved) {
        placeLayers();
        moved = false;
    }

    // Scroll views bound to a position: follow a new value from outside, then report the top keyed child.
    std::vector<Element*> scrollers;
    for (Element* e : positionedScrollViews)
        if (e->placed) scrollers.push_back(e);
    for (Element* e : scrollers) {
        const auto& n = static_cast<const ScrollViewNode&>(*e->node);
        if (!n.position) continue;
        ElementState& s = *e->state;
        const std::optional<QString> wanted = n.position->get();
        if (s.positionSeen && wanted != s.reportedPosition && wanted) {
            if (Element* target = findKeyed(e, *wanted); target && target->placed) {
                const double maxOffset = std::max(0.0, s.contentSize.height - s.viewport.height);
                s.offset.y = std::clamp(s.offset.y + target->frame.y - s.viewport.y, 0.0, maxOffset);
                needsPlacing(e);
                s.reportedPosition = wanted;
                moved = true;
            }
        }
    }
    if (moved) placeLayers();
    for (Element* e : scrollers) {
        const auto& n = static_cast<const ScrollViewNode&>(*e->node);
        if (!n.position) continue;
        ElementState& s = *e->state;
        std::vector<Element*> keyed;
        keyedChildren(e, keyed);
        std::optional<QString> top;
        for (Element* k : keyed)
            if (k->frame.maxY() > s.viewport.y + 0.5) {
                top = k->key;
                break;
            }
        s.positionSeen = true;
        if (top != s.reportedPosition || top != n.position->get()) {
            s.reportedPosition = top;
            if (top != n.position->get()) deferred.push_back([b = *n.position, top] { b.set(top); });
        }
    }
}

}  // namespace ui

