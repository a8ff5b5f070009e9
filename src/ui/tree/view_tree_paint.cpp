// Painting: the laid-out tree as a flat list of draw commands in window points.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <tuple>
#include <unordered_map>

#include "ui/tree/node_family.h"
#include "ui/tree/scroll_bar.h"
#include "ui/tree/view_tree_impl.h"

namespace ui {

namespace {

// Turns the laid-out element tree into a flat list of draw commands, then works out which window
// areas differ from the previous list. ViewTree::Impl::paint walks the layers in order and hands
// each root to a Painter, which recurses through the tree and appends commands, so a later command
// lies over an earlier one. Clips and opacities are push and pop commands around the children's
// commands. Once the list is complete, computeDamage hashes each visible command and compares the
// hashes with those kept in `drawn`. The comparison must come last, because it sees only what is
// already in the list.
constexpr Color kTrack = Color::rgb(120, 120, 128, 0.2);
constexpr Color kSwitchOn = Color::rgb(52, 199, 89);
// At full strength this darkens the window by a quarter; paint() scales the alpha by a sheet's
// pose, and the same colour is passed on for departing layers.
constexpr Color kDim = Color(0, 0, 0, 0.25f);

// The cast is unchecked, so T must be the node type that belongs to e->kind. The callers below use
// it only inside the matching switch case.
template <class T>
const T& as(const Element* e) { return static_cast<const T&>(*e->node); }

// Corner smoothing and path data keep their defaults here; a caller that needs them sets them on
// the returned value.
ShapeGeometry geometry(ShapeKind kind, Rect r, double radius = 0) {
    ShapeGeometry g;
    g.kind = kind;
    g.rect = r;
    g.cornerRadius = radius;
    return g;
}

TextAlignment textAlignment(const Element* e) { return e->env->multilineAlignment; }

// How much of `frame` a fill covers, from 0 to 1.
double coverage(const Rect& fill, const Rect& frame) {
    // An empty frame yields 0 instead of a division by zero, and so does a fill that misses the
    // frame. A 100 by 40 fill inside a 100 by 50 frame gives 4000 / 5000 = 0.8, which hoverState
    // still accepts as a surface.
    const Rect common = fill.intersected(frame);
    const double area = frame.width * frame.height;
    return area > 0 && common.width > 0 && common.height > 0 ? common.width * common.height / area : 0;
}

// The weights sum to 1, so with components from 0 to 1 black gives 0 and white gives 1. Green
// counts most and blue least, and alpha is ignored, which is why hoverState tests it separately.
double luminance(const Color& c) { return 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b; }

// Holds references to the command list and the motion state, so both must outlive it. Impl::paint
// fills it by position, which means that reordering the fields changes what each initializer sets.
// The element methods only append; hoverState is the one that inserts into the middle of the list.
struct Painter {
    DisplayList& out;
    std::optional<std::uint64_t> focused;
    Motion& motion;
    std::optional<std::uint64_t> hovered;
    std::optional<std::uint64_t> barShown;  // the scroll view whose bar the pointer is on or holds
    bool barHeld = false;

    // The hovered control's hover state, laid over what it drew from `first` on: on its own surface (a fill that
    // covers it) a lighter shade of a dark one or a wash of the tint over a light one, just above that surface
    // and below its label; with no surface of its own, a wash of the tint behind it. Square, like the controls.
    void hoverState(const Element* e, std::size_t first) {
        // `at` moves past each leading fill that covers at least 80% of the frame and stops at the
        // first command of another kind or a smaller fill. With a background fill followed by a
        // text run it ends at first + 1, between the two. If the first command is already text or
        // a clip, it stays at `first` and the wash goes behind everything.
        std::size_t at = first;
        std::optional<Color> surface;
        for (std::size_t i = first; i < out.commands.size(); ++i) {
            const auto* fill = std::get_if<FillShape>(&out.commands[i]);
            if (!fill || coverage(fill->shape.rect, e->frame) < 0.8) break;
            const Paint& paint = fill->paint;
            // The topmost covering fill decides the colour. A gradient is judged by its first stop
            // alone, and one without stops leaves the earlier surface colour in place.
            if (const auto* c = std::get_if<Color>(&paint)) surface = *c;
            else if (const auto* g = std::get_if<LinearGradient>(&paint); g && !g->stops.empty()) surface = g->stops.front().color;
            at = i + 1;
        }
        // A surface with alpha of 0.5 or less counts as no surface, since what lies behind it
        // shows through; it gets the tint wash like a light one.
        const Color wash = surface && surface->a > 0.5 && luminance(*surface) < 0.4 ? Color(1, 1, 1, 0.16f)
                                                                                      : e->env->tint.opacity(0.1);
        // Inserting shifts the later commands up by one, so an index taken beyond this point
        // before the call no longer names the same command. Indices up to `first` stay valid.
        out.commands.insert(out.commands.begin() + std::ptrdiff_t(at), FillShape{geometry(ShapeKind::rectangle, e->frame), wash});
    }

