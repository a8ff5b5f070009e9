// Layout: parents propose, children choose their size, parents place them.

#include <algorithm>
#include <cmath>
#include <numeric>

#include "ui/tree/chrome.h"
#include "ui/tree/view_tree_impl.h"

namespace ui {

namespace {

// Besides the gap between stack children, this is the default column and row gap of a grid, the
// least length of a spacer without its own minimum, and the gap between a toggle's label and its
// switch.
constexpr double kDefaultSpacing = 8;
// Slack for comparisons of summed lengths, so that rounding in the last digits doesn't drop a line
// of text or reject a child that fits exactly.
constexpr double kEpsilon = 1e-6;
// Room kept for the switch itself: the label is offered what is left of the width, and the height
// is a lower bound for the whole row.
constexpr double kToggleWidth = 51, kToggleHeight = 31;
constexpr double kSheetTopGap = 10;

double along(Size s, Axis a) { return a == Axis::horizontal ? s.width : s.height; }
double across(Size s, Axis a) { return a == Axis::horizontal ? s.height : s.width; }
Axis other(Axis a) { return a == Axis::horizontal ? Axis::vertical : Axis::horizontal; }
Size makeSize(Axis a, double main, double cross) { return a == Axis::horizontal ? Size{main, cross} : Size{cross, main}; }
Proposal makeProposal(Axis a, std::optional<double> main, std::optional<double> cross) {
    return a == Axis::horizontal ? Proposal{main, cross} : Proposal{cross, main};
}
// False for both an unset length and an infinite one. Callers use it where they need a real number
// to wrap at or to fill.
bool finite(const std::optional<double>& v) { return v && std::isfinite(*v); }

double factor(HAlign a) { return a == HAlign::leading ? 0 : a == HAlign::center ? 0.5 : 1; }
// Baseline alignments count as the top here. Lining up real baselines is done by planStack and
// stackFrames, and only for horizontal stacks; elsewhere such an alignment falls back to this
// value.
double factor(VAlign a) {
    switch (a) {
    case VAlign::top: return 0;
    case VAlign::bottom: return 1;
    case VAlign::firstTextBaseline:
    case VAlign::lastTextBaseline: return 0;
    default: return 0.5;
    }
}

// Places a child by sharing out the free space. In a frame 100 wide, a centred child 40 wide
// starts at 30. A child 120 wide starts at -10, since negative space is shared the same way: an
// oversized child overflows and is not shrunk.
Rect aligned(const Rect& frame, Size child, Alignment a) {
    return {frame.x + (frame.width - child.width) * factor(a.horizontal),
            frame.y + (frame.height - child.height) * factor(a.vertical), child.width, child.height};
}

// Unchecked cast: the caller must already have established from e->kind which node type this is.
// StackNode serves both the stack and adaptiveStack kinds.
template <class T>
const T& as(const Element* e) { return static_cast<const T&>(*e->node); }

struct StackSpec {
    Axis axis;
    Alignment alignment;
    double spacing;
};

// Tells whether an element lays its children out along a line, and how. It returns false for a
// depth stack, leaving spec untouched, so callers must handle that case themselves. A group counts
// as a vertical stack with default alignment and spacing.
bool stackSpec(const Element* e, StackSpec& spec) {
    if (e->kind == NodeKind::stack || e->kind == NodeKind::adaptiveStack) {
        const auto& n = as<StackNode>(e);
        if (n.axis == StackAxis::depth) return false;
        spec = {n.axis == StackAxis::horizontal ? Axis::horizontal : Axis::vertical, n.alignment,
                n.spacing.value_or(kDefaultSpacing)};
        return true;
    }
    if (e->kind == NodeKind::group) {
        spec = {Axis::vertical, {}, kDefaultSpacing};
        return true;
    }
    return false;
}

// Wrappers that neither lay out nor draw: traits such as layout priority and the axis a spacer stretches
// along are seen through them.
bool isTransparent(NodeKind k) {
    switch (k) {
    case NodeKind::identity:
    case NodeKind::environment:
    case NodeKind::lifecycle:
    case NodeKind::accessibility:
    case NodeKind::component:
    case NodeKind::environmentReader:
    case NodeKind::navigationDestination:
    case NodeKind::navigationBar:
    case NodeKind::sheet:
    case NodeKind::alert:
        return true;
    default:
        return false;
    }
}

// Follows first children through transparent wrappers only, so a priority set inside padding or a
// frame, for example, isn't seen by the stack outside and counts as 0.
double priorityOf(const Element* e) {
    while (isTransparent(e->kind) && !e->children.empty()) e = e->children[0];
    return e->kind == NodeKind::layoutPriority ? as<LayoutPriorityNode>(e).priority : 0;
}

bool isSpacer(const Element* e) {
    while (isTransparent(e->kind) && !e->children.empty()) e = e->children[0];
    return e->kind == NodeKind::spacer;
}

// The upward counterpart of isSpacer: a spacer wrapped in, say, an identity still finds the stack
// that decides its axis. Returns null when only transparent wrappers lie above.
const Element* layoutParent(const Element* e) {
    const Element* p = e->parent;
    while (p && isTransparent(p->kind)) p = p->parent;
    return p;
}

}  // namespace

// Stack layout: how each child was proposed and what it answered.
struct StackPlan {
    // proposals and sizes run parallel to the element's children. The proposals are kept because
    // placement must hand each child the same proposal that produced its size.
    std::vector<Proposal> proposals;
    std::vector<Size> sizes;
    // Distance from each child's top to its baseline. It stays empty for other alignments, and
    // stackFrames uses that emptiness to choose how to position children vertically.
    std::vector<double> baselines;  // baseline alignment only
    Size size;
};

namespace {

// Does the layout in two phases. computeSize answers how large an element is for a proposal; it
// reads no context, which is what lets sizeThatFits cache answers by proposal alone. place then
// walks down with a final frame, recomputing the same plans from the same proposal, mostly out of
// the cache, and writing frames into the elements. The proposal given to place should therefore be
// the one the frame's size was chosen with, or children could be arranged differently from how
// they were measured.
struct Engine {
    ViewTree::Impl& impl;

