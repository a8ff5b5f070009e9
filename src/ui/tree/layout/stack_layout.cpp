// Stacks and groups share the offered length along their axis by priority and flexibility; spacers
// take what is left.

#include <algorithm>
#include <functional>

#include "ui/tree/layout/layout_engine.h"

namespace ui::layout {

bool stackArrangement(const Element* e, StackArrangement& arrangement) {
    if (e->kind == NodeKind::stack || e->kind == NodeKind::adaptiveStack) {
        const auto& n = as<StackNode>(e);
        if (n.axis == StackAxis::depth) return false;
        arrangement = {n.axis == StackAxis::horizontal ? Axis::horizontal : Axis::vertical, n.alignment,
                n.spacing.value_or(kDefaultSpacing), n.centresMiddle, n.equalLengths};
        return true;
    }
    if (e->kind == NodeKind::group) {
        arrangement = {Axis::vertical, {}, kDefaultSpacing};
        return true;
    }
    return false;
}

double priorityOf(const Element* e) {
    while (isTransparent(e->kind) && !e->children.empty()) e = e->children[0];
    return e->kind == NodeKind::layoutPriority ? as<LayoutPriorityNode>(e).priority : 0;
}

bool isSpacer(const Element* e) {
    while (isTransparent(e->kind) && !e->children.empty()) e = e->children[0];
    return e->kind == NodeKind::spacer;
}

const Element* layoutParent(const Element* e) {
    const Element* p = e->parent;
    while (p && isTransparent(p->kind)) p = p->parent;
    return p;
}

StackPlan LayoutEngine::planStack(Element* e, const StackArrangement& arrangement, Proposal p) {
    StackPlan plan;
    const auto& kids = e->children;
    const std::size_t n = kids.size();
    plan.proposals.resize(n);
    plan.sizes.resize(n);
    if (n == 0) return plan;
    const Axis axis = arrangement.axis;
    const std::optional<double> crossP = p.along(other(axis));
    const double gaps = arrangement.spacing * double(n - 1);
    const auto propose = [&](std::size_t i, std::optional<double> main) {
        plan.proposals[i] = makeProposal(axis, main, crossP);
        plan.sizes[i] = size(kids[i], plan.proposals[i]);
    };
    const std::optional<double> mainP = p.along(axis);
    const bool centred = arrangement.centresMiddle && n == 3 && mainP && std::isfinite(*mainP);
    if (arrangement.equalLengths) {
        // An equal share of a real offer; without one, the longest ideal length for every child.
        std::optional<double> share;
        if (mainP && std::isfinite(*mainP)) {
            share = std::max(0.0, (*mainP - gaps) / double(n));
        } else {
            double longest = 0;
            for (std::size_t i = 0; i < n; ++i)
                longest = std::max(longest, along(size(kids[i], makeProposal(axis, mainP, crossP)), axis));
            share = longest;
        }
        for (std::size_t i = 0; i < n; ++i) propose(i, share);
    } else if (centred) {
        // The ends at their ideal lengths; the middle gets what lies between them.
        propose(0, std::nullopt);
        propose(2, std::nullopt);
        const double ends = along(plan.sizes[0], axis) + along(plan.sizes[2], axis);
        propose(1, std::max(0.0, *mainP - ends - gaps));
    } else if (!mainP || !std::isfinite(*mainP)) {
        for (std::size_t i = 0; i < n; ++i) propose(i, mainP);
    } else {
        std::vector<double> minimum(n), flexibility(n), priority(n);
        for (std::size_t i = 0; i < n; ++i) {
            minimum[i] = along(size(kids[i], makeProposal(axis, 0.0, crossP)), axis);
            const double maximum = along(size(kids[i], makeProposal(axis, infinity, crossP)), axis);
            flexibility[i] = maximum - minimum[i];
            priority[i] = priorityOf(kids[i]);
        }
        std::vector<double> priorities(priority);
        std::sort(priorities.begin(), priorities.end(), std::greater<>());
        priorities.erase(std::unique(priorities.begin(), priorities.end()), priorities.end());
        double remaining = *mainP - gaps;
        for (double level : priorities) {
            std::vector<std::size_t> group;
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
            std::stable_sort(group.begin(), group.end(), [&](std::size_t a, std::size_t b) {
                if (spacer[a] != spacer[b]) return spacer[a] < spacer[b];
                return flexibility[a] < flexibility[b];
            });
            double groupRemaining = remaining - lowerMinimum;
            std::size_t othersLeft = group.size() - spacersLeft;
            for (std::size_t i : group) {
                if (spacer[i]) {
                    propose(i, std::max(0.0, groupRemaining / double(spacersLeft)));
                    --spacersLeft;
                } else {
                    propose(i, std::max(0.0, (groupRemaining - spacerMinimum) / double(othersLeft)));
                    --othersLeft;
                }
                const double used = along(plan.sizes[i], axis);
                groupRemaining -= used;
                remaining -= used;
            }
        }
    }
    double main = gaps;
    for (const Size& s : plan.sizes) main += along(s, axis);
    if (centred) main = std::max(main, *mainP);  // the whole row, so the middle can sit in its centre
    double cross = 0;
    const bool baseline = axis == Axis::horizontal && (arrangement.alignment.vertical == VAlign::firstTextBaseline ||
                                                       arrangement.alignment.vertical == VAlign::lastTextBaseline);
    if (baseline) {
        const bool first = arrangement.alignment.vertical == VAlign::firstTextBaseline;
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
std::vector<Rect> LayoutEngine::stackFrames(const StackArrangement& arrangement, const StackPlan& plan, const Rect& frame) const {
    std::vector<Rect> frames(plan.sizes.size());
    double cursor = arrangement.axis == Axis::horizontal ? frame.x : frame.y;
    double maxBaseline = 0;
    for (double b : plan.baselines) maxBaseline = std::max(maxBaseline, b);
    for (std::size_t i = 0; i < plan.sizes.size(); ++i) {
        const Size s = plan.sizes[i];
        if (arrangement.axis == Axis::horizontal) {
            double y;
            if (!plan.baselines.empty()) y = frame.y + maxBaseline - plan.baselines[i];
            else y = frame.y + (frame.height - s.height) * factor(arrangement.alignment.vertical);
            frames[i] = {cursor, y, s.width, s.height};
            cursor += s.width + arrangement.spacing;
        } else {
            frames[i] = {frame.x + (frame.width - s.width) * factor(arrangement.alignment.horizontal), cursor, s.width,
                         s.height};
            cursor += s.height + arrangement.spacing;
        }
    }
    if (arrangement.centresMiddle && frames.size() == 3) {
        // The ends at the row's ends; the middle in the row's centre, moved aside as far as the ends need.
        const bool horizontal = arrangement.axis == Axis::horizontal;
        const auto start = [&](Rect& r) -> double& { return horizontal ? r.x : r.y; };
        const auto length = [&](const Rect& r) { return horizontal ? r.width : r.height; };
        const double rowStart = horizontal ? frame.x : frame.y;
        const double rowLength = horizontal ? frame.width : frame.height;
        start(frames[0]) = rowStart;
        start(frames[2]) = rowStart + rowLength - length(frames[2]);
        const double low = rowStart + length(frames[0]) + arrangement.spacing;
        const double high = rowStart + rowLength - length(frames[2]) - arrangement.spacing - length(frames[1]);
        start(frames[1]) = std::max(low, std::min(rowStart + (rowLength - length(frames[1])) / 2, high));
    }
    return frames;
}

Size LayoutEngine::stackSize(Element* e, Proposal p) {
    if (e->state && e->state->lazy) return lazySize(e, p);
    StackArrangement arrangement;
    if (stackArrangement(e, arrangement)) {
        Size s = planStack(e, arrangement, p).size;
        // A lazy stack takes the whole offered width, not only its widest row's.
        if (e->kind == NodeKind::stack && as<StackNode>(e).lazy && finite(p.width)) s.width = std::max(s.width, *p.width);
        return s;
    }
    Size s;  // depth stack
    for (Element* c : e->children) {
        const Size cs = size(c, p);
        s = {std::max(s.width, cs.width), std::max(s.height, cs.height)};
    }
    return s;
}

void LayoutEngine::placeStack(Element* e, const Rect& frame, Proposal p) {
    if (e->state && e->state->lazy) return placeLazy(e, frame, p);
    StackArrangement arrangement;
    if (stackArrangement(e, arrangement)) {
        const StackPlan plan = planStack(e, arrangement, p);
        const auto frames = stackFrames(arrangement, plan, frame);
        const bool lazy = e->kind == NodeKind::stack && as<StackNode>(e).lazy;
        const Context saved = ctx;
        for (std::size_t i = 0; i < frames.size(); ++i) {
            // A lazy stack's rows are there for a person only while they are in (or touch) the viewport.
            if (lazy)
                ctx.visible = saved.visible && (!ctx.clip || frames[i].intersects(*ctx.clip) ||
                                                (frames[i].height == 0 && ctx.clip->contains(frames[i].origin())));
            place(e->children[i], frames[i], plan.proposals[i]);
        }
        ctx = saved;
    } else {
        const Alignment a = as<StackNode>(e).alignment;
        for (Element* c : e->children) place(c, aligned(frame, size(c, p), a), p);
    }
}

Size LayoutEngine::spacerSize(const Element* e, Proposal p) const {
    const double minimum = as<SpacerNode>(e).minLength.value_or(kDefaultSpacing);
    StackArrangement arrangement;
    if (const Element* parent = layoutParent(e); parent && stackArrangement(parent, arrangement)) {
        const std::optional<double> offer = p.along(arrangement.axis);
        return makeSize(arrangement.axis, offer ? std::max(*offer, minimum) : minimum, 0);
    }
    return {std::max(p.width.value_or(0), minimum), std::max(p.height.value_or(0), minimum)};
}

namespace {
// Sizes inside and around a lazy stack depend on rows it measured just now: forget those kept.
void dropCachedSizes(Element* e) {
    for (Element* p = e; p; p = p->parent) p->cacheCount = p->cacheNext = 0;
}
}  // namespace

Size LayoutEngine::lazySize(Element* e, Proposal p) {
    const LazyRows& lazy = *e->state->lazy;
    double width = finite(p.width) ? *p.width : 0;
    if (!finite(p.width))
        for (const Element* row : e->children) width = std::max(width, row->frame.width);
    return {width, lazy.totalHeight()};
}

void LayoutEngine::placeLazy(Element* e, const Rect& frame, Proposal p) {
    LazyRows& lazy = *e->state->lazy;
    std::vector<Element*>& placedRows = e->state->placedRows;
    const Alignment alignment = as<StackNode>(e).alignment;
    const Proposal rowProposal{p.width, std::nullopt};
    const double width = p.width.value_or(-1);
    if (width != lazy.measuredWidth) {
        // Heights measured at another width say nothing about this one.
        lazy.measuredWidth = width;
        for (LazyRows::Part& part : lazy.parts) {
            for (auto& [at, row] : part.rows) row.height = -1;
            std::erase_if(part.rows, [](const auto& entry) { return entry.second.bare(); });
        }
        lazy.resetSums();
    }
    const std::size_t count = lazy.rowCount();

    // The rows in and near the viewport (all of them outside any).
    double viewTop = 0, viewBottom = infinity, margin = 0;
    if (ctx.clip) {
        viewTop = ctx.clip->y - frame.y;
        viewBottom = ctx.clip->maxY() - frame.y;
        margin = std::max(100.0, ctx.clip->height / 2);
    }
    const std::size_t anchor = lazy.rowAt(viewTop);
    const double anchorTop = anchor < count ? lazy.top(anchor) : 0;
    Scope* owner = impl.ownerScope(e);
    bool measuredChanged = false;
    // Builds and measures the rows in range. Measuring moves the rows after (and the range with them): again
    // until the range holds still, building only the rows not done yet.
    std::size_t first = 0, end = 0;
    for (int round = 0; round < 4; ++round) {
        const std::size_t wantFirst = lazy.rowAt(viewTop - margin);
        bool changed = false;
        std::size_t i = wantFirst;
        for (; i < count && lazy.top(i) < viewBottom + margin; ++i) {
            if (round > 0 && i >= first && i < end) continue;
            Element* row = impl.ensureRow(e, i, owner);
            changed |= lazy.measure(i, size(row, rowProposal).height);
        }
        const bool same = round > 0 && wantFirst == first && i == end;
        first = round > 0 ? std::min(first, wantFirst) : wantFirst;
        end = round > 0 ? std::max(end, i) : i;
        measuredChanged |= changed;
        if (!changed || same) break;
    }
    // Everything between is built (a range that moved may have left a gap).
    for (std::size_t i = first; i < end; ++i)
        if (const LazyRows::Row* r = lazy.find(i); !r || !r->element || r->height < 0) {
            Element* row = impl.ensureRow(e, i, owner);
            measuredChanged |= lazy.measure(i, size(row, rowProposal).height);
        }
    if (measuredChanged) {
        if (anchor < count && ctx.anchorShift) *ctx.anchorShift += lazy.top(anchor) - anchorTop;
        if (ctx.contentResized) *ctx.contentResized = true;
        dropCachedSizes(e);
    }

    // Rows placed before and now out of range leave the screen.
    std::vector<Element*> nowPlaced;
    nowPlaced.reserve(end - first);
    for (std::size_t i = first; i < end; ++i) nowPlaced.push_back(lazy.elementOf(i));
    for (Element* row : placedRows)
        if (std::find(nowPlaced.begin(), nowPlaced.end(), row) == nowPlaced.end()) {
            unplace(row);
            impl.suspendRow(row);
        }
    placedRows = nowPlaced;
    lazy.placedFirst = first;
    lazy.placedEnd = end;

    const Context saved = ctx;
    for (std::size_t i = first; i < end; ++i) {
        Element* row = lazy.elementOf(i);
        const Size s = size(row, rowProposal);
        const double rowWidth = finite(p.width) ? *p.width : frame.width;
        const Rect rowFrame{frame.x + (rowWidth - s.width) * factor(alignment.horizontal), frame.y + lazy.top(i), s.width,
                            s.height};
        // A row is there for a person only while it is in (or touches) the viewport.
        ctx.visible = saved.visible && (!ctx.clip || rowFrame.intersects(*ctx.clip) ||
                                        (rowFrame.height == 0 && ctx.clip->contains(rowFrame.origin())));
        place(row, rowFrame, rowProposal);
    }
    ctx = saved;

    // Rows far from the viewport give their elements back: what stays built is bounded by the screen, not by how
    // far the list has been scrolled. Those near it stay, so that scrolling back and forth builds nothing.
    if (ctx.clip) {
        const double keep = std::max(600.0, 2 * ctx.clip->height);
        impl.releaseFarRows(e, lazy.rowAt(viewTop - keep), std::min(count, lazy.rowAt(viewBottom + keep) + 1));
    }
}

}  // namespace ui::layout