    void text(const Element* e, const QString& s, Color colour, const Rect& frame, std::optional<int> limit,
              std::optional<double> laidOutWidth = std::nullopt) {
        TextRun run;
        run.text = s;
        run.font = e->env->resolvedFont();
        run.color = colour;
        run.frame = frame;
        run.alignment = textAlignment(e);
        run.lineLimit = limit;
        run.tracking = e->env->tracking;
        run.lineSpacing = e->env->lineSpacing;
        run.truncation = e->env->truncation;
        // Carries the width the text was measured with, which can differ from the frame's width;
        // it is left empty when the caller has none.
        run.laidOutWidth = laidOutWidth;
        out.add(std::move(run));
    }

    void fill(ShapeGeometry g, Paint paint) { out.add(FillShape{std::move(g), std::move(paint)}); }

    void children(const Element* e) {
        // Only stacks and grids skip children by frame. A child without a clip is painted wherever
        // it lies.
        const bool cull = e->kind == NodeKind::stack || e->kind == NodeKind::grid;
        // A lazy stack's rows built before and far from the viewport now are not even looked at.
        const bool lazy = e->state && e->state->lazy;
        // For a lazy stack the placed rows replace the full child list, and the clip test below
        // still applies to them.
        for (const Element* c : lazy ? e->state->placedRows : e->children) {
            // Rows scrolled out of sight cost nothing to paint.
            if (cull && c->clip && !c->frame.intersects(*c->clip)) continue;
            paint(c);
        }
    }

    void paint(const Element* e) {
        // An unplaced element takes its whole subtree with it, because children are reached only
        // through their parent.
        if (!e->placed) return;
        if (hovered && e->id == *hovered) {
            // The index is taken before painting, so hoverState can tell this element's own
            // commands, including those of its children, from what was already in the list.
            const std::size_t first = out.size();
            paintElement(e);
            hoverState(e, first);
            return;
        }
        paintElement(e);
    }