    // State inherited downwards during placement. Cases that change it save a copy first and
    // restore it afterwards, so a change reaches the subtree but not the siblings that follow.
    struct Context {
        // No value means nothing clips, which differs from an empty rectangle.
        std::optional<Rect> clip;
        // Area free of bars and insets. An element counts as touching an unsafe edge when its own
        // edge coincides with an edge of this rectangle.
        Rect safe;
        // How far content may grow once it ignores the safe area.
        Rect full;
        double opacity = 1;
    } ctx;

    // Goes through the cache instead of calling computeSize directly. Stacks probe each child
    // several times, and without the cache the work would multiply at each nesting level.
    Size size(Element* e, Proposal p) { return impl.sizeThatFits(e, p); }

    // Remembers one measurement per element, so sizing, baselines and placement with the same
    // proposal share it. The key is the proposal alone; text and environment aren't compared, so
    // unplace has to clear hasLastText before a new pass.
    TextMeasurement measureText(Element* e, Proposal p) const {
        if (e->hasLastText && e->lastTextProposal == p) return e->lastText;
        e->lastText = measureTextUncached(e, p);
        e->lastTextProposal = p;
        e->hasLastText = true;
        return e->lastText;
    }

    // Measures for the offered width first, then shortens the text if the offered height can't
    // hold all of its lines. An unset or infinite width means no wrapping at a width.
    TextMeasurement measureTextUncached(const Element* e, Proposal p) const {
        const EnvironmentValues& env = *e->env;
        const ResolvedFont font = env.resolvedFont();
        TextLayoutOptions options;
        options.tracking = env.tracking;
        options.lineSpacing = env.lineSpacing;
        options.lineLimit = env.lineLimit;
        std::optional<double> width = finite(p.width) ? p.width : std::nullopt;
        const QString& text = e->title;
        TextMeasurement m = impl.metrics.measure(text, font, options, width);
        if (finite(p.height) && m.lineCount > 1 && m.size.height > *p.height + kEpsilon) {
            // Only the lines that fit are shown (at least one), the last one cut short.
            const int fit = std::max(1, int(std::floor((*p.height + options.lineSpacing + kEpsilon) /
                                                       (m.lineHeight + options.lineSpacing))));
            if (fit < m.lineCount) {
                // The environment's own limit still holds when it is the stricter one. Measuring
                // again is needed because the cut changes the size and the last baseline.
                options.lineLimit = std::min(options.lineLimit.value_or(fit), fit);
                m = impl.metrics.measure(text, font, options, width);
            }
        }
        // Keeps the height of the full line limit even for shorter text. With a limit of 3, lines
        // of 20 and gaps of 4, the height is at least 68. Only the height grows, so the baselines
        // stay where the text is.
        if (env.reservesSpace && env.lineLimit) {
            const int n = std::max(1, *env.lineLimit);
            m.size.height = std::max(m.size.height, n * m.lineHeight + (n - 1) * options.lineSpacing);
        }
        return m;
    }

    // A symbol is a square as tall as a line of text in its font, and sits on the same baseline.
    TextMeasurement symbolLine(const Element* e) const {
        // The letter only serves to obtain the line height and baseline of the font.
        return impl.metrics.measure(QStringLiteral("X"), e->env->resolvedFont(), {}, std::nullopt);
    }
    Size symbolSize(const Element* e) const {
        const double side = symbolLine(e).lineHeight;
        return {side, side};
    }

    double fieldLineHeight(const Element* e) const {
        return impl.metrics.measure(QStringLiteral("X"), e->env->resolvedFont(), {}, std::nullopt).lineHeight;
    }

    // A field fills a finite offered width and answers an infinite one with infinity, which tells
    // a stack that it is fully flexible. With no offer it is as wide as the longer of its text and
    // its placeholder.
    Size textFieldSize(const Element* e, Proposal p) const {
        const auto& n = as<TextFieldNode>(e);
        const EnvironmentValues& env = *e->env;
        const ResolvedFont font = env.resolvedFont();
        const QString text = n.text ? n.text.get() : QString();
        double width;
        if (finite(p.width)) width = *p.width;
        else if (p.width) width = infinity;
        else
            width = std::max(impl.metrics.measure(text, font, {}, std::nullopt).size.width,
                             impl.metrics.measure(n.placeholder, font, {}, std::nullopt).size.width);
        const double lineHeight = fieldLineHeight(e);
        int lines = 1;
        // Only a vertical field grows with its text. The lower line limit is applied before the
        // upper one, so the upper one wins if they conflict, and an empty field still has one
        // line.
        if (n.vertical) {
            TextLayoutOptions options;
            options.lineSpacing = env.lineSpacing;
            const int used = text.isEmpty() ? 1
                                            : impl.metrics.measure(text, font, options,
                                                                   std::isfinite(width) ? std::optional(width) : std::nullopt)
                                                  .lineCount;
            lines = std::max(used, env.lineLimitMin.value_or(1));
            if (env.lineLimit) lines = std::min(lines, std::max(1, *env.lineLimit));
        }
        return {width, lines * lineHeight + (lines - 1) * env.lineSpacing};
    }

