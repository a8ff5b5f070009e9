/*
 * Drives a built element tree: marks what has changed, brings it up to date in one pass, and turns
 * pointer, keyboard and host input into scrolling, focus and control changes. Setters mostly
 * record a change and set a dirty mark; update() then builds if needed, lays out, runs lifecycle
 * hooks and paints, in that order. Input starts from a hit test of the top layer and is remembered
 * between pointer phases by element id, since a rebuild may replace or drop elements. Offsets are
 * clamped against the content and viewport sizes held in each scroll view's state.
 */
#include "ui/tree/view_tree.h"

#include <algorithm>
#include <cmath>

#include "ui/tree/view_tree_impl.h"

namespace ui {

namespace {
// Distance from the press point at which a press becomes a scroll. A move by (3, 4) is 5 away and
// still a tap; one by (6, 0) already scrolls.
constexpr double kDragThreshold = 6;

// An unchecked cast: the caller must have tested the element's kind first.
template <class T>
const T& as(const Element* e) { return static_cast<const T&>(*e->node); }

bool interactive(const Element* e) {
    return e->activate || e->kind == NodeKind::textField || e->kind == NodeKind::slider;
}

// Searches depth first, nearest to the viewer first, and returns the deepest element that takes
// input. An element that is unplaced, fully transparent, has hit testing disabled or is clipped
// away at the point hides its whole subtree from the search.
const Element* hitElement(const Element* e, Point p) {
    if (!e->placed) return nullptr;
    if (e->kind == NodeKind::hitTesting && !as<HitTestingNode>(e).enabled) return nullptr;
    if (e->kind == NodeKind::opacity && as<OpacityNode>(e).opacity <= 0) return nullptr;
    if (e->clip && !e->clip->contains(p)) return nullptr;
    const auto tryChild = [&](const Element* c) { return c ? hitElement(c, p) : nullptr; };
    // The bar is tried before the content it may overlap, and of the children just the selected
    // one can be hit. A selection out of range leaves the bar alone to answer.
    if (e->kind == NodeKind::tabView || e->kind == NodeKind::navigationStack) {
        if (const Element* h = tryChild(e->bar)) return h;
        if (e->selected >= 0 && std::size_t(e->selected) < e->children.size())
            if (const Element* h = tryChild(e->children[e->selected])) return h;
    } else if (e->kind == NodeKind::secondary) {
        // An overlay puts the second child in front of the first; otherwise the second lies
        // behind, so the order of trying them flips.
        const bool overlay = as<SecondaryNode>(e).overlay;
        if (const Element* h = tryChild(e->children[overlay ? 1 : 0])) return h;
        if (const Element* h = tryChild(e->children[overlay ? 0 : 1])) return h;
    } else {
        // Backwards, so that where siblings overlap the later one wins.
        for (auto it = e->children.rbegin(); it != e->children.rend(); ++it)
            if (const Element* h = hitElement(*it, p)) return h;
    }
    // Tested after the children, so a button inside a scroll view beats the view. The scroll view
    // itself counts, which lets its blank areas be dragged; plain containers answer null and leave
    // the point to what lies behind them.
    if ((interactive(e) || e->kind == NodeKind::scrollView) && e->frame.contains(p)) return e;
    return nullptr;
}

// Starts with the element itself, so a scroll view hit on its blank area is its own answer.
Element* enclosingScroll(Element* e) {
    for (; e; e = e->parent)
        if (e->kind == NodeKind::scrollView) return e;
    return nullptr;
}

}  // namespace

ViewTree::ViewTree(const TextMetrics& metrics) : impl_(std::make_unique<Impl>(*this, metrics)) {
    Impl* impl = impl_.get();
    // A request is queued and carried into the next layout instead of scrolling at once, since the
    // target may not be placed yet. The lambdas hold the Impl pointer, which stays the same for
    // the tree's life.
    impl_->scrollSink = std::make_shared<ScrollProxy::Sink>(
        [impl](std::uint64_t reader, const QString& key, std::optional<UnitPoint> anchor,
               std::optional<Animation> animation) {
            impl->scrollRequests.push_back({reader, key, anchor, animation});
            impl->markLayoutDirty();
        });
    impl_->motion.setFrameHandler([impl] { impl->markLayoutDirty(); });
}

void ViewTree::setMotionEnabled(bool enabled) { impl_->motion.setEnabled(enabled); }
bool ViewTree::motionEnabled() const { return impl_->motion.enabled(); }

// Defined here because unique_ptr needs the complete Impl to destroy it, and the header merely
// declares it.
ViewTree::~ViewTree() = default;

void ViewTree::setRoot(std::function<View()> root) {
    impl_->rootBuilder = std::move(root);
    impl_->markDirty();
}
void ViewTree::setRoot(View root) {
    setRoot([root] { return root; });
}
// The mark is set at the call, so a change made later through a kept reference is not noticed;
// call this again for each round of changes.
EnvironmentValues& ViewTree::rootEnvironment() {
    // Whatever the caller changes reaches everything: a forced rebuild with a fresh root environment.
    impl_->markDirty();
    return impl_->rootEnv;
}
void ViewTree::setSafeAreaInsets(EdgeInsets insets) {
    impl_->safeArea = insets;
    impl_->markLayoutDirty();
}
void ViewTree::setNeedsUpdateHandler(std::function<void()> handler) { impl_->needsUpdateHandler = std::move(handler); }
bool ViewTree::needsUpdate() const { return impl_->dirty || impl_->layoutDirty || impl_->paintDirty; }
void ViewTree::setNeedsRebuild() { impl_->markDirty(); }

// Does nothing when no mark is set and the size is unchanged. A paint mark alone skips build and
// layout, which is what makes a hover or a held scroll bar cheap.
void ViewTree::update(Size windowSize) {
    Impl& d = *impl_;
    if (windowSize != d.window) {
        d.layoutDirty = true;
        d.damageAll = true;
        // A tab bar that moves between the foot and the top of the window is built again.
        for (Element* tabs : d.tabViews)
            if (tabs->state && d.tabBarOnTop(tabs, windowSize.width) != tabs->state->barOnTop) d.markForRebuild(tabs);
    }
    d.window = windowSize;
    if (!d.dirty && !d.layoutDirty && !d.paintDirty) return;
    d.motion.beginFrame();
    if (d.dirty || d.layoutDirty) {
        if (d.dirty) d.build();
        // Cleared before layout() so that a layout asked for while it runs, such as by a lifecycle
        // hook, survives for the next update.
        d.layoutDirty = false;
        d.layout();
        d.runLifecycle();
        d.refreshHover();  // what moved under a still pointer
    }
    // Cleared after the steps above, whose repaint requests this paint serves, and before paint(),
    // so a request made during painting is kept.
    d.paintDirty = false;
    d.paint();
    d.flushDeferred();
}

Size ViewTree::windowSize() const { return impl_->window; }
std::uint64_t ViewTree::buildCount() const { return impl_->builds; }
const DisplayList& ViewTree::displayList() const { return impl_->list; }
// Hands the list over and leaves it empty, so each damaged area is reported once.
std::vector<Rect> ViewTree::takeDamage() { return std::exchange(impl_->damage, {}); }
const std::vector<Element*>& ViewTree::layers() const { return impl_->layerRoots; }
std::optional<std::uint64_t> ViewTree::layerAnchor(std::uint64_t layerRootId) const {
    for (const Layer& l : impl_->layers)
        if (l.root && l.root->id == layerRootId) return l.anchor;
    return std::nullopt;
}
const Element* ViewTree::root() const { return impl_->layerRoots.empty() ? nullptr : impl_->layerRoots.front(); }

// Parents come before their children, and an element's bar after them. Unplaced and unselected
// elements are visited too.
void ViewTree::forEachElement(const std::function<void(const Element&)>& visit) const {
    std::function<void(const Element*)> walk = [&](const Element* e) {
        visit(*e);
        for (const Element* c : e->children) walk(c);
        if (e->bar) walk(e->bar);
    };
    for (const Element* l : impl_->layerRoots) walk(l);
}

const Element* ViewTree::find(std::uint64_t id) const { return impl_->lookup(id); }

Element* ViewTree::Impl::lookup(std::uint64_t id) const {
    auto it = byId.find(id);
    return it == byId.end() ? nullptr : it->second;
}

const Element* ViewTree::Impl::hitTest(Point p) const {
    if (layers.empty()) return nullptr;
    return hitElement(layers.back().root, p);  // presentations are modal: only the top layer takes input
}

const Element* ViewTree::hitTest(Point p) const { return impl_->hitTest(p); }

// A press settles what the gesture is: a scroll bar press, a control press, a possible scroll, or
// the last two together until the pointer moves far enough. Later phases read that choice from
// Impl.
bool ViewTree::pointer(PointerPhase phase, Point p) {
    Impl& d = *impl_;
    const auto setPressed = [&](std::optional<std::uint64_t> id, bool on) {
        if (!id) return;
        Element* e = d.lookup(*id);
        // The flag is flipped only when it differs from the wanted state, so repeated calls cause
        // no extra rebuild.
        if (e && e->kind == NodeKind::button && bool(e->flags & Element::pressed) != on) {
            e->flags ^= Element::pressed;
            d.markForRebuild(e);  // its style draws it pressed or not
        }
    };
    const auto slide = [&](const Element* e) {
        const auto& n = as<SliderNode>(e);
        // A slider at x 20 and 200 wide, pressed at 70, gives 0.25, or 2.5 on a range of 0 to 10.
        // The least width of 1 avoids dividing by zero; setSliderValue then snaps to the step.
        const double t = std::clamp((p.x - e->frame.x) / std::max(1.0, e->frame.width), 0.0, 1.0);
        setSliderValue(e->id, n.minimum + t * (n.maximum - n.minimum));
    };
    switch (phase) {
    case PointerPhase::press: {
        // Everything left from an earlier gesture is cleared first, as its release may never have
        // arrived.
        d.pressPoint = d.lastPoint = p;
        d.dragging = false;
        d.pressedId.reset();
        d.dragScrollId.reset();
        d.barDrag.reset();
        // A scroll bar takes a press before what lies under it.
        if (Element* bar = d.scrollBarAt(p)) {
            d.pressScrollBar(bar, p);
            return true;
        }
        const Element* hit = d.hitTest(p);
        if (!hit) {
            // A press outside a menu or dialog dismisses it; outside a sheet drawn as a panel over the dimmed
            // window, it closes the sheet as a swipe down would.
            if (d.layers.size() > 1 && !d.layers.back().root->frame.contains(p)) {
                const Layer& top = d.layers.back();
                // Copied out of the layer, because calling it may remove the layer that holds it.
                const auto outside = top.kind == LayerKind::sheet && d.centredPanels() ? top.close : top.dismiss;
                if (outside) {
                    outside();
                    return true;
                }
            }
            return false;
        }
        // Remembered even when a control was hit, so a drag that begins on a button can still
        // scroll the list around it.
        if (Element* s = enclosingScroll(const_cast<Element*>(hit))) d.dragScrollId = s->id;
        if (hit->kind == NodeKind::scrollView) return true;
        d.pressedId = hit->id;
        if (hit->kind == NodeKind::slider) slide(hit);
        setPressed(d.pressedId, true);
        return true;
    }
    case PointerPhase::move: {
        const Point last = d.lastPoint;
        d.lastPoint = p;
        if (d.barDrag) {
            d.dragScrollBar(p);
            return true;
        }
        // A pressed slider takes every move before the drag threshold is looked at, so sliding it
        // never scrolls the view around it.
        if (d.pressedId) {
            const Element* e = find(*d.pressedId);
            if (e && e->kind == NodeKind::slider) {
                slide(e);
                return true;
            }
        }
        if (!d.dragScrollId) return false;
        // The small move is still taken, and lastPoint has already followed it, so the content
        // does not jump by the whole threshold once scrolling starts.
        if (!d.dragging && std::hypot(p.x - d.pressPoint.x, p.y - d.pressPoint.y) < kDragThreshold) return true;
        if (!d.dragging) {
            d.dragging = true;
            // Once it is a scroll, the press is given up, and the release will not activate the
            // control.
            setPressed(d.pressedId, false);
            d.pressedId.reset();
        }
        const Point offset = scrollOffset(*d.dragScrollId);
        // The content follows the pointer, so the signs are reversed: moving up from 300 to 290
        // adds 10 to the offset. An axis whose content fits is clamped back to 0.
        setScrollOffset(*d.dragScrollId, {offset.x - (p.x - last.x), offset.y - (p.y - last.y)});
        return true;
    }
    case PointerPhase::release: {
        const std::optional<std::uint64_t> pressed = std::exchange(d.pressedId, std::nullopt);
        d.dragScrollId.reset();
        if (d.barDrag) {
            d.barDrag.reset();
            d.markPaintDirty();
            return true;
        }
        setPressed(pressed, false);
        // A release that ends a scroll counts as taken but activates nothing; the dragging flag
        // stays set until the next press or cancel.
        if (d.dragging || !pressed) return d.dragging;
        // Tested again at the release point, so sliding off a control before letting go does not
        // activate it.
        const Element* hit = d.hitTest(p);
        if (hit && hit->id == *pressed) return activate(*pressed);
        return false;
    }
    case PointerPhase::cancel:
        setPressed(d.pressedId, false);
        d.pressedId.reset();
        d.dragScrollId.reset();
        if (d.barDrag) d.markPaintDirty();
        d.barDrag.reset();
        d.dragging = false;
        return true;
    }
    return false;
}

// The innermost scroll view under the point takes the scroll, even when it is already at its end;
// nothing is passed on to an outer one.
bool ViewTree::scroll(Point p, double dx, double dy) {
    const Element* hit = impl_->hitTest(p);
    Element* s = hit ? enclosingScroll(const_cast<Element*>(hit)) : nullptr;
    if (!s) return false;
    const Point offset = scrollOffset(s->id);
    setScrollOffset(s->id, {offset.x + dx, offset.y + dy});
    return true;
}

// A text field takes focus instead of running an action, and a disabled one refuses. After the
// action has run, the element must not be touched again, as it may be gone.
bool ViewTree::activate(std::uint64_t elementId) {
    const Element* e = find(elementId);
    if (!e) return false;
    if (e->kind == NodeKind::textField) {
        if (!e->env->isEnabled) return false;
        setFocus(elementId);
        return true;
    }
    if (!e->activate) return false;
    impl_->lastActivated = elementId;
    auto action = e->activate;  // a copy: the action may rebuild the tree that holds it
    action();
    // What a tap changes may live outside any published value (a plain binding): rebuild regardless.
    impl_->markDirty();
    return true;
}

std::vector<TextFieldInfo> ViewTree::textFields() const {
    std::vector<TextFieldInfo> fields;
    for (const Element* field : impl_->textFieldElements) {
        const Element& e = *field;
        if (!e.visible) continue;
        const auto& n = e.as<TextFieldNode>();
        TextFieldInfo info;
        info.id = e.id;
        info.frame = e.frame;
        // The native editor moves with the painted sheet, or its prompt would wait at the final place.
        info.frame.y += loweredBy(e.id);
        info.text = n.text ? n.text.get() : QString();
        info.placeholder = n.placeholder;
        info.font = e.env->resolvedFont();
        info.color = e.env->resolvedForeground();
        info.placeholderColor = e.env->promptColor.value_or(defaultPromptColor);
        info.multiline = n.vertical;
        info.minLines = e.env->lineLimitMin.value_or(1);
        // A single-line field reports 1 whatever its line limit; a vertical one without a limit
        // reports none.
        info.maxLines = n.vertical ? e.env->lineLimit : std::optional(1);
        info.secure = n.secure;
        info.focused = impl_->focused == e.id;
        info.enabled = e.env->isEnabled;
        fields.push_back(info);
    }
    return fields;
}

std::vector<PlatformViewInfo> ViewTree::platformViews() const {
    std::vector<PlatformViewInfo> views;
    for (const Element* e : impl_->platformViewElements) {
        if (!e->visible) continue;
        // A widget cannot slide with a rising sheet's painting: it shows once the sheet is in place.
        const Element* layer = e;
        while (layer->parent) layer = layer->parent;
        if (impl_->risingSheets.contains(layer->id)) continue;
        views.push_back({e->id, e->frame, e->as<PlatformViewNode>().widget});
    }
    return views;
}

// Climbs to the layer's root, since the distance is kept per layer under the root's id.
double ViewTree::loweredBy(std::uint64_t elementId) const {
    const Element* layer = find(elementId);
    if (!layer) return 0;
    while (layer->parent) layer = layer->parent;
    const auto it = impl_->risingSheets.find(layer->id);
    return it == impl_->risingSheets.end() ? 0 : it->second;
}

void ViewTree::setText(std::uint64_t fieldId, const QString& text) {
    const Element* e = find(fieldId);
    if (!e || e->kind != NodeKind::textField || !e->env->isEnabled) return;
    const auto& n = e->as<TextFieldNode>();
    // Text equal to the bound value is ignored, so a native editor echoing what it was given
    // causes no rebuild.
    if (n.text && n.text.get() != text) {
        n.text.set(text);
        // Its readers follow a published value; the field itself follows whatever it is bound to.
        impl_->scopeChanged(*impl_->ownerScope(e));
    }
}

void ViewTree::submit(std::uint64_t fieldId) {
    const Element* e = find(fieldId);
    if (!e || e->kind != NodeKind::textField) return;
    if (auto action = e->env->submit) action();
}

// Both bindings are fetched before anything is written, because a write may change the tree. The
// new focus is stored first, so a nested call for the same field returns at once.
void ViewTree::setFocus(std::optional<std::uint64_t> fieldId) {
    Impl& d = *impl_;
    if (d.focused == fieldId) return;
    const auto binding = [&](std::optional<std::uint64_t> id) -> std::optional<Binding<bool>> {
        if (!id) return std::nullopt;
        const Element* e = find(*id);
        return e ? e->env->focusBinding : std::nullopt;
    };
    const auto previous = binding(d.focused);
    const auto next = binding(fieldId);
    d.focused = fieldId;
    if (fieldId) d.revealField = fieldId;
    // The old field is cleared before the new one is set: if both share one binding, it ends true.
    if (previous && previous->get()) previous->set(false);
    if (next && !next->get()) next->set(true);
    d.markLayoutDirty();  // nothing to rebuild, but the host places its editors' focus at the next update
}

std::optional<std::uint64_t> ViewTree::focusedField() const { return impl_->focused; }

Point ViewTree::scrollOffset(std::uint64_t scrollViewId) const {
    const Element* e = impl_->lookup(scrollViewId);
    return e && e->state ? e->state->offset : Point{};
}

// Clamped with the sizes from the last layout: content of 1600 in a viewport of 400 turns 1300
// into 1200. An offset that ends up unchanged marks nothing, so pushing against an end costs no
// update.
void ViewTree::setScrollOffset(std::uint64_t scrollViewId, Point offset) {
    Element* e = impl_->lookup(scrollViewId);
    if (!e || !e->state) return;
    ElementState& s = *e->state;
    const double maxY = std::max(0.0, s.contentSize.height - s.viewport.height);
    const double maxX = std::max(0.0, s.contentSize.width - s.viewport.width);
    const Point clamped{std::clamp(offset.x, 0.0, maxX), std::clamp(offset.y, 0.0, maxY)};
    if (clamped == s.offset) return;
    s.offset = clamped;
    impl_->markNeedsPlacing(e);  // its content moves; no size changes
}

Size ViewTree::scrollContentSize(std::uint64_t scrollViewId) const {
    const Element* e = impl_->lookup(scrollViewId);
    return e && e->state ? e->state->contentSize : Size{};
}

void ViewTree::scrollTo(std::uint64_t readerId, const QString& key, std::optional<UnitPoint> anchor) {
    (*impl_->scrollSink)(readerId, key, anchor, std::nullopt);
}

void ViewTree::setSliderValue(std::uint64_t sliderId, double value) {
    const Element* e = find(sliderId);
    if (!e || e->kind != NodeKind::slider || !e->env->isEnabled) return;
    const auto& n = e->as<SliderNode>();
    double v = std::clamp(value, n.minimum, n.maximum);
    // Steps count from the minimum. With a range of 0 to 10 and a step of 4, 9 becomes 8, while 10
    // rounds to 12 and is clamped back, so the maximum stays reachable.
    if (n.step > 0) v = std::clamp(n.minimum + std::round((v - n.minimum) / n.step) * n.step, n.minimum, n.maximum);
    if (v != n.value.get()) {
        n.value.set(v);
        impl_->scopeChanged(*impl_->ownerScope(e));
    }
}

// The index goes to the binding unchecked, so the caller must pass one the picker has.
void ViewTree::selectOption(std::uint64_t pickerId, int index) {
    const Element* e = find(pickerId);
    if (!e || e->kind != NodeKind::picker || !e->env->isEnabled) return;
    e->as<PickerNode>().selectedIndex.set(index);
    impl_->scopeChanged(*impl_->ownerScope(e));
}

bool ViewTree::dismissTopLayer() {
    // The window's own content is never closed, and a layer without a close action refuses. The
    // action is copied before the call, since it may remove the layer.
    if (impl_->layers.size() < 2 || !impl_->layers.back().close) return false;
    auto close = impl_->layers.back().close;
    close();
    return true;
}

}  // namespace ui