    void paintElement(const Element* e) {
        // These kinds paint one child at most. A selection of -1 or one past the end paints no
        // child, but the bar is still drawn, after the content and so on top of it.
        if (traitsOf(e->kind).showsSelected) {
            // The shown tab, the screen on top or the view that fits, and the bar around it.
            if (e->selected >= 0 && std::size_t(e->selected) < e->children.size()) paint(e->children[e->selected]);
            if (e->bar) paint(e->bar);
            return;
        }
        const Rect& f = e->frame;
        switch (e->kind) {
        case NodeKind::text: {
            if (e->title.isEmpty()) break;
            // Text that layout cut short is limited to the number of lines it was given there, so
            // painting breaks off at the same place; otherwise the environment's limit applies,
            // which may be none.
            const std::optional<int> limit = e->text.truncated ? std::optional(e->text.lineCount) : e->env->lineLimit;
            // A proposal without a width is passed as infinity, which keeps "measured with
            // unlimited width" apart from "never measured", passed as nullopt.
            text(e, e->title, e->env->resolvedForeground(), f, limit,
                 e->hasLastText ? std::optional(e->lastTextProposal.width.value_or(infinity)) : std::nullopt);
            break;
        }
        case NodeKind::image: {
            const auto& n = as<ImageNode>(e);
            ImageDraw d;
            d.filePath = n.filePath;
            d.image = n.image;
            d.frame = f;
            d.imageRect = f;
            if (n.resizable) d.contentMode = ContentMode::fill;
            out.add(std::move(d));
            break;
        }
        case NodeKind::symbol: {
            const ResolvedFont font = e->env->resolvedFont();
            out.add(SymbolDraw{as<SymbolNode>(e).name, e->env->resolvedForeground(), f, font.weight, font.pointSize});
            break;
        }
        case NodeKind::shape: {
            const auto& n = as<ShapeNode>(e);
            double radius = n.cornerRadius;
            // Half the shorter side makes the ends full half circles: a 100 by 40 capsule gets a
            // radius of 20, whatever the node's own radius is.
            if (n.shape == ShapeKind::capsule) radius = std::min(f.width, f.height) / 2;
            ShapeGeometry g = geometry(n.shape, f, radius);
            g.continuousCorners = n.continuousCorners;
            // An explicit fill wins over the foreground colour. The fill goes in before the stroke
            // so that the line stays on top.
            if (n.fill || n.fillsWithForeground()) fill(g, n.fill ? *n.fill : Paint(e->env->resolvedForeground()));
            if (n.strokeColor && n.strokeWidth > 0) {
                // Inside the bounds: the line's centre runs half a width in from the edge.
                const double half = n.strokeWidth / 2;
                // With a 100 by 40 frame, radius 10 and a line of 2, the centre line is a 98 by 38
                // rectangle with radius 9, so the outer edge of the stroke meets the frame. The
                // max keeps the radius from going negative when the line is thick. The full frame
                // travels along as the bounds, which the damage computation uses.
                ShapeGeometry inner = geometry(n.shape, f.inset(half, half), std::max(0.0, radius - half));
                if (n.shape == ShapeKind::capsule) inner.cornerRadius = std::min(inner.rect.width, inner.rect.height) / 2;
                out.add(StrokeShape{inner, f, n.strokeWidth, *n.strokeColor});
            }
            break;
        }
        case NodeKind::textField: {
            const auto& n = as<TextFieldNode>(e);
            // Without state the field counts as empty and shows its placeholder.
            const QString value = e->state ? e->state->fieldText : QString();
            if (value.isEmpty()) text(e, n.placeholder, e->env->promptColor.value_or(defaultPromptColor), f, std::nullopt);
            else text(e, n.secure ? QString(value.size(), QChar(0x2022)) : value, e->env->resolvedForeground(), f, std::nullopt);
            break;
        }
        case NodeKind::toggle: {
            // The label comes from the children; the switch is drawn after it, at the right edge
            // and centred vertically.
            children(e);
            const bool on = e->state && e->state->isOn;
            const Rect track{f.maxX() - 51, f.y + (f.height - 31) / 2, 51, 31};
            const Color onColour = e->env->tintChosen ? e->env->tint : kSwitchOn;
            fill(geometry(ShapeKind::capsule, track, 15.5), on ? onColour : kTrack);
            // The knob keeps 2 points from the track on every side. When on, it starts 22 points
            // into the track and ends at 49 of 51; when off, it starts at 2.
            const Rect knob{on ? track.maxX() - 29 : track.x + 2, track.y + 2, 27, 27};
            fill(geometry(ShapeKind::circle, knob), Color::white());
            // Drawn after the knob so that the half-transparent white fades the track and the knob
            // together.
            if (!e->env->isEnabled) fill(geometry(ShapeKind::capsule, track, 15.5), Color(1, 1, 1, 0.5f));
            break;
        }
        case NodeKind::slider: {
            const auto& n = as<SliderNode>(e);
            const double range = n.maximum - n.minimum;
            const double value = e->state ? e->state->sliderValue : n.minimum;
            // An empty or reversed range puts the knob at the start rather than dividing by zero,
            // and the clamp holds a value outside the range at the nearer end.
            const double t = range > 0 ? std::clamp((value - n.minimum) / range, 0.0, 1.0) : 0;
            const Rect track{f.x, f.midY() - 2, f.width, 4};
            fill(geometry(ShapeKind::capsule, track, 2), kTrack);
            fill(geometry(ShapeKind::capsule, {f.x, track.y, f.width * t, 4}, 2), e->env->tint);
            // The knob travels the width less its own 28 points, so it never leaves the frame. At
            // width 228 and t = 0.25 it spans 50 to 78 while the tinted part ends at 57, hidden
            // beneath the knob.
            const Rect knob{f.x + (f.width - 28) * t, f.midY() - 14, 28, 28};
            fill(geometry(ShapeKind::circle, knob), Color::white());
            out.add(StrokeShape{geometry(ShapeKind::circle, knob.inset(0.25, 0.25)), knob, 0.5, kTrack});
            break;
        }
        case NodeKind::progress: {
            const auto& n = as<ProgressNode>(e);
            if (n.value) {
                fill(geometry(ShapeKind::capsule, f, f.height / 2), kTrack);
                // The clamp keeps the bar inside its track for values below 0 or above 1. Without
                // a value the branch below draws a spinner sized by the frame's height.
                fill(geometry(ShapeKind::capsule, {f.x, f.y, f.width * std::clamp(*n.value, 0.0, 1.0), f.height}, f.height / 2),
                     e->env->tint);
            } else {
                out.add(SymbolDraw{QStringLiteral("progress.spinner"), Color::gray(), f, FontWeight::regular, f.height});
            }
            break;
        }
        case NodeKind::secondary: {
            // Child 0 is the main content and child 1 the overlay or background; both must exist,
            // as they are indexed directly. Order alone decides which one ends up on top.
            const bool overlay = as<SecondaryNode>(e).overlay;
            if (!overlay) paint(e->children[1]);
            paint(e->children[0]);
            if (overlay) paint(e->children[1]);
            break;
        }
        case NodeKind::clip: {
            // The push and its pop must enclose exactly the children's commands. A missing pop
            // would clip everything painted afterwards.
            out.add(PushClip{f, as<ClipNode>(e).cornerRadius});
            children(e);
            out.add(PopClip{});
            break;
        }
        case NodeKind::opacity: {
            const double o = as<OpacityNode>(e).opacity;
            // At 0 or below, the subtree adds no commands at all; at 1 or above, it is painted
            // without a push and pop, as there is nothing to blend.
            if (o <= 0) break;
            if (o >= 1) {
                children(e);
                break;
            }
            out.add(PushOpacity{o});
            children(e);
            out.add(PopOpacity{});
            break;
        }
        case NodeKind::scrollView: {
            out.add(PushClip{f, 0});
            children(e);
            // The clip ends before the bar or indicator is added, so those are drawn over the
            // content and outside the view's own clip.
            out.add(PopClip{});
            const auto& n = as<ScrollViewNode>(e);
            const ElementState* s = e->state;
            // Under the pointer the indicator is a bar: a track and a square thumb that can be dragged.
            if (barShown && *barShown == e->id) {
                // If there is no bar geometry, control falls through to the indicator below;
                // otherwise the break leaves the whole case, so the two are never drawn together.
                if (const auto bar = scrollBarGeometry(*e)) {
                    fill(geometry(ShapeKind::rectangle, bar->track), Color(0, 0, 0, 0.06f));
                    fill(geometry(ShapeKind::rectangle, bar->thumb.inset(2.5, 1)), Color(0, 0, 0, barHeld ? 0.6f : 0.42f));
                    break;
                }
            }
            // The indicator shows while the view scrolls and a moment after, not all the time.
            const double shown = s ? motion.indicatorOpacity(e->id, s->offset, f.size()) : 0;
            if (shown > 0 && n.showsIndicators && n.axis == Axis::vertical && s->contentSize.height > f.height + 0.5) {
                // The thumb's share of the height equals the visible share of the content, but at
                // least 24 points. A 400-point view over 1600 points of content gives 100; at
                // offset 600 of 1200 the thumb starts 300 * 0.5 = 150 below the top.
                const double h = std::max(24.0, f.height * f.height / s->contentSize.height);
                const double maxOffset = s->contentSize.height - f.height;
                const double y = f.y + (f.height - h) * (maxOffset > 0 ? s->offset.y / maxOffset : 0);
                fill(geometry(ShapeKind::capsule, {f.maxX() - 5, y, 3, h}, 1.5), Color(0, 0, 0, float(0.35 * shown)));
            }
            break;
        }
        case NodeKind::transition: {
            const Motion::TransitionPose pose = motion.transition(e->id, as<TransitionNode>(e).transition, f);
            // Marks where this subtree's commands begin, so that the offset applies to them,
            // including a pushed opacity, and not to anything painted earlier.
            const std::size_t first = out.size();
            if (pose.opacity < 1) out.add(PushOpacity{pose.opacity});
            children(e);
            if (pose.opacity < 1) out.add(PopOpacity{});
            translateCommands(out, first, pose.dx, pose.dy);
            break;
        }
        // Kinds without a drawing of their own only pass control on to their children.
        default:
            children(e);
            break;
        }
    }
};

}  // namespace

namespace {

// Folds values into one 64-bit number, where the order of the calls matters. Each overload reduces
// its type to the integer one; enums have to be cast to int by the caller. A property that affects
// the drawing but isn't added here or in fingerprints() can change without causing a repaint.
struct Hasher {
    std::uint64_t h = 0xcbf29ce484222325ULL;
    void add(std::uint64_t v) { h = (h ^ v) * 0x100000001b3ULL; }
    void add(double v) {
        std::uint64_t bits;
        // Hashes the exact bits, so even the smallest change in a coordinate gives a different
        // input.
        std::memcpy(&bits, &v, sizeof bits);
        add(bits);
    }
    void add(float v) { add(double(v)); }
    void add(bool v) { add(std::uint64_t(v)); }
    void add(int v) { add(std::uint64_t(std::int64_t(v))); }
    void add(const QString& v) { add(std::uint64_t(qHash(v))); }
    void add(const Rect& r) {
        add(r.x);
        add(r.y);
        add(r.width);
        add(r.height);
    }
    void add(const Color& c) {
        add(c.r);
        add(c.g);
        add(c.b);
        add(c.a);
    }
    void add(const ResolvedFont& f) {
        add(f.pointSize);
        add(int(f.weight));
        add(int(f.width));
        add(int(f.design));
        add(f.monospacedDigits);
    }
    void add(const ShapeGeometry& g) {
        add(int(g.kind));
        add(g.rect);
        add(g.cornerRadius);
        add(g.continuousCorners);
        // For the other kinds the rectangle and radius describe the outline, so the path is read
        // only when it is the shape.
        if (g.kind == ShapeKind::path) {
            add(std::uint64_t(g.path.elementCount()));
            for (int i = 0; i < g.path.elementCount(); ++i) {
                add(g.path.elementAt(i).x);
                add(g.path.elementAt(i).y);
            }
        }
    }
    void add(const Paint& p) {
        if (const auto* c = std::get_if<Color>(&p)) {
            add(*c);
            return;
        }
        // Anything that isn't a plain colour is taken to be a linear gradient; std::get throws for
        // another alternative, so a new kind of paint needs its own branch above.
        const auto& g = std::get<LinearGradient>(p);
        add(g.startPoint.x);
        add(g.startPoint.y);
        add(g.endPoint.x);
        add(g.endPoint.y);
        for (const auto& stop : g.stops) {
            add(stop.color);
            add(stop.location);
        }
    }
};

// The smallest rectangle around both, including the gap between them: {0, 0, 10, 10} and {20, 5,
// 10, 10} give {0, 0, 30, 15}.
Rect unite(const Rect& a, const Rect& b) {
    const double left = std::min(a.x, b.x), top = std::min(a.y, b.y);
    return {left, top, std::max(a.maxX(), b.maxX()) - left, std::max(a.maxY(), b.maxY()) - top};
}

// Every drawing command with its fingerprint and the area it can touch (within its clips).
std::vector<DrawnCommand> fingerprints(const DisplayList& list) {
    std::vector<DrawnCommand> out;
    out.reserve(list.commands.size());
    std::vector<std::pair<Rect, std::uint64_t>> clips;  // clip area, and the state fingerprint under it
    std::uint64_t state = 0;
    std::optional<Rect> clip;
    std::vector<std::pair<std::optional<Rect>, std::uint64_t>> saved;
    for (const DrawCommand& command : list.commands) {
        Hasher h;
        // Starting from the enclosing clips and opacities means that a command with unchanged
        // values still gets a new hash when something around it changes, such as a fading parent.
        h.add(state);
        h.add(std::uint64_t(command.index()));
        Rect bounds;
        bool draws = true;
        std::visit(
            [&](const auto& c) {
                using T = std::decay_t<decltype(c)>;
                if constexpr (std::is_same_v<T, FillShape>) {
                    h.add(c.shape);
                    h.add(c.paint);
                    // A path can extend beyond the shape's rectangle, so its own bounding box is
                    // used.
                    bounds = c.shape.kind == ShapeKind::path ? Rect{c.shape.path.boundingRect().x(), c.shape.path.boundingRect().y(),
                                                                    c.shape.path.boundingRect().width(),
                                                                    c.shape.path.boundingRect().height()}
                                                             : c.shape.rect;
                } else if constexpr (std::is_same_v<T, StrokeShape>) {
                    h.add(c.shape);
                    h.add(c.bounds);
                    h.add(c.lineWidth);
                    h.add(c.color);
                    bounds = c.bounds;
                } else if constexpr (std::is_same_v<T, TextRun>) {
                    h.add(c.text);
                    h.add(c.font);
                    h.add(c.color);
                    h.add(c.frame);
                    h.add(int(c.alignment));
                    // -1 stands for no limit, which keeps it distinct from any real line count.
                    h.add(c.lineLimit.value_or(-1));
                    h.add(c.tracking);
                    h.add(c.lineSpacing);
                    h.add(int(c.truncation));
                    bounds = c.frame;
                } else if constexpr (std::is_same_v<T, ImageDraw>) {
                    h.add(c.filePath);
                    // Qt's cache key identifies the image's contents, so a changed picture is
                    // noticed without reading its pixels.
                    h.add(std::uint64_t(c.image.cacheKey()));
                    h.add(c.frame);
                    h.add(c.imageRect);
                    h.add(c.contentMode ? int(*c.contentMode) : -1);
                    bounds = unite(c.frame, c.imageRect);
                } else if constexpr (std::is_same_v<T, SymbolDraw>) {
                    h.add(c.name);
                    h.add(c.color);
                    h.add(c.frame);
                    h.add(int(c.weight));
                    h.add(c.pointSize);
                    bounds = c.frame;
                } else if constexpr (std::is_same_v<T, PushClip>) {
                    draws = false;
                    saved.emplace_back(clip, state);
                    // Nested clips can only shrink the area. The corner radius goes into the state
                    // hash alone, so the bounds remain the full rectangle.
                    clip = clip ? clip->intersected(c.rect) : c.rect;
                    Hasher s;
                    s.add(state);
                    s.add(c.rect);
                    s.add(c.cornerRadius);
                    state = s.h;
                } else if constexpr (std::is_same_v<T, PushOpacity>) {
                    draws = false;
                    // Opacity doesn't alter the clip, but both values are saved so that the one
                    // pop branch can undo either kind of push.
                    saved.emplace_back(clip, state);
                    Hasher s;
                    s.add(state);
                    s.add(c.opacity);
                    state = s.h;
                } else {  // pops
                    // Every command type not named above lands here and is handled as a pop, so a
                    // new drawing command needs its own branch. A pop with nothing saved is
                    // ignored.
                    draws = false;
                    if (!saved.empty()) {
                        std::tie(clip, state) = saved.back();
                        saved.pop_back();
                    }
                }
            },
            command);
        if (!draws) continue;
        if (clip) bounds = bounds.intersected(*clip);
        if (bounds.width <= 0 || bounds.height <= 0) continue;  // draws nothing anyone can see
        out.push_back({h.h, bounds});
    }
    return out;
}

}  // namespace

void ViewTree::Impl::computeDamage() {
    std::vector<DrawnCommand> now = fingerprints(list);
    // What was drawn before and is drawn again the same is left alone; the rest, old and new, is repainted.
    std::unordered_map<std::uint64_t, int> before;
    before.reserve(drawn.size());
    // Counts rather than a plain set, because identical commands can occur more than once. If A
    // was drawn twice and is now drawn once beside a new B, one A matches, and the areas of B and
    // of the leftover A are repainted.
    for (const DrawnCommand& d : drawn) ++before[d.hash];
    std::vector<Rect> areas;
    std::unordered_map<std::uint64_t, int> matched;
    for (const DrawnCommand& d : now) {
        auto it = before.find(d.hash);
        if (it != before.end() && it->second > 0) {
            --it->second;
            ++matched[d.hash];
        } else {
            areas.push_back(d.bounds);
        }
    }
    // Uses up the matches found above; an old command left without one has vanished or changed,
    // and its former area must be redrawn. Something that moved therefore adds both its new and
    // its old place.
    for (const DrawnCommand& d : drawn) {
        auto it = matched.find(d.hash);
        if (it != matched.end() && it->second > 0) --it->second;
        else areas.push_back(d.bounds);
    }
    // Replaced before the early return below, so that after a full repaint the next comparison
    // starts from what was really drawn.
    drawn = std::move(now);
    if (damageAll) {
        damage = {Rect{0, 0, window.width, window.height}};
        damageAll = false;
        return;
    }
    // Many small areas cost more to clip to than to repaint at once.
    if (areas.size() > 24) {
        // From 25 areas on, a single box around them all replaces the list, which may include
        // parts that didn't change.
        Rect all = areas.front();
        for (const Rect& r : areas) all = unite(all, r);
        areas = {all};
    }
    // Appended, not assigned, so areas already waiting in `damage` are kept.
    damage.insert(damage.end(), areas.begin(), areas.end());
}

void ViewTree::Impl::paint() {
    list.clear();
    risingSheets.clear();
    // A bar being dragged takes precedence over the hovered one, so it stays visible when the
    // pointer strays from it during the drag.
    Painter painter{list, focused, motion, hovered, barDrag ? std::optional(barDrag->scrollView) : hoveredBar,
                    barDrag.has_value()};
    for (std::size_t i = 0; i < layers.size(); ++i) {
        // A sheet rises into place over a darkening window.
        const bool sheet = layers[i].kind == LayerKind::sheet;
        const Motion::LayerPose pose = sheet ? motion.sheetPose(layers[i].root->id) : Motion::LayerPose{};
        const std::size_t first = list.size();
        // Sheets and alerts dim the window behind them; what drops from a control leaves it as it is.
        if (i > 0 && !layers[i].anchor) {
            Color dim = kDim;
            // Dimming follows the sheet's movement: at a pose dim of 0.5, the alpha of 0.25
            // becomes 0.125.
            dim.a = float(dim.a * pose.dim);
            painter.fill(geometry(ShapeKind::rectangle, {0, 0, window.width, window.height}), dim);
        }
        painter.paint(layers[i].root);
        if (sheet) {
            // The distance from the sheet's top to the window's bottom edge, so a fully lowered
            // sheet sits just out of view. In a window 800 high with the top at 200 it is 600, and
            // a pose lowered by 0.25 moves the sheet down 150.
            const double distance = window.height - layers[i].root->frame.y;
            if (pose.lowered > 0) risingSheets[layers[i].root->id] = distance * pose.lowered;
            // Starts one past `first`, where the dim fill sits, so that the darkening keeps
            // covering the whole window while the sheet moves.
            translateCommands(list, first + 1, 0, distance * pose.lowered);
            motion.keepSheet(layers[i].root->id, list, first, distance);
        }
    }
    // Departing layers are added after all current ones and before computeDamage, so their
    // commands take part in the comparison and their areas are repainted as they move or
    // disappear.
    motion.paintDepartures(list, kDim);
    motion.endFrame();
    computeDamage();
}

}  // namespace ui