    // Divides the main axis among the children and derives the stack's own size. Both sizing and
    // placement call it, so it must give the same result for the same proposal. An empty stack has
    // no size, and returning early also keeps n - 1 from wrapping around.
    StackPlan planStack(Element* e, const StackSpec& spec, Proposal p) {
        StackPlan plan;
        const auto& kids = e->children;
        const std::size_t n = kids.size();
        plan.proposals.resize(n);
        plan.sizes.resize(n);
        if (n == 0) return plan;
        const Axis axis = spec.axis;
        const std::optional<double> crossP = p.along(other(axis));
        const double gaps = spec.spacing * double(n - 1);
        // Records proposal and answer together. Children get the stack's cross-axis offer
        // unchanged.
        const auto propose = [&](std::size_t i, std::optional<double> main) {
            plan.proposals[i] = makeProposal(axis, main, crossP);
            plan.sizes[i] = size(kids[i], plan.proposals[i]);
        };
        const std::optional<double> mainP = p.along(axis);
        // With no finite length there is nothing to divide: each child gets the same unset or
        // infinite offer and picks its own length.
        if (!mainP || !std::isfinite(*mainP)) {
            for (std::size_t i = 0; i < n; ++i) propose(i, mainP);
        } else {
            std::vector<double> minimum(n), flexibility(n), priority(n);
            for (std::size_t i = 0; i < n; ++i) {
                // Probing with zero and with infinity shows the range each child can cover. A
                // fixed child of 50 answers 50 twice and has flexibility 0; a shape answers 0 and
                // infinity.
                minimum[i] = along(size(kids[i], makeProposal(axis, 0.0, crossP)), axis);
                const double maximum = along(size(kids[i], makeProposal(axis, infinity, crossP)), axis);
                flexibility[i] = maximum - minimum[i];
                priority[i] = priorityOf(kids[i]);
            }
            std::vector<double> priorities(priority);
            // Leaves each distinct priority once, highest first, so that more important children
            // are served before the rest.
            std::sort(priorities.begin(), priorities.end(), std::greater<>());
            priorities.erase(std::unique(priorities.begin(), priorities.end()), priorities.end());
            // Gaps come off the top. The result can be negative in a narrow stack, which is why
            // the offers below are held at zero or more.
            double remaining = *mainP - gaps;
            for (double level : priorities) {
                std::vector<std::size_t> group;
                // Children of lower priority are promised their minimum before this level is
                // served. With 200 remaining and one lower child whose minimum is 40, this level
                // divides 160.
                double lowerMinimum = 0;
                for (std::size_t i = 0; i < n; ++i) {
                    if (priority[i] == level) group.push_back(i);
                    else if (priority[i] < level) lowerMinimum += minimum[i];
                }
                // Spacers only fill what the other views leave: they are sized last, and until then they hold
                // back just their minimum length, so a text beside a spacer is offered the whole row rather than
                // an even share of it (the usual leading-aligned row would otherwise wrap at half its width).
                std::vector<char> spacer(n, 0);
                double spacerMinimum = 0;
                std::size_t spacersLeft = 0;
                for (std::size_t i : group) {
                    spacer[i] = isSpacer(kids[i]);
                    if (spacer[i]) {
                        spacerMinimum += minimum[i];
                        ++spacersLeft;
                    }
                }
                // Less flexible children go first: whatever they leave unused raises the share of
                // those that can still use it. The sort is stable, so equal children are served in
                // tree order.
                std::stable_sort(group.begin(), group.end(), [&](std::size_t a, std::size_t b) {
                    if (spacer[a] != spacer[b]) return spacer[a] < spacer[b];
                    return flexibility[a] < flexibility[b];
                });
                double groupRemaining = remaining - lowerMinimum;
                std::size_t othersLeft = group.size() - spacersLeft;
                // Take a row of 300 with a fixed view of 50, a shape and a spacer, with gaps of 8:
                // 284 remain. The fixed view is offered (284 - 8) / 2 = 138 and takes 50, the
                // shape is offered 234 - 8 = 226 and takes it, and the spacer gets the last 8.
                // Together with the gaps of 16 that is 300 again.
                for (std::size_t i : group) {
                    if (spacer[i]) {
                        propose(i, std::max(0.0, groupRemaining / double(spacersLeft)));
                        --spacersLeft;
                    } else {
                        propose(i, std::max(0.0, (groupRemaining - spacerMinimum) / double(othersLeft)));
                        --othersLeft;
                    }
                    // Subtracts the child's answer, not its offer, since a child may take less or
                    // more than it was offered. remaining carries the result over to the next
                    // priority level.
                    const double used = along(plan.sizes[i], axis);
                    groupRemaining -= used;
                    remaining -= used;
                }
            }
        }
        // The stack is as long as its children turned out to be, which can be longer or shorter
        // than the offer.
        double main = gaps;
        for (const Size& s : plan.sizes) main += along(s, axis);
        double cross = 0;
        const bool baseline = axis == Axis::horizontal && (spec.alignment.vertical == VAlign::firstTextBaseline ||
                                                           spec.alignment.vertical == VAlign::lastTextBaseline);
        // The cross size is the largest part above the baseline plus the largest part below,
        // possibly more than the tallest child. A child 20 high with its baseline at 5 and one 40
        // high with its baseline at 30 give 30 + 15 = 45.
        if (baseline) {
            const bool first = spec.alignment.vertical == VAlign::firstTextBaseline;
            plan.baselines.resize(n);
            double above = 0, below = 0;
            for (std::size_t i = 0; i < n; ++i) {
                plan.baselines[i] = baselineOf(kids[i], plan.proposals[i], plan.sizes[i], first);
                above = std::max(above, plan.baselines[i]);
                below = std::max(below, plan.sizes[i].height - plan.baselines[i]);
            }
            cross = above + below;
        } else {
            for (const Size& s : plan.sizes) cross = std::max(cross, across(s, axis));
        }
        plan.size = makeSize(axis, main, cross);
        return plan;
    }

    // Child frames of a stack laid out in `frame`.
    std::vector<Rect> stackFrames(const StackSpec& spec, const StackPlan& plan, const Rect& frame) const {
        std::vector<Rect> frames(plan.sizes.size());
        double cursor = spec.axis == Axis::horizontal ? frame.x : frame.y;
        double maxBaseline = 0;
        for (double b : plan.baselines) maxBaseline = std::max(maxBaseline, b);
        for (std::size_t i = 0; i < plan.sizes.size(); ++i) {
            const Size s = plan.sizes[i];
            if (spec.axis == Axis::horizontal) {
                double y;
                // Pushes each child down until its baseline meets the deepest one. For baselines
                // at 5 and 30, the first child starts 25 below the top and the second at the top.
                if (!plan.baselines.empty()) y = frame.y + maxBaseline - plan.baselines[i];
                else y = frame.y + (frame.height - s.height) * factor(spec.alignment.vertical);
                frames[i] = {cursor, y, s.width, s.height};
                cursor += s.width + spec.spacing;
            } else {
                frames[i] = {frame.x + (frame.width - s.width) * factor(spec.alignment.horizontal), cursor, s.width,
                             s.height};
                cursor += s.height + spec.spacing;
            }
        }
        return frames;
    }

