// The pointer moving with no button held: the control it is over shows a hover state, and the cursor takes the
// shape a desktop gives it there. Only painting changes: no element is rebuilt, so the keyboard's focus and what a
// screen reader meets stay exactly as they were.

#include "ui/tree/view_tree_impl.h"

namespace ui {

namespace {

// The control a person would say the pointer is on, when it answers a click now.
const Element* hoverTarget(const Element* hit) {
    if (!hit || !hit->env->isEnabled) return nullptr;
    if (hit->kind == NodeKind::textField || hit->activate) return hit;
    return nullptr;
}

PointerCursor cursorOver(const Element* target) {
    if (!target) return PointerCursor::arrow;
    if (target->kind == NodeKind::textField) return PointerCursor::iBeam;
    // Links, and the rows a navigation link makes (they go somewhere, as a link does).
    if (target->kind == NodeKind::link) return PointerCursor::pointingHand;
    if (target->parent && target->parent->kind == NodeKind::navigationLink) return PointerCursor::pointingHand;
    return PointerCursor::arrow;
}

}  // namespace

bool ViewTree::Impl::refreshHover() {
    // On a scroll bar the bar shows wider, and nothing under it hovers.
    const Element* bar = pointerAt && !pressedId && !dragging ? scrollBarAt(*pointerAt) : nullptr;
    const std::optional<std::uint64_t> barNow = bar ? std::optional(bar->id) : std::nullopt;
    const bool barChanged = barNow != hoveredBar;
    hoveredBar = barNow;
    const Element* target = pointerAt && !pressedId && !dragging && !bar ? hoverTarget(hitTest(*pointerAt)) : nullptr;
    // A text field is typed in, not pressed: it takes the I-beam but no hover state.
    std::optional<std::uint64_t> now;
    if (target && target->kind != NodeKind::textField) now = target->id;
    cursor = cursorOver(target);
    if (now == hovered) return barChanged;
    hovered = now;
    return true;
}

void ViewTree::hover(std::optional<Point> p) {
    Impl& d = *impl_;
    d.pointerAt = p;
    if (d.refreshHover()) d.markPaintDirty();
}

std::optional<std::uint64_t> ViewTree::hoveredElement() const { return impl_->hovered; }

std::optional<Point> ViewTree::pointerPosition() const { return impl_->pointerAt; }

PointerCursor ViewTree::cursor() const { return impl_->cursor; }

}  // namespace ui
