// Text wraps to the offered width; symbols are a line of their font tall; text fields grow between their line
// limits; baselines for first- and last-baseline alignment.

#include <algorithm>
#include <cmath>

#include "ui/tree/layout/layout_engine.h"

namespace ui::layout {

// Keeps one measurement per element, the one for the last proposal, so a different proposal
// replaces it. Only the proposal is compared: whatever changes the text, its font or its limits
// must clear hasLastText, or the old lines come back.
TextMeasurement LayoutEngine::measureText(Element* e, Proposal p) const {
    if (e->hasLastText && e->lastTextProposal == p) return e->lastText;
    e->lastText = measureTextUncached(e, p);
    e->lastTextProposal = p;
    e->hasLastText = true;
    return e->lastText;
}

TextMeasurement LayoutEngine::measureTextUncached(const Element* e, Proposal p) const {
    const EnvironmentValues& env = *e->env;
    const ResolvedFont font = env.resolvedFont();
    TextLayoutOptions options;
    options.tracking = env.tracking;
    options.lineSpacing = env.lineSpacing;
    options.lineLimit = env.lineLimit;
    // An absent or infinite width means no wrapping width at all.
    std::optional<double> width = finite(p.width) ? p.width : std::nullopt;
    const QString& text = e->title;
    TextMeasurement m = impl.metrics.measure(text, font, options, width);
    // A single line is never cut, even when taller than the offer; the epsilon keeps rounding from
    // costing a line that just fits.
    if (finite(p.height) && m.lineCount > 1 && m.size.height > *p.height + kEpsilon) {
        // Only the lines that fit are shown (at least one), the last one cut short.
        const int fit = std::max(1, int(std::floor((*p.height + options.lineSpacing + kEpsilon) /
                                                   (m.lineHeight + options.lineSpacing))));
        // Lines have one gap fewer than their number, hence the spacing added before dividing:
        // height 50, lines of 20 and spacing 4 give 54 / 24, so 2 lines, taking 44.
        if (fit < m.lineCount) {
            // A stricter limit from the environment still holds.
            options.lineLimit = std::min(options.lineLimit.value_or(fit), fit);
            m = impl.metrics.measure(text, font, options, width);
        }
    }
    // Done after the cut, so the reserved height may exceed the offer: a limit of 3 with lines of
    // 20 and spacing 4 holds 68, even for one word.
    if (env.reservesSpace && env.lineLimit) {
        const int n = std::max(1, *env.lineLimit);
        m.size.height = std::max(m.size.height, n * m.lineHeight + (n - 1) * options.lineSpacing);
    }
    return m;
}

// A symbol is a square as tall as a line of text in its font, and sits on the same baseline.
TextMeasurement LayoutEngine::symbolLine(const Element* e) const {
    return impl.metrics.measure(QStringLiteral("X"), e->env->resolvedFont(), {}, std::nullopt);
}

Size LayoutEngine::symbolSize(const Element* e) const {
    const double side = symbolLine(e).lineHeight;
    return {side, side};
}

Size LayoutEngine::imageSize(const Element* e, Proposal p) const {
    const auto& n = as<ImageNode>(e);
    if (!n.resizable) return n.naturalSize;
    // Each side follows its own offer, so proportions are not kept: offered only a width of 300,
    // the image keeps its natural height.
    return {p.width.value_or(n.naturalSize.width), p.height.value_or(n.naturalSize.height)};
}

double LayoutEngine::fieldLineHeight(const Element* e) const {
    return impl.metrics.measure(QStringLiteral("X"), e->env->resolvedFont(), {}, std::nullopt).lineHeight;
}

Size LayoutEngine::textFieldSize(const Element* e, Proposal p) const {
    const auto& n = as<TextFieldNode>(e);
    const EnvironmentValues& env = *e->env;
    const ResolvedFont font = env.resolvedFont();
    const QString text = e->state ? e->state->fieldText : QString();
    double width;
    // An infinite offer is answered with infinity, which makes the field fully flexible in
    // planStack: it is sized after less flexible siblings of its priority.
    if (finite(p.width)) width = *p.width;
    else if (p.width) width = infinity;
    else
        width = std::max(impl.metrics.measure(text, font, {}, std::nullopt).size.width,
                         impl.metrics.measure(n.placeholder, font, {}, std::nullopt).size.width);
    const double lineHeight = fieldLineHeight(e);
    int lines = 1;
    if (n.vertical) {
        TextLayoutOptions options;
        options.lineSpacing = env.lineSpacing;
        const int used = text.isEmpty() ? 1
                                        : impl.metrics.measure(text, font, options,
                                                               std::isfinite(width) ? std::optional(width) : std::nullopt)
                                              .lineCount;
        // The minimum is applied before the limit, so the limit wins where they conflict. With 2
        // to 5 lines, an empty field shows 2 and seven lines of text show 5.
        lines = std::max(used, env.lineLimitMin.value_or(1));
        if (env.lineLimit) lines = std::min(lines, std::max(1, *env.lineLimit));
    }
    return {width, lines * lineHeight + (lines - 1) * env.lineSpacing};
}

// Distance from the top of the element's box down to its baseline, found by descending to the
// text. `p` must be the proposal that gave `s`, since children are measured again from it and must
// wrap the same way.
double LayoutEngine::baselineOf(Element* e, Proposal p, Size s, bool first) {
    switch (e->kind) {
    case NodeKind::text: {
        const TextMeasurement m = measureText(e, p);
        return first ? m.firstBaseline : m.lastBaseline;
    }
    case NodeKind::textField:
    case NodeKind::symbol:
        // The same single line answers for both first and last.
        return symbolLine(e).firstBaseline;
    case NodeKind::padding: {
        const auto& n = as<PaddingNode>(e);
        const Proposal cp = paddedProposal(p, n.insets);
        return n.insets.top + baselineOf(e->children[0], cp, size(e->children[0], cp), first);
    }
    case NodeKind::frame:
    case NodeKind::flexFrame: {
        Proposal cp;
        Alignment a;
        childProposalForFrame(e, p, cp, a);
        const Size cs = size(e->children[0], cp);
        // The child may sit lower inside a taller frame: 20 high, centred in 100, it starts at 40,
        // so a baseline of 15 becomes 55.
        const Rect r = aligned({0, 0, s.width, s.height}, cs, a);
        return r.y + baselineOf(e->children[0], cp, cs, first);
    }
    case NodeKind::fixedSize: {
        const auto& n = as<FixedSizeNode>(e);
        const Proposal cp{n.horizontal ? std::nullopt : p.width, n.vertical ? std::nullopt : p.height};
        const Size cs = size(e->children[0], cp);
        return aligned({0, 0, s.width, s.height}, cs, {}).y + baselineOf(e->children[0], cp, cs, first);
    }
    case NodeKind::stack:
    case NodeKind::adaptiveStack:
    case NodeKind::group: {
        StackArrangement arrangement;
        // Depth stacks and empty ones fall through to the bottom edge.
        if (!stackArrangement(e, arrangement) || e->children.empty()) break;
        const StackPlan plan = planStack(e, arrangement, p);
        // Laid out from a zero origin, so each child's y is already relative to this stack.
        const auto frames = stackFrames(arrangement, plan, {0, 0, s.width, s.height});
        if (arrangement.axis == Axis::vertical) {
            const std::size_t i = first ? 0 : frames.size() - 1;
            return frames[i].y + baselineOf(e->children[i], plan.proposals[i], plan.sizes[i], first);
        }
        // In a row, the highest first baseline or the lowest last one counts.
        double best = first ? infinity : -infinity;
        for (std::size_t i = 0; i < frames.size(); ++i) {
            const double b = frames[i].y + baselineOf(e->children[i], plan.proposals[i], plan.sizes[i], first);
            best = first ? std::min(best, b) : std::max(best, b);
        }
        return best;
    }
    case NodeKind::secondary:
        return baselineOf(e->children[0], p, s, first);
    default:
        if (e->children.size() == 1 && isPassThrough(e->kind)) return baselineOf(e->children[0], p, s, first);
        break;
    }
    // Without text to align, the bottom edge stands on the baseline, adding nothing below it in
    // planStack.
    return s.height;
}

}  // namespace ui::layout