    // Distance from the element's top to its first or last text baseline. The size passed in must
    // be the answer to the passed proposal, because the search repeats the layout on the way down
    // to the text. Elements without a baseline return their height, so their bottom edge sits on
    // the line.
    double baselineOf(Element* e, Proposal p, Size s, bool first) {
        switch (e->kind) {
        case NodeKind::text: {
            const TextMeasurement m = measureText(e, p);
            return first ? m.firstBaseline : m.lastBaseline;
        }
        case NodeKind::textField:
        case NodeKind::symbol:
            return symbolLine(e).firstBaseline;
        case NodeKind::padding: {
            const auto& n = as<PaddingNode>(e);
            const Proposal cp = paddedProposal(p, n.insets);
            // The size passed in includes the insets, so the child has to be asked for its own
            // size before going further down.
            return n.insets.top + baselineOf(e->children[0], cp, size(e->children[0], cp), first);
        }
        case NodeKind::frame:
        case NodeKind::flexFrame: {
            Proposal cp;
            Alignment a;
            childProposalForFrame(e, p, cp, a);
            const Size cs = size(e->children[0], cp);
            const Rect r = aligned({0, 0, s.width, s.height}, cs, a);
            return r.y + baselineOf(e->children[0], cp, cs, first);
        }
        case NodeKind::stack:
        case NodeKind::adaptiveStack:
        case NodeKind::group: {
            StackSpec spec;
            // A depth stack or an empty container leaves the switch here and uses its bottom edge
            // as the baseline.
            if (!stackSpec(e, spec) || e->children.empty()) break;
            const StackPlan plan = planStack(e, spec, p);
            const auto frames = stackFrames(spec, plan, {0, 0, s.width, s.height});
            if (spec.axis == Axis::vertical) {
                const std::size_t i = first ? 0 : frames.size() - 1;
                return frames[i].y + baselineOf(e->children[i], plan.proposals[i], plan.sizes[i], first);
            }
            // In a row, the first baseline is the highest one among the children and the last
            // baseline is the lowest one.
            double best = first ? infinity : -infinity;
            for (std::size_t i = 0; i < frames.size(); ++i) {
                const double b = frames[i].y + baselineOf(e->children[i], plan.proposals[i], plan.sizes[i], first);
                best = first ? std::min(best, b) : std::max(best, b);
            }
            return best;
        }
        case NodeKind::secondary:
            // Only the primary child counts; the second one is laid over or under it without
            // affecting layout.
            return baselineOf(e->children[0], p, s, first);
        default:
            if (e->children.size() == 1 && isPassThrough(e->kind)) return baselineOf(e->children[0], p, s, first);
            break;
        }
        return s.height;
    }

    // Single-child nodes whose size and baselines are their child's.
    static bool isPassThrough(NodeKind k) {
        if (isTransparent(k)) return true;
        switch (k) {
        case NodeKind::hitTesting:
        case NodeKind::contentShape:
        case NodeKind::tapGesture:
        case NodeKind::layoutPriority:
        case NodeKind::scrollReader:
        case NodeKind::button:
        case NodeKind::link:
        case NodeKind::picker:
        case NodeKind::menu:
        case NodeKind::disclosure:
        case NodeKind::navigationLink:
        case NodeKind::clip:
        case NodeKind::opacity:
        case NodeKind::offset:
            return true;
        default:
            return false;
        }
    }

    // Insets larger than the offer leave zero, not a negative length. An unset length stays unset,
    // so the child can still choose its ideal size.
    static Proposal paddedProposal(Proposal p, const EdgeInsets& i) {
        return {p.width ? std::optional(std::max(0.0, *p.width - i.horizontal())) : std::nullopt,
                p.height ? std::optional(std::max(0.0, *p.height - i.vertical())) : std::nullopt};
    }

    // The ideal length only stands in for a missing offer. With no offer, an ideal of 200 and a
    // maximum of 150 the child is offered 150. With neither offer nor ideal the result stays unset
    // and the limits aren't applied. The maximum is applied last and wins over a larger minimum.
    static std::optional<double> clampProposal(std::optional<double> p, std::optional<double> minimum,
                                               std::optional<double> ideal, std::optional<double> maximum) {
        if (!p && ideal) p = ideal;
        if (p) {
            if (minimum && *minimum > *p) p = minimum;
            if (maximum && *maximum < *p) p = maximum;
        }
        return p;
    }

    // Turns the child's length r into the frame's, where q is the offer already clamped. A maximum
    // makes the frame grow towards the offer: with an infinite maximum, an offer of 300 and a
    // child of 80, the frame is 300. A minimum alone lets it shrink to the offer but not below the
    // minimum: with a minimum of 100 the same child gives 100. Without limits the frame follows
    // the child.
    static double flexResult(std::optional<double> q, double r, std::optional<double> minimum,
                             std::optional<double> maximum) {
        if (!minimum && !maximum) return r;
        const double offer = q.value_or(r);
        if (minimum) r = std::max(*minimum, std::min(r, offer));
        if (maximum) r = std::min(*maximum, std::max(r, offer));
        return r;
    }

