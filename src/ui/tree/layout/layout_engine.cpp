// Layout: parents propose, children choose their size, parents place them. This part sends each element to its
// family's part (what the kinds of a family share is laid out there) and places the window's layers.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "ui/tree/layout/layout_engine.h"

namespace ui::layout {

// Layout is two walks over the element tree. Sizes are asked for through
// ViewTree::Impl::sizeThatFits, which answers from a small cache on the element and calls
// computeSize on a miss; place then hands frames down from the top, with the safe area, full area,
// clip, opacity and visibility carried in ctx. Both send transparent kinds straight to their
// children and the others on by family. An engine lives for one call, so whatever must last is
// stored on the elements. ViewTree::Impl::layout runs the whole pass, and placeLayers gives each
// layer a fresh engine.
Size LayoutEngine::computeSize(Element* e, Proposal p) {
    const KindTraits traits = traitsOf(e->kind);
    if (traits.transparent) return childSize(e, p);
    switch (traits.family) {
    case NodeFamily::content:
        return contentSize(e, p);
    case NodeFamily::container:
        return containerSize(e, p);
    case NodeFamily::modifier:
        return modifierSize(e, p);
    case NodeFamily::control:
        return controlSize(e, p);
    case NodeFamily::scrolling:
        return e->kind == NodeKind::scrollView ? scrollViewSize(e, p) : childSize(e, p);
    case NodeFamily::navigation:
        return navigationSize(e, p);
    case NodeFamily::component:
    case NodeFamily::presentation:
        break;
    }
    return childSize(e, p);
}

// Only the first child counts towards the size, and it is asked through size() so that its cache
// is used. placeChildren, by contrast, places all the children.
Size LayoutEngine::childSize(Element* e, Proposal p) {
    if (!e->children.empty()) return size(e->children[0], p);
    return {};
}

Size LayoutEngine::contentSize(Element* e, Proposal p) {
    switch (e->kind) {
    case NodeKind::text:
        return measureText(e, p).size;
    case NodeKind::image:
        return imageSize(e, p);
    case NodeKind::symbol:
        return symbolSize(e);
    case NodeKind::shape:
    case NodeKind::platformView:
        // A dimension without a proposal falls back to 10: an offer of 200 wide and no height
        // gives 200 by 10.
        return {p.width.value_or(10), p.height.value_or(10)};
    case NodeKind::spacer:
        return spacerSize(e, p);
    default:  // an empty view
        return {};
    }
}

Size LayoutEngine::containerSize(Element* e, Proposal p) {
    switch (e->kind) {
    case NodeKind::grid:
        return gridSize(e, p);
    case NodeKind::viewThatFits:
        return viewThatFitsSize(e, p);
    default:  // stacks and groups
        return stackSize(e, p);
    }
}

namespace {
// What placing an element takes from around it, apart from its frame and proposal.
std::uint64_t contextKey(const LayoutEngine::Context& c) {
    // The multiplication after each xor makes the order count, so swapping x and y gives another
    // key. Values are compared by their bits: 0.0 and -0.0 count as different, which costs at most
    // a needless placing.
    const auto mix = [](std::uint64_t h, double v) {
        std::uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        return (h ^ bits) * 0x100000001b3ULL;
    };
    std::uint64_t h = 0xcbf29ce484222325ULL;
    // A Context field that changes how things are placed has to be mixed in here, or place would
    // return early and keep results made with the old value.
    for (double v : {c.safe.x, c.safe.y, c.safe.width, c.safe.height, c.full.x, c.full.y, c.full.width, c.full.height,
                     c.opacity, c.visible ? 1.0 : 0.0})
        h = mix(h, v);
    if (c.clip)
        for (double v : {c.clip->x, c.clip->y, c.clip->width, c.clip->height}) h = mix(h, v);
    // Mixed in last so that having no clip and having an all-zero clip feed different values into
    // the key.
    return mix(h, c.clip ? 1.0 : 0.0);
}
}  // namespace

void LayoutEngine::place(Element* e, Rect frame, Proposal p) {
    // Placed before exactly so, with nothing inside changed: everything inside is where it was.
    const std::uint64_t key = contextKey(ctx);
    constexpr auto dirty = Element::layoutDirty | Element::layoutDirtyBelow;
    // All of these must hold. With the same frame and proposal but a moved clip, the key differs
    // and the element is placed again.
    if (e->placed && !(e->flags & dirty) && e->placedIn == frame && e->placedWith == p && e->placedContext == key)
        return;
    e->placedIn = frame;
    e->placedWith = p;
    e->placedContext = key;
    // Cleared before the family's part runs, so a mark set on this element while its inside is
    // being placed stays for the next pass.
    e->flags &= ~dirty;
    // Copies ctx as it is for this element; the family's part may then change ctx for what lies
    // inside, as placeNavigation does.
    setPlaced(e, frame);
    const KindTraits traits = traitsOf(e->kind);
    if (traits.transparent) return placeChildren(e, frame, p);
    switch (traits.family) {
    case NodeFamily::content:
        // Sizing may have tried several proposals, and the cache keeps only sizes. Measuring here
        // leaves on the element the text measurement for the proposal it is really placed with.
        if (e->kind == NodeKind::text) e->text = measureText(e, p);
        return;
    case NodeFamily::container:
        return placeContainer(e, frame, p);
    case NodeFamily::modifier:
        return placeModifier(e, frame, p);
    case NodeFamily::control:
        return placeControl(e, frame, p);
    case NodeFamily::scrolling:
        if (e->kind == NodeKind::scrollView) return placeScrollView(e, frame, p);
        break;
    case NodeFamily::navigation:
        return placeNavigation(e, frame, p);
    case NodeFamily::component:
    case NodeFamily::presentation:
        break;
    }
    placeChildren(e, frame, p);
}

// The children share one frame and proposal, so they lie over each other; the sizes they would
// choose are not asked for.
void LayoutEngine::placeChildren(Element* e, const Rect& frame, Proposal p) {
    for (Element* c : e->children) place(c, frame, p);
}

void LayoutEngine::placeContainer(Element* e, const Rect& frame, Proposal p) {
    switch (e->kind) {
    case NodeKind::grid:
        return placeGrid(e, frame, p);
    case NodeKind::viewThatFits:
        return placeViewThatFits(e, frame, p);
    default:  // stacks and groups
        return placeStack(e, frame, p);
    }
}

void LayoutEngine::setPlaced(Element* e, const Rect& frame) {
    e->frame = frame;
    e->placed = true;
    e->visible = ctx.visible;
    e->clip = ctx.clip;
    e->opacity = ctx.opacity;
}

void LayoutEngine::unplace(Element* e) {
    if (!e->placed) return;  // nothing inside an element off the screen is on it
    // Makes place do its full work when the element comes back. A tab shown again in the same
    // frame would otherwise return early while everything inside it was still off the screen.
    e->placed = false;
    e->visible = false;
    e->clip.reset();
    for (Element* c : e->children) unplace(c);
    // The bar is held apart from the children, so the loop above does not reach it.
    if (e->bar) unplace(e->bar);
}

// A container's frame grown to the unsafe edges it touches: how far backgrounds inside it may reach.
Rect LayoutEngine::reachingUnsafeEdges(const Rect& frame) const {
    const auto near = [](double a, double b) { return std::abs(a - b) < 0.5; };
    // An edge within half a unit of the safe area's edge counts as touching it. With the safe top
    // at 47 and the full top at 0, a frame starting at 47.3 grows to 0, while one starting at 60
    // stays. The min and max let an edge move only outwards.
    const double top = near(frame.minY(), ctx.safe.minY()) ? std::min(frame.minY(), ctx.full.minY()) : frame.minY();
    const double left = near(frame.minX(), ctx.safe.minX()) ? std::min(frame.minX(), ctx.full.minX()) : frame.minX();
    const double bottom = near(frame.maxY(), ctx.safe.maxY()) ? std::max(frame.maxY(), ctx.full.maxY()) : frame.maxY();
    const double right = near(frame.maxX(), ctx.safe.maxX()) ? std::max(frame.maxX(), ctx.full.maxX()) : frame.maxX();
    return {left, top, right - left, bottom - top};
}

Rect LayoutEngine::reachingSides(const Rect& frame) const {
    const Rect reach = reachingUnsafeEdges(frame);
    return {reach.x, frame.y, reach.width, frame.height};
}

}  // namespace ui::layout

