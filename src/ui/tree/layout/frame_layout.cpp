// Padding, frames, fixed sizes, aspect ratios, backgrounds and overlays, clips, opacity, offsets and safe areas:
// the modifiers that size or move their one child.

#include <algorithm>
#include <cmath>

#include "ui/tree/layout/layout_engine.h"

namespace ui::layout {

// Layout asks two questions of a modifier: modifierSize turns the parent's proposal into one for
// the child and the child's answer into the modifier's own size, then placeModifier hands the
// child its rectangle. Padding, frames and aspect ratios derive the child's proposal through the
// same helpers both times, because a child asked differently could answer with a size its parent
// did not reserve. Clip, opacity and safe area travel down in ctx, which a case saves before
// changing it and restores once its content is placed.
Proposal LayoutEngine::paddedProposal(Proposal p, const EdgeInsets& i) {
    return {p.width ? std::optional(std::max(0.0, *p.width - i.horizontal())) : std::nullopt,
            p.height ? std::optional(std::max(0.0, *p.height - i.vertical())) : std::nullopt};
}

// The ideal only stands in for a missing proposal, and with neither the result stays unspecified
// whatever the limits. With no proposal, an ideal of 200 and a maximum of 150, the answer is 150.
// The maximum is tested last, so it wins over a larger minimum.
std::optional<double> LayoutEngine::clampProposal(std::optional<double> p, std::optional<double> minimum,
                                           std::optional<double> ideal, std::optional<double> maximum) {
    if (!p && ideal) p = ideal;
    if (p) {
        if (minimum && *minimum > *p) p = minimum;
        if (maximum && *maximum < *p) p = maximum;
    }
    return p;
}

// Here q is the clamped proposal and r the child's size. A minimum lets the frame shrink below its
// child: minimum 50, child 80, offer 60 gives 60. A maximum lets it grow past the child: maximum
// 300, child 80, offer 200 gives 200. With no offer, r is merely held within the limits.
double LayoutEngine::flexResult(std::optional<double> q, double r, std::optional<double> minimum,
                         std::optional<double> maximum) {
    if (!minimum && !maximum) return r;
    const double offer = q.value_or(r);
    if (minimum) r = std::max(*minimum, std::min(r, offer));
    if (maximum) r = std::min(*maximum, std::max(r, offer));
    return r;
}

// Call this only for the two frame kinds: anything that is not a frame is cast to FlexFrameNode.
void LayoutEngine::childProposalForFrame(const Element* e, Proposal p, Proposal& child, Alignment& alignment) const {
    if (e->kind == NodeKind::frame) {
        const auto& n = as<FrameNode>(e);
        child = {n.width ? n.width : p.width, n.height ? n.height : p.height};
        alignment = n.alignment;
    } else {
        const auto& n = as<FlexFrameNode>(e);
        child = {clampProposal(p.width, n.minWidth, n.idealWidth, n.maxWidth),
                 clampProposal(p.height, n.minHeight, n.idealHeight, n.maxHeight)};
        alignment = n.alignment;
    }
}

Proposal LayoutEngine::aspectProposal(Element* e, Proposal p) {
    const auto& n = as<AspectRatioNode>(e);
    // With nothing proposed there is no side to derive the other from, so the child picks its own
    // size.
    if (!p.width && !p.height) return p;
    double ratio = 1;
    if (n.ratio) ratio = *n.ratio;
    else {
        const Size ideal = size(e->children[0], Proposal::unspecified());
        // A child without height has no usable ratio and counts as square, which also avoids
        // dividing by zero.
        ratio = ideal.height > 0 ? ideal.width / ideal.height : 1;
    }
    if (ratio <= 0) ratio = 1;
    // A missing side counts as infinite, so the side that is given decides. For 300 by 200 at
    // ratio 2, fitting takes min(300, 400) and proposes 300 by 150, while filling takes max(300,
    // 400) and proposes 400 by 200.
    const double W = p.width.value_or(infinity), H = p.height.value_or(infinity);
    double w;
    if (n.mode == ContentMode::fill && std::isfinite(W) && std::isfinite(H)) w = std::max(W, H * ratio);
    else w = std::min(W, H * ratio);
    if (!std::isfinite(w)) return p;
    return {w, w / ratio};
}

Size LayoutEngine::modifierSize(Element* e, Proposal p) {
    switch (e->kind) {
    case NodeKind::padding: {
        const auto& n = as<PaddingNode>(e);
        const Size s = size(e->children[0], paddedProposal(p, n.insets));
        return {s.width + n.insets.horizontal(), s.height + n.insets.vertical()};
    }
    case NodeKind::frame: {
        const auto& n = as<FrameNode>(e);
        Proposal cp;
        Alignment a;
        childProposalForFrame(e, p, cp, a);
        // With both sides fixed the child cannot change the answer, so it is not measured.
        if (n.width && n.height) return {*n.width, *n.height};
        const Size s = size(e->children[0], cp);
        return {n.width.value_or(s.width), n.height.value_or(s.height)};
    }
    case NodeKind::flexFrame: {
        const auto& n = as<FlexFrameNode>(e);
        Proposal cp;
        Alignment a;
        childProposalForFrame(e, p, cp, a);
        const Size s = size(e->children[0], cp);
        // The clamped proposal is passed, not p, so an ideal width counts as the offer when the
        // parent made none.
        return {flexResult(cp.width, s.width, n.minWidth, n.maxWidth),
                flexResult(cp.height, s.height, n.minHeight, n.maxHeight)};
    }
    case NodeKind::fixedSize: {
        const auto& n = as<FixedSizeNode>(e);
        return size(e->children[0], {n.horizontal ? std::nullopt : p.width, n.vertical ? std::nullopt : p.height});
    }
    case NodeKind::aspectRatio:
        return size(e->children[0], aspectProposal(e, p));
    case NodeKind::safeAreaInset: {
        const auto& n = as<SafeAreaInsetNode>(e);
        // The bar is measured first, at its own height, and the content is offered the rest: of
        // 600 points, a bar of 50 with spacing 10 leaves 540.
        const Size bar = size(e->children[1], {p.width, std::nullopt});
        const Proposal cp{p.width, p.height ? std::optional(std::max(0.0, *p.height - bar.height - n.spacing))
                                            : std::nullopt};
        const Size content = size(e->children[0], cp);
        return {content.width, content.height + bar.height + n.spacing};
    }
    default:  // backgrounds, overlays and the rest take their content's size
        return childSize(e, p);
    }
}

void LayoutEngine::placeModifier(Element* e, const Rect& frame, Proposal p) {
    switch (e->kind) {
    case NodeKind::padding: {
        const auto& n = as<PaddingNode>(e);
        const Proposal cp = paddedProposal(p, n.insets);
        const Size s = size(e->children[0], cp);
        place(e->children[0], {frame.x + n.insets.leading, frame.y + n.insets.top, s.width, s.height}, cp);
        break;
    }
    case NodeKind::frame:
    case NodeKind::flexFrame: {
        Proposal cp;
        Alignment a;
        childProposalForFrame(e, p, cp, a);
        const Size s = size(e->children[0], cp);
        Rect r = aligned(frame, s, a);
        // Under a baseline alignment the content starts at the top of the frame, whatever height
        // is spare.
        if (a.vertical == VAlign::firstTextBaseline || a.vertical == VAlign::lastTextBaseline) r.y = frame.y;
        place(e->children[0], r, cp);
        break;
    }
    case NodeKind::fixedSize: {
        const auto& n = as<FixedSizeNode>(e);
        const Proposal cp{n.horizontal ? std::nullopt : p.width, n.vertical ? std::nullopt : p.height};
        place(e->children[0], aligned(frame, size(e->children[0], cp), {}), cp);
        break;
    }
    case NodeKind::aspectRatio: {
        const Proposal cp = aspectProposal(e, p);
        place(e->children[0], aligned(frame, size(e->children[0], cp), {}), cp);
        break;
    }
    case NodeKind::secondary: {
        const auto& n = as<SecondaryNode>(e);
        place(e->children[0], frame, p);
        // The second child is offered the frame's final size rather than p, so it adapts to the
        // content and never affects the layout around it.
        const Proposal sp = Proposal::of(frame.size());
        place(e->children[1], aligned(frame, size(e->children[1], sp), n.alignment), sp);
        break;
    }
    case NodeKind::clip: {
        const Context saved = ctx;
        // Intersecting means a nested clip can only narrow the area, never reopen what an outer
        // one cut off.
        ctx.clip = ctx.clip ? ctx.clip->intersected(frame) : frame;
        place(e->children[0], frame, p);
        ctx = saved;
        break;
    }
    case NodeKind::opacity: {
        const Context saved = ctx;
        // Opacities multiply on the way down: 0.5 inside 0.5 gives 0.25.
        ctx.opacity *= as<OpacityNode>(e).opacity;
        place(e->children[0], frame, p);
        ctx = saved;
        break;
    }
    case NodeKind::offset: {
        const auto& n = as<OffsetNode>(e);
        // Only the placed rectangle moves; the size reported to the parent does not include the
        // offset.
        place(e->children[0], frame.translated(n.dx, n.dy), p);
        break;
    }
    case NodeKind::ignoresSafeArea: {
        const Edges edges = as<IgnoresSafeAreaNode>(e).edges;
        Rect r = frame;
        const auto near = [](double a, double b) { return std::abs(a - b) < 0.5; };
        // An edge is extended only when it already lies on the safe area's edge, within half a
        // point. With the safe top at 47 and the full top at 0, a frame at 47 of height 700
        // becomes one at 0 of height 747. The height must grow before y moves, as it needs the old
        // y; the bottom edge stays put for the next test.
        if (has(edges, Edges::top) && near(r.minY(), ctx.safe.minY())) {
            r.height += r.y - ctx.full.y;
            r.y = ctx.full.y;
        }
        if (has(edges, Edges::bottom) && near(r.maxY(), ctx.safe.maxY())) r.height = ctx.full.maxY() - r.y;
        if (has(edges, Edges::leading) && near(r.minX(), ctx.safe.minX())) {
            r.width += r.x - ctx.full.x;
            r.x = ctx.full.x;
        }
        if (has(edges, Edges::trailing) && near(r.maxX(), ctx.safe.maxX())) r.width = ctx.full.maxX() - r.x;
        // The element's own frame takes the extended rectangle too, not just its content's.
        e->frame = r;
        // Content that gained room is offered the new size so it can fill it; otherwise the
        // original proposal stands.
        const Proposal cp = r == frame ? p : Proposal::of(r.size());
        place(e->children[0], r, cp);
        break;
    }
    case NodeKind::safeAreaInset: {
        const auto& n = as<SafeAreaInsetNode>(e);
        const Size bar = size(e->children[1], {frame.width, std::nullopt});
        const double contentHeight = std::max(0.0, frame.height - bar.height - n.spacing);
        const Proposal cp{p.width, p.height ? std::optional(contentHeight) : std::nullopt};
        const Size content = size(e->children[0], cp);
        const bool top = n.edge == Edge::top;
        // The content sits against the edge opposite the bar.
        const Rect contentRect{frame.x, top ? frame.maxY() - content.height : frame.y, content.width, content.height};
        const double barX = frame.x + (frame.width - bar.width) * factor(n.alignment);
        const Rect barRect{barX, top ? frame.y : frame.maxY() - bar.height, bar.width, bar.height};
        const Context saved = ctx;
        // Inside the content the safe area ends where the bar begins, so a descendant that ignores
        // it can extend under the bar to ctx.full. The bar is placed after the restore and sees
        // the outer safe area.
        ctx.safe = contentRect;
        place(e->children[0], contentRect, cp);
        ctx = saved;
        place(e->children[1], barRect, {frame.width, std::nullopt});
        break;
    }
    default:  // the rest place their content where they are
        placeChildren(e, frame, p);
        break;
    }
}

}  // namespace ui::layout