    // Shared by sizing, placement and the baseline search so that all three offer the child the
    // same lengths. Expects a frame or flexFrame element; any other kind would be cast wrongly.
    void childProposalForFrame(const Element* e, Proposal p, Proposal& child, Alignment& alignment) const {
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

    // Turns the offer into a box of the wanted ratio. For 300 by 100 and a ratio of 1.5, fitting
    // gives 150 by 100 and filling gives 300 by 200. Without a ratio of its own the node takes
    // that of the child's ideal size.
    Proposal aspectProposal(Element* e, Proposal p) {
        const auto& n = as<AspectRatioNode>(e);
        if (!p.width && !p.height) return p;
        double ratio = 1;
        if (n.ratio) ratio = *n.ratio;
        else {
            const Size ideal = size(e->children[0], Proposal::unspecified());
            ratio = ideal.height > 0 ? ideal.width / ideal.height : 1;
        }
        if (ratio <= 0) ratio = 1;
        // A missing side counts as unlimited, so the other side decides. If both sides are
        // unlimited there is no finite box, and the proposal is passed on as it came.
        const double W = p.width.value_or(infinity), H = p.height.value_or(infinity);
        double w;
        if (n.mode == ContentMode::fill && std::isfinite(W) && std::isfinite(H)) w = std::max(W, H * ratio);
        else w = std::min(W, H * ratio);
        if (!std::isfinite(w)) return p;
        return {w, w / ratio};
    }

    // Index of the first child that fits, or the last child if none does, so children should be
    // ordered from most to least preferred. Returns -1 only when there are no children.
    int chooseFit(Element* e, Proposal p) {
        const auto& n = as<ViewThatFitsNode>(e);
        if (e->children.empty()) return -1;
        if (!n.horizontal && !n.vertical) return 0;
        for (std::size_t i = 0; i < e->children.size(); ++i) {
            // The tested axis is left open so that the child reports the length it would like.
            // Offering the real length could make a text wrap and appear to fit.
            const Proposal probe{n.horizontal ? std::nullopt : p.width, n.vertical ? std::nullopt : p.height};
            const Size ideal = size(e->children[i], probe);
            const bool fitsW = !n.horizontal || !p.width || ideal.width <= *p.width + kEpsilon;
            const bool fitsH = !n.vertical || !p.height || ideal.height <= *p.height + kEpsilon;
            if (fitsW && fitsH) return int(i);
        }
        return int(e->children.size()) - 1;
    }

    struct GridPlan {
        std::vector<double> columnX, columnWidth;
        std::vector<double> rowY, rowHeight;
        double width = 0, height = 0;
    };

    // Fixes the column widths first, then derives row heights by offering each child its column's
    // width. Called for both sizing and placement. A grid without column descriptions gets a
    // single default column.
    GridPlan planGrid(Element* e, Proposal p) {
        const auto& n = as<GridNode>(e);
        GridPlan g;
        const std::size_t columns = std::max<std::size_t>(1, n.columns.size());
        std::vector<GridItem> items = n.columns;
        if (items.empty()) items.push_back({});
        double gaps = 0;
        for (std::size_t c = 1; c < columns; ++c) gaps += items[c - 1].spacing.value_or(kDefaultSpacing);
        double width;
        if (finite(p.width)) width = *p.width;
        else {
            width = gaps;
            // Without a width to fill, each column takes its maximum, or its minimum if the
            // maximum is infinite.
            for (const auto& i : items) width += std::isfinite(i.maximum) ? i.maximum : i.minimum;
        }
        // Flexible columns share the width equally, each within its limits.
        double available = std::max(0.0, width - gaps);
        std::vector<double> widths(columns, 0);
        std::vector<bool> fixed(columns, false);
        std::size_t open = columns;
        // Columns whose limits reject the equal share are fixed, and the rest is divided again.
        // For a width of 320, gaps of 8 and three columns with one capped at 50, the share is 304
        // / 3; the capped column takes 50 and the others get 254 / 2 = 127. Each pass fixes a
        // column or ends the loop, so as many passes as columns are enough.
        for (int pass = 0; pass < int(columns) && open > 0; ++pass) {
            const double share = available / double(open);
            bool changed = false;
            for (std::size_t c = 0; c < columns; ++c) {
                if (fixed[c]) continue;
                // std::clamp requires the lower bound not to exceed the upper one, hence the inner
                // maximum when a column's limits are reversed.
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
            // The gap after a column belongs to that column, and the last column's spacing isn't
            // used.
            x += widths[c] + (c + 1 < columns ? items[c].spacing.value_or(kDefaultSpacing) : 0);
        }
        g.width = x;
        const double rowGap = n.spacing.value_or(kDefaultSpacing);
        double y = 0;
        for (std::size_t start = 0; start < e->children.size(); start += columns) {
            double h = 0;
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

    // The size an element chooses for a proposal. It must depend only on the element, the proposal
    // and the tree's own settings, never on ctx, because sizeThatFits stores the answer and calls
    // this with an empty context.
    Size computeSize(Element* e, Proposal p) {
        switch (e->kind) {
        case NodeKind::empty:
            return {};
        case NodeKind::text:
            return measureText(e, p).size;
        case NodeKind::image: {
            const auto& n = as<ImageNode>(e);
            if (!n.resizable) return n.naturalSize;
            // Each axis follows the offer by itself, so a resizable image is stretched unless an
            // aspectRatio node around it gives it a box of the right shape.
            return {p.width.value_or(n.naturalSize.width), p.height.value_or(n.naturalSize.height)};
        }
        case NodeKind::symbol:
            return symbolSize(e);
        case NodeKind::shape:
            return {p.width.value_or(10), p.height.value_or(10)};
        case NodeKind::spacer: {
            const double minimum = as<SpacerNode>(e).minLength.value_or(kDefaultSpacing);
            StackSpec spec;
            // In a stack a spacer has length only along the stack's axis, with zero across, so it
            // never makes a row taller or a column wider. Outside a line stack it takes up both
            // axes.
            if (const Element* parent = layoutParent(e); parent && stackSpec(parent, spec)) {
                const std::optional<double> offer = p.along(spec.axis);
                return makeSize(spec.axis, offer ? std::max(*offer, minimum) : minimum, 0);
            }
            return {std::max(p.width.value_or(0), minimum), std::max(p.height.value_or(0), minimum)};
        }
        case NodeKind::stack:
        case NodeKind::adaptiveStack:
        case NodeKind::group: {
            StackSpec spec;
            if (stackSpec(e, spec)) {
                Size s = planStack(e, spec, p).size;
                // A lazy stack takes the whole offered width, not only its widest row's.
                if (e->kind == NodeKind::stack && as<StackNode>(e).lazy && finite(p.width)) s.width = std::max(s.width, *p.width);
                return s;
            }
            // Each child is offered the whole proposal, and the stack becomes as large as the
            // widest and the tallest of them.
            Size s;  // depth stack
            for (Element* c : e->children) {
                const Size cs = size(c, p);
                s = {std::max(s.width, cs.width), std::max(s.height, cs.height)};
            }
            return s;
        }
        case NodeKind::grid: {
            const GridPlan g = planGrid(e, p);
            return {g.width, g.height};
        }
        case NodeKind::viewThatFits: {
            const int i = chooseFit(e, p);
            return i < 0 ? Size{} : size(e->children[i], p);
        }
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
            // With both sides fixed the child can't influence the answer, so it isn't measured
            // here.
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
            return {flexResult(cp.width, s.width, n.minWidth, n.maxWidth),
                    flexResult(cp.height, s.height, n.minHeight, n.maxHeight)};
        }
        case NodeKind::fixedSize: {
            const auto& n = as<FixedSizeNode>(e);
            return size(e->children[0], {n.horizontal ? std::nullopt : p.width, n.vertical ? std::nullopt : p.height});
        }
        case NodeKind::aspectRatio:
            return size(e->children[0], aspectProposal(e, p));
        case NodeKind::secondary:
        case NodeKind::ignoresSafeArea:
            return size(e->children[0], p);
        case NodeKind::safeAreaInset: {
            const auto& n = as<SafeAreaInsetNode>(e);
            const Size bar = size(e->children[1], {p.width, std::nullopt});
            const Proposal cp{p.width, p.height ? std::optional(std::max(0.0, *p.height - bar.height - n.spacing))
                                                : std::nullopt};
            const Size content = size(e->children[0], cp);
            return {content.width, content.height + bar.height + n.spacing};
        }
        case NodeKind::textField:
            return textFieldSize(e, p);
        case NodeKind::toggle: {
            // The label gets what the switch and gap leave: of 300 it is offered 300 - 51 - 8 =
            // 241. With a width offered, the toggle fills it whatever the label takes.
            const Proposal lp{p.width ? std::optional(std::max(0.0, *p.width - kToggleWidth - kDefaultSpacing)) : std::nullopt,
                              p.height};
            const Size label = size(e->children[0], lp);
            const double w = p.width ? *p.width : label.width + kDefaultSpacing + kToggleWidth;
            return {w, std::max(label.height, kToggleHeight)};
        }
        case NodeKind::slider:
            return {p.width.value_or(100), 28};
        case NodeKind::progress:
            if (!as<ProgressNode>(e).value) return {20, 20};
            return {p.width.value_or(100), 4};
        case NodeKind::scrollView: {
            const auto& n = as<ScrollViewNode>(e);
            const Axis axis = n.axis;
            // The content may be as long as it likes along the scroll axis but is bound to the
            // offer across it. The scroll view itself takes the offered length, and only falls
            // back to the content's length when none is offered.
            const Size content = size(e->children[0], makeProposal(axis, std::nullopt, p.along(other(axis))));
            const std::optional<double> main = p.along(axis);
            return makeSize(axis, main ? *main : along(content, axis), across(content, axis));
        }
        case NodeKind::tabView:
        case NodeKind::navigationStack:
            // These containers fill what they are given. The window size replaces a missing or
            // infinite offer, so their frames stay finite.
            return {p.width && std::isfinite(*p.width) ? *p.width : impl.window.width,
                    p.height && std::isfinite(*p.height) ? *p.height : impl.window.height};
        default:
            if (!e->children.empty()) return size(e->children[0], p);
            return {};
        }
    }

    // A container's frame grown to the unsafe edges it touches: how far backgrounds inside it may reach.
    Rect reachingUnsafeEdges(const Rect& frame) const {
        const auto near = [](double a, double b) { return std::abs(a - b) < 0.5; };
        const double top = near(frame.minY(), ctx.safe.minY()) ? std::min(frame.minY(), ctx.full.minY()) : frame.minY();
        const double left = near(frame.minX(), ctx.safe.minX()) ? std::min(frame.minX(), ctx.full.minX()) : frame.minX();
        const double bottom = near(frame.maxY(), ctx.safe.maxY()) ? std::max(frame.maxY(), ctx.full.maxY()) : frame.maxY();
        const double right = near(frame.maxX(), ctx.safe.maxX()) ? std::max(frame.maxX(), ctx.full.maxX()) : frame.maxX();
        return {left, top, right - left, bottom - top};
    }

    // Records the context as it was on entry. A clip or opacity element therefore carries the
    // outer clip and opacity, and its own effect starts with its children.
    void setPlaced(Element* e, const Rect& frame) {
        e->frame = frame;
        e->placed = true;
        e->clip = ctx.clip;
        e->opacity = ctx.opacity;
    }

    // Gives the element its final frame and passes frames on to its children. Children that aren't
    // chosen, such as unselected tabs, aren't visited and keep placed false from unplace.
    void place(Element* e, Rect frame, Proposal p) {
        setPlaced(e, frame);
        switch (e->kind) {
        case NodeKind::text:
            e->text = measureText(e, p);
            break;
        case NodeKind::stack:
        case NodeKind::adaptiveStack:
        case NodeKind::group: {
            StackSpec spec;
            if (stackSpec(e, spec)) {
                // Planning again with the same proposal gives the sizes the frame was built from,
                // mostly straight from the cache.
                const StackPlan plan = planStack(e, spec, p);
                const auto frames = stackFrames(spec, plan, frame);
                for (std::size_t i = 0; i < frames.size(); ++i) place(e->children[i], frames[i], plan.proposals[i]);
            } else {
                const Alignment a = as<StackNode>(e).alignment;
                for (Element* c : e->children) place(c, aligned(frame, size(c, p), a), p);
            }
            break;
        }
        case NodeKind::grid: {
            const GridPlan g = planGrid(e, p);
            const auto& n = as<GridNode>(e);
            const std::size_t columns = g.columnX.size();
            for (std::size_t i = 0; i < e->children.size(); ++i) {
                // Children fill the grid row by row: with 3 columns, child 7 lands in row 2,
                // column 1, counting from zero.
                const std::size_t r = i / columns, c = i % columns;
                const Proposal cp{g.columnWidth[c], std::nullopt};
                const Size s = size(e->children[i], cp);
                const Rect cell{frame.x + g.columnX[c], frame.y + g.rowY[r], g.columnWidth[c], g.rowHeight[r]};
                place(e->children[i], aligned(cell, s, {n.alignment, VAlign::center}), cp);
            }
            break;
        }
        case NodeKind::viewThatFits: {
            const int chosen = chooseFit(e, p);
            e->selected = chosen;
            if (chosen >= 0) place(e->children[chosen], frame, p);
            break;
        }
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
            // The second child is offered exactly the size the primary one got, and aligned to it.
            // It may overflow that frame but can't enlarge it.
            const Proposal sp = Proposal::of(frame.size());
            place(e->children[1], aligned(frame, size(e->children[1], sp), n.alignment), sp);
            break;
        }
        case NodeKind::clip: {
            const Context saved = ctx;
            // Nested clips narrow each other, so a child is never visible beyond an outer clip.
            ctx.clip = ctx.clip ? ctx.clip->intersected(frame) : frame;
            place(e->children[0], frame, p);
            ctx = saved;
            break;
        }
        case NodeKind::opacity: {
            const Context saved = ctx;
            ctx.opacity *= as<OpacityNode>(e).opacity;
            place(e->children[0], frame, p);
            ctx = saved;
            break;
        }
        case NodeKind::offset: {
            const auto& n = as<OffsetNode>(e);
            // Only the child moves. The element's own frame stays where layout put it, so
            // neighbours don't notice the offset.
            place(e->children[0], frame.translated(n.dx, n.dy), p);
            break;
        }
        case NodeKind::ignoresSafeArea: {
            const Edges edges = as<IgnoresSafeAreaNode>(e).edges;
            Rect r = frame;
            const auto near = [](double a, double b) { return std::abs(a - b) < 0.5; };
            // Only requested edges that touch the safe area grow. Take a frame from 50 to 770, the
            // same safe area and a full area from 0 to 800: the top step gives y 0 and height 770,
            // which leaves the bottom edge at 770, so the bottom step still recognises it and
            // makes the height 800.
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
            // Overwrites the frame stored by setPlaced, so the element itself also reports the
            // grown area.
            e->frame = r;
            // If nothing grew, the original proposal is kept, since replacing unset lengths by the
            // frame's could change the child's layout.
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
            // With the bar on top the content is set against the bottom edge; otherwise it starts
            // at the top.
            const Rect contentRect{frame.x, top ? frame.maxY() - content.height : frame.y, content.width, content.height};
            const double barX = frame.x + (frame.width - bar.width) * factor(n.alignment);
            const Rect barRect{barX, top ? frame.y : frame.maxY() - bar.height, bar.width, bar.height};
            const Context saved = ctx;
            // The content sees the area beside the bar as safe while the full area stays the same,
            // so content that ignores the safe area can extend behind the bar.
            ctx.safe = contentRect;
            place(e->children[0], contentRect, cp);
            ctx = saved;
            place(e->children[1], barRect, {frame.width, std::nullopt});
            break;
        }
        case NodeKind::toggle: {
            const Proposal lp{std::optional(std::max(0.0, frame.width - kToggleWidth - kDefaultSpacing)), p.height};
            const Size label = size(e->children[0], lp);
            place(e->children[0], {frame.x, frame.y + (frame.height - label.height) / 2, label.width, label.height}, lp);
            break;
        }
        case NodeKind::scrollView:
            placeScrollView(e, frame, p);
            break;
        case NodeKind::tabView: {
            Element* bar = e->bar;
            const Size barSize = size(bar, {frame.width, std::nullopt});
            // The bottom inset is added only if the tab view reaches the window's bottom edge.
            // With an inset of 34 and a bar of 49, the bar then takes up 83 at the bottom of the
            // frame, but its own frame is just the upper 49, clear of the inset.
            const double barHeight = barSize.height + impl.safeArea.bottom * (frame.maxY() >= impl.window.height - 0.5);
            const Rect content{frame.x, frame.y, frame.width, frame.height - barHeight};
            const Context saved = ctx;
            ctx.safe = content;
            ctx.full = reachingUnsafeEdges(frame);
            // Only the selected tab is laid out. An index out of range leaves the content area
            // empty, and the bar is still placed.
            if (e->selected >= 0 && std::size_t(e->selected) < e->children.size())
                place(e->children[e->selected], content, Proposal::of(content.size()));
            ctx = saved;
            ctx.safe = {frame.x, frame.maxY() - barHeight, frame.width, barSize.height};
            place(bar, {frame.x, frame.maxY() - barHeight, frame.width, barSize.height}, {frame.width, std::nullopt});
            ctx = saved;
            break;
        }
        case NodeKind::navigationStack: {
            const double barHeight = e->bar ? navigationBarHeight : 0;
            const Rect content{frame.x, frame.y + barHeight, frame.width, frame.height - barHeight};
            const Context saved = ctx;
            // Computed before ctx changes, because it compares the frame with the surrounding safe
            // area.
            const Rect reach = reachingUnsafeEdges(frame);
            ctx.full = reach;
            ctx.safe = content;
            Element* top = e->children[e->selected];
            place(top, content, Proposal::of(content.size()));
            ctx = saved;
            if (e->bar) {
                const Rect bar{frame.x, frame.y, frame.width, barHeight};
                ctx.safe = bar;
                // The bar may extend outwards to the unsafe top and sides, but not down over the
                // content.
                ctx.full = {reach.x, reach.y, reach.width, bar.maxY() - reach.y};
                place(e->bar, bar, {frame.width, barHeight});
                ctx = saved;
            }
            break;
        }
        default:
            for (Element* c : e->children) place(c, frame, p);
            break;
        }
    }

    // Besides placing the content, stores the content size and viewport in the element's state,
    // where applyScrollRequests reads them. Whatever needs them must run after placement.
    void placeScrollView(Element* e, const Rect& frame, Proposal p) {
        const auto& n = as<ScrollViewNode>(e);
        ElementState& s = *e->state;
        const Axis axis = n.axis;
        const Proposal cp = makeProposal(axis, std::nullopt, p.along(other(axis)));
        const Size content = size(e->children[0], cp);
        s.contentSize = content;
        s.viewport = frame;
        // Content of 1000 in a view of 400 can scroll by 600 at most. An old offset of 700 is
        // pulled back to 600 when the content has shrunk, and content shorter than the view can't
        // scroll at all.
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
        // Both areas become the viewport, so nothing inside grows past the scroll view towards the
        // window's edges.
        ctx.safe = frame;
        ctx.full = frame;
        place(e->children[0], {frame.x - s.offset.x, frame.y - s.offset.y, content.width, content.height}, cp);
        ctx = saved;
    }
};

// Returns a subtree to its state before layout. Size and text caches are keyed by proposal only,
// so they must be emptied whenever content, environment or window may have changed. Bars aren't
// among the children and need their own visit.
void unplace(Element* e) {
    e->placed = false;
    e->hasLastText = false;
    e->visible = false;
    e->clip.reset();
    e->cacheCount = 0;
    e->cacheNext = 0;
    for (Element* c : e->children) unplace(c);
    if (e->bar) unplace(e->bar);
}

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

// Searches depth first including the element itself, so the first match in tree order wins if a
// key occurs twice. Nested scroll views are searched too, and a match may be unplaced, which
// callers have to check.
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

// Skips scroll views that weren't placed in this pass, since their viewport and content size would
// be out of date, but still looks at their children.
void collectScrollViews(Element* e, std::vector<Element*>& out) {
    if (e->kind == NodeKind::scrollView && e->placed) out.push_back(e);
    for (Element* c : e->children) collectScrollViews(c, out);
}

}  // namespace

// Answers from the element's four most recently computed proposals before calculating. A stack
// alone asks a child about zero, infinity and its real share, so a single slot would keep being
// overwritten.
Size ViewTree::Impl::sizeThatFits(Element* e, Proposal p) {
    for (int i = 0; i < e->cacheCount; ++i)
        if (e->cache[i].proposal == p) return e->cache[i].size;
    Engine engine{*this, {}};
    const Size s = engine.computeSize(e, p);
    e->cache[e->cacheNext] = {p, s};
    // The slots are used in turn, so once all four are full the oldest entry is replaced.
    e->cacheNext = (e->cacheNext + 1) % 4;
    e->cacheCount = std::min(e->cacheCount + 1, 4);
    return s;
}

// Places one subtree on its own. With the frame as both safe and full area, content that ignores
// the safe area has nothing to grow into.
void ViewTree::Impl::place(Element* e, Rect frame, Proposal p) {
    Engine engine{*this, {}};
    engine.ctx.safe = frame;
    engine.ctx.full = frame;
    engine.place(e, frame, p);
}

// Placement has to come first: scroll requests are worked out from the frames, viewports and
// content sizes it stores.
void ViewTree::Impl::layout() {
    placeLayers();
    applyScrollRequests();
}

void ViewTree::Impl::placeLayers() {
    // Fresh elements are expected to arrive with empty caches and nothing placed, so the cleanup
    // is skipped once. The flag is cleared at the same time, so a second pass over the same
    // elements does clean up.
    if (!std::exchange(elementsFresh, false))
        for (const Layer& l : layers) unplace(l.root);
    const Rect windowRect{0, 0, window.width, window.height};
    const Rect safe{safeArea.leading, safeArea.top, window.width - safeArea.horizontal(), window.height - safeArea.vertical()};
    for (const Layer& l : layers) {
        // Each layer starts with a new context, so clips and opacity don't carry over between
        // layers.
        Engine engine{*this, {}};
        engine.ctx.full = windowRect;
        engine.ctx.safe = safe;
        switch (l.kind) {
        case LayerKind::window: {
            // The root keeps its own size, centred in the window like any other view in a frame.
            const Proposal p = Proposal::of(safe.size());
            engine.place(l.root, aligned(safe, sizeThatFits(l.root, p), {}), p);
            break;
        }
        case LayerKind::sheet: {
            const Rect r{0, kSheetTopGap, window.width, window.height - kSheetTopGap};
            // The lower inset stays out of the safe area but within the full one. In a window 800
            // high with an inset of 34, the sheet spans 10 to 800 and its content 10 to 766.
            engine.ctx.safe = {r.x, r.y, r.width, r.height - safeArea.bottom};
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
            const Proposal p{window.width - 16, std::nullopt};
            const Size s = sizeThatFits(l.root, p);
            // Sits 8 above the bottom inset and grows upwards with its content.
            engine.place(l.root, {8, window.height - safeArea.bottom - 8 - s.height, s.width, s.height}, p);
            break;
        }
        }
    }
}

// Works in three steps that depend on each other: carry out explicit requests, follow bound
// positions changed from outside, then report which keyed child ended up on top. Frames are
// refreshed between the steps if something moved.
void ViewTree::Impl::applyScrollRequests() {
    bool moved = false;
    // Empties the queue before handling it. A request whose reader, target or scroll view can't be
    // found is dropped, not kept for a later pass.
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
        // Brings the same relative point of target and viewport together. With an anchor of 0.5, a
        // target at 500 of height 40 and a viewport at 100 of height 400, the move is 520 - 300 =
        // 220. Frames already include the current offset, so this is a change to add to it.
        if (r.anchor) dy = (t.y + r.anchor->y * t.height) - (v.y + r.anchor->y * v.height);
        else if (t.y < v.y) dy = t.y - v.y;
        else if (t.maxY() > v.maxY()) dy = std::min(t.maxY() - v.maxY(), t.y - v.y);
        const double maxOffset = std::max(0.0, s.contentSize.height - v.height);
        s.offset.y = std::clamp(s.offset.y + dy, 0.0, maxOffset);
        moved = true;
    }