namespace ui {

using namespace layout;

Size ViewTree::Impl::sizeThatFits(Element* e, Proposal p) {
    for (int i = 0; i < e->cacheCount; ++i)
        if (e->cache[i].matches(p)) return e->cache[i].size;
    // The context is left empty because the cache is keyed by proposal alone: a size that depended
    // on ctx would be handed back wrongly in another place.
    LayoutEngine engine{*this, {}};
    const Size s = engine.computeSize(e, p);
    constexpr int kEntries = int(sizeof(Element::cache) / sizeof(Element::CacheEntry));
    e->cache[e->cacheNext] = {Element::CacheEntry::pack(p.width), Element::CacheEntry::pack(p.height), s};
    // The slots are filled in a ring, so the oldest answer is overwritten first. With four slots,
    // the index goes 3, then 0, while the count stays at 4.
    e->cacheNext = std::uint8_t((e->cacheNext + 1) % kEntries);
    e->cacheCount = std::uint8_t(std::min(e->cacheCount + 1, kEntries));
    return s;
}

void ViewTree::Impl::place(Element* e, Rect frame, Proposal p) {
    LayoutEngine engine{*this, {}};
    // With both areas equal to the frame, reachingUnsafeEdges finds no room beyond it to grow
    // into.
    engine.ctx.safe = frame;
    engine.ctx.full = frame;
    engine.place(e, frame, p);
}

void ViewTree::Impl::layout() {
    stepScrollAnimations();
    placeLayers();
    // Has to follow placeLayers: it skips elements that are not placed and reads the proposal they
    // were placed with.
    settleAtEnds();
    applyScrollRequests();
}

// Runs at most six rounds, so lengths that keep changing cannot hold up the pass. Requests are
// kept as ids and looked up each time, since an element may have gone.
void ViewTree::Impl::settleAtEnds() {
    // Rows measured at the end (lazy ones shown for the first time) move it: placed there again until it holds.
    for (int round = 0; round < 6 && !endRequests.empty(); ++round) {
        bool moved = false;
        for (std::uint64_t id : endRequests) {
            Element* e = lookup(id);
            if (!e || !e->state || !e->placed) continue;
            ElementState& s = *e->state;
            // The content's length now: rows measured since it was placed may have changed it.
            const Size content = sizeThatFits(e->children[0], {e->placedWith.width, std::nullopt});
            // Content 1200 high in a viewport of 800 ends at offset 400; content shorter than the
            // viewport gives 0, not a negative offset.
            const double end = std::max(0.0, content.height - s.viewport.height);
            if (std::abs(s.offset.y - end) < 1e-6) continue;
            s.offset.y = end;
            // The offset is not part of what place compares, so without the mark it could return
            // early and leave the rows where they were.
            markNeedsPlacing(e);
            moved = true;
        }
        if (!moved) break;
        placeLayers();
    }
    // The list is emptied first, then the pin is released on each element that still exists,
    // whether or not it reached its end.
    for (std::uint64_t id : std::exchange(endRequests, {}))
        if (Element* e = lookup(id); e && e->state) e->state->pinnedToEnd = false;
}

bool ViewTree::Impl::centredPanels() const { return window.width > defaultReadableWidth; }

double ViewTree::Impl::popoverWidth(const Rect& anchor) const {
    // In a window 390 wide, an anchor of 120 gives 200 and one of 500 gives 320. The window comes
    // first: at 200 wide the result is 184, below the usual minimum.
    return std::min({window.width - 16, kMenuWidth, std::max(anchor.width, kPopoverMinimumWidth)});
}

Rect ViewTree::Impl::popoverFrame(Element* root, const Rect& anchor) {
    // Below its control, from its leading edge; above it when there is no room below; kept in the window.
    const Size s = sizeThatFits(root, {popoverWidth(anchor), std::nullopt});
    const double room = window.height - 8;
    const double below = anchor.maxY() + 4, above = anchor.y - 4 - s.height;
    // In a window 800 high with a control from 700 to 740, a menu of 200 would end at 944, past
    // 792, so it goes above, at 496. When neither side fits, the side with more room is taken and
    // the clamp below corrects it.
    double y = below + s.height <= room ? below : above >= 8 ? above : (room - anchor.maxY() >= anchor.y ? below : above);
    // std::clamp needs its upper bound to be no less than the lower, hence the inner max. A menu
    // taller than the window starts at 8 and runs past the foot.
    y = std::clamp(y, 8.0, std::max(8.0, room - s.height));
    const double x = std::clamp(anchor.x, 8.0, std::max(8.0, window.width - 8 - s.width));
    return {x, y, s.width, s.height};
}

Rect ViewTree::Impl::sheetFrame() const {
    if (!centredPanels()) return {0, kSheetTopGap, window.width, window.height - kSheetTopGap};
    // A phone-sized panel in the middle of a wide window, with the dimmed window around it.
    const double margin = window.height >= 600 ? 20 : 10;
    // A wide window of 1000 by 700 has a margin of 20, so the panel is 440 by 660 at (280, 20).
    const double width = std::min(kSheetPanelWidth, window.width - 2 * margin);
    const double height = std::min(kSheetPanelMaxHeight, window.height - 2 * margin);
    return {(window.width - width) / 2, (window.height - height) / 2, width, height};
}

void ViewTree::Impl::placeLayers() {
    const Rect windowRect{0, 0, window.width, window.height};
    const Rect safe{safeArea.leading, safeArea.top, window.width - safeArea.horizontal(), window.height - safeArea.vertical()};
    for (const Layer& l : layers) {
        LayoutEngine engine{*this, {}};
        engine.ctx.full = windowRect;
        engine.ctx.safe = safe;
        switch (l.kind) {
        case LayerKind::window: {
            // The root keeps its own size, centred in the window like any other view in a frame.
            const Proposal p = Proposal::of(safe.size());
            // The proposal stays the whole safe size even when the root chose less, so it is
            // placed with the same offer it was measured with.
            engine.place(l.root, aligned(safe, sizeThatFits(l.root, p), {}), p);
            break;
        }
        case LayerKind::sheet: {
            const Rect r = sheetFrame();
            // A sheet reaching the window's foot keeps its content above the bottom inset, while
            // the full area still lets backgrounds run to the foot. A centred panel needs no
            // inset.
            engine.ctx.safe = {r.x, r.y, r.width, r.height - (centredPanels() ? 0 : safeArea.bottom)};
            engine.ctx.full = r;
            engine.place(l.root, engine.ctx.safe, Proposal::of(engine.ctx.safe.size()));
            break;
        }
        case LayerKind::alert: {
            const Proposal p{270.0, std::nullopt};
            const Size s = sizeThatFits(l.root, p);
            engine.place(l.root, {(window.width - s.width) / 2, (window.height - s.height) / 2, s.width, s.height}, p);
            break;
        }
        case LayerKind::dialog:
        case LayerKind::menu: {
            const Element* anchor = l.anchor ? lookup(*l.anchor) : nullptr;
            // An anchor that has gone or is off the screen has no frame to drop from, so the layer
            // falls through to the cases below.
            if (anchor && anchor->placed) {
                engine.place(l.root, popoverFrame(l.root, anchor->frame), {popoverWidth(anchor->frame), std::nullopt});
                break;
            }
            if (!centredPanels()) {
                const Proposal p{window.width - 16, std::nullopt};
                const Size s = sizeThatFits(l.root, p);
                // Sits at the foot, above the inset: in a window 844 high with an inset of 34, a
                // dialog of 200 starts at 602.
                engine.place(l.root, {8, window.height - safeArea.bottom - 8 - s.height, s.width, s.height}, p);
                break;
            }
            // On a wide window a dialog that drops from nothing is a panel in the middle.
            const Proposal p{std::min(window.width - 16, kMenuWidth), std::nullopt};
            const Size s = sizeThatFits(l.root, p);
            engine.place(l.root, {(window.width - s.width) / 2, (window.height - s.height) / 2, s.width, s.height}, p);
            break;
        }
        }
    }
}

}  // namespace ui