    // Frames must show the scrolls just made before a bound position is measured against them.
    if (moved) {
        placeLayers();
        moved = false;
    }

    // Scroll views bound to a position: follow a new value from outside, then report the top keyed child.
    std::vector<Element*> scrollers;
    if (hasScrollPositions)
        for (const Layer& l : layers) collectScrollViews(l.root, scrollers);
    for (Element* e : scrollers) {
        const auto& n = static_cast<const ScrollViewNode&>(*e->node);
        if (!n.position) continue;
        ElementState& s = *e->state;
        const std::optional<QString> wanted = n.position->get();
        // A bound value counts as a request only after a first report has been made, and only if
        // it differs from that report. Otherwise the view's own reports would come back as
        // commands to scroll.
        if (s.positionSeen && wanted != s.reportedPosition && wanted) {
            if (Element* target = findKeyed(e, *wanted); target && target->placed) {
                const double maxOffset = std::max(0.0, s.contentSize.height - s.viewport.height);
                s.offset.y = std::clamp(s.offset.y + target->frame.y - s.viewport.y, 0.0, maxOffset);
                // Marks the value as handled, so the next pass doesn't scroll to it again.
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
        // Also corrects the binding when a followed position couldn't be reached in full, for
        // example near the end of the content, where the offset was clamped and another child is
        // on top.
        if (top != s.reportedPosition || top != n.position->get()) {
            s.reportedPosition = top;
            // The binding is written later, not during layout, and the lambda holds its own copies
            // of binding and key. It should run before the next layout: until then the binding
            // still returns the old value, which would differ from reportedPosition and be taken
            // for a new request.
            if (top != n.position->get()) deferred.push_back([b = *n.position, top] { b.set(top); });
        }
    }
}

}  // namespace ui
