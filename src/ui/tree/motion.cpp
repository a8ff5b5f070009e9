/*
 * Animates the view tree from one clock reading for each update: beginFrame takes the reading and
 * the pending animated change, and the poses, offsets and opacities asked for until endFrame are
 * worked out from them. State is kept by element or layer id, and asking for a pose or an
 * indicator marks that id as painted. What was not marked is dropped at the end of the frame, or,
 * for a sheet, turned into a departure that slides away. paintDepartures therefore has to run
 * after the sheets are painted and before endFrame clears the marks. Whatever is still moving
 * requests another frame, which calls the frame handler.
 */
#include "ui/tree/motion.h"

#include "ui/tree/view_tree_impl.h"

#include <algorithm>
#include <chrono>
#include <variant>

namespace ui {

namespace {

constexpr rt::Duration kFrameInterval = std::chrono::microseconds(16667);

rt::Duration seconds(double s) { return std::chrono::duration_cast<rt::Duration>(std::chrono::duration<double>(s)); }

// A path carries its own coordinates beside the rectangle, so both have to move.
void translateShape(ShapeGeometry& g, double dx, double dy) {
    g.rect = g.rect.translated(dx, dy);
    if (g.kind == ShapeKind::path) g.path.translate(dx, dy);
}

}  // namespace

// Command types without a branch stay as they are; a new one that carries coordinates needs a
// branch here, or it stays behind when its layer moves.
void translateCommands(DisplayList& list, std::size_t first, double dx, double dy) {
    if (dx == 0 && dy == 0) return;
    for (std::size_t i = first; i < list.commands.size(); ++i) {
        std::visit(
            [&](auto& c) {
                using T = std::decay_t<decltype(c)>;
                if constexpr (std::is_same_v<T, FillShape>) {
                    translateShape(c.shape, dx, dy);
                } else if constexpr (std::is_same_v<T, StrokeShape>) {
                    translateShape(c.shape, dx, dy);
                    c.bounds = c.bounds.translated(dx, dy);
                } else if constexpr (std::is_same_v<T, TextRun> || std::is_same_v<T, SymbolDraw>) {
                    c.frame = c.frame.translated(dx, dy);
                } else if constexpr (std::is_same_v<T, ImageDraw>) {
                    c.frame = c.frame.translated(dx, dy);
                    c.imageRect = c.imageRect.translated(dx, dy);
                } else if constexpr (std::is_same_v<T, PushClip>) {
                    c.rect = c.rect.translated(dx, dy);
                }
            },
            list.commands[i]);
    }
}

Motion::Motion() = default;

Motion::~Motion() { *alive_ = false; }

void Motion::beginFrame() {
    now_ = rt::hasCurrentExecutor() ? std::optional(rt::currentExecutor().now()) : std::nullopt;
    change_ = takeAnimatedChange();
    // A frame that is due by now is served by this update. Left set, it would make requestFrameAt
    // take it for one still to come and schedule nothing more.
    if (!now_ || (frameDue_ && *frameDue_ <= *now_)) frameDue_.reset();
}

void Motion::endFrame() {
    // A view that comes back after a frame without being painted counts as new. Sheets are not
    // dropped here, since paintDepartures needs their last commands.
    std::erase_if(indicators_, [&](const auto& entry) { return !indicatorsPainted_.count(entry.first); });
    std::erase_if(appearances_, [&](const auto& entry) { return !appearancesPainted_.count(entry.first); });
    indicatorsPainted_.clear();
    appearancesPainted_.clear();
    sheetsPainted_.clear();
    change_.reset();
}

double Motion::secondsSince(rt::Instant start) const {
    // Without a clock every start lies far in the past, so animations read as finished.
    return now_ ? std::chrono::duration<double>(*now_ - start).count() : 1e9;
}

void Motion::requestFrameAt(rt::Instant at) {
    if (!rt::hasCurrentExecutor()) return;
    // The earlier frame is enough: whatever still needs a later one asks again while that frame is
    // painted.
    if (frameDue_ && *frameDue_ <= at) return;
    frameDue_ = at;
    // `alive_` goes with this object, so an expired pointer tells the callback not to touch
    // `this`.
    rt::currentExecutor().scheduleAt(at, [alive = std::weak_ptr<bool>(alive_), this, at] {
        if (alive.expired()) return;
        // A callback overtaken by an earlier request still runs, but must not clear a due time
        // that is not its own.
        if (frameDue_ == at) frameDue_.reset();
        if (frameHandler_) frameHandler_();
    });
}

void Motion::requestNextFrame() {
    if (now_) requestFrameAt(*now_ + kFrameInterval);
}

// ---- scrolls ----

void Motion::startScroll(std::uint64_t scrollView, double from, double to, const Animation& animation) {
    // This also ends a glide already running. The target is not applied here, so the caller has to
    // set the offset itself.
    if (!animates() || from == to || animation.duration <= 0) {
        scrolls_.erase(scrollView);
        return;
    }
    // `last` begins at `from`: the view must still be there (within 0.5) at the next scrollOffset,
    // or the glide ends as if someone had moved it.
    scrolls_[scrollView] = Scroll{from, to, from, *now_, animation};
    requestNextFrame();
}

std::optional<double> Motion::scrollOffset(std::uint64_t scrollView, double current) {
    auto it = scrolls_.find(scrollView);
    if (it == scrolls_.end()) return std::nullopt;
    Scroll& s = it->second;
    // Moved by the wheel or a drag since: the person has taken over.
    if (std::abs(current - s.last) > 0.5 || !now_) {
        scrolls_.erase(it);
        return std::nullopt;
    }
    // Motion turned off on the way (the desktop now asks for less): straight to the end.
    if (!enabled_) {
        const double to = s.to;
        scrolls_.erase(it);
        return to;
    }
    const double elapsed = secondsSince(s.start);
    const double p = s.animation.progress(elapsed);
    // From 100 to 300 at progress 0.25 gives 150, which the next call compares with the view's
    // offset.
    s.last = s.from + (s.to - s.from) * p;
    // Copied first, because erasing the entry destroys `s`.
    const double value = s.last;
    if (elapsed >= s.animation.duration) scrolls_.erase(it);
    else requestNextFrame();
    return value;
}

void Motion::shiftScroll(std::uint64_t scrollView, double dy) {
    auto it = scrolls_.find(scrollView);
    if (it == scrolls_.end()) return;
    it->second.from += dy;
    it->second.to += dy;
    // Without this the next scrollOffset would take the shift for a person's scroll. The view's
    // own offset has to move by the same `dy`.
    it->second.last += dy;
}

std::vector<std::uint64_t> Motion::scrollingViews() const {
    std::vector<std::uint64_t> ids;
    for (const auto& entry : scrolls_) ids.push_back(entry.first);
    return ids;
}

// ---- scroll indicators ----

double Motion::indicatorOpacity(std::uint64_t scrollView, Point offset, Size viewport) {
    indicatorsPainted_.insert(scrollView);
    // The first sight of a view only records where it is, so an indicator does not show until a
    // later move.
    auto [it, added] = indicators_.try_emplace(scrollView, Indicator{offset, viewport, std::nullopt});
    Indicator& indicator = it->second;
    if (added || !now_) return 0;
    if (offset != indicator.offset) {
        if (viewport == indicator.viewport) indicator.scrolledAt = now_;
        indicator.offset = offset;
    }
    indicator.viewport = viewport;
    if (!indicator.scrolledAt) return 0;
    const double t = secondsSince(*indicator.scrolledAt);
    if (t < kIndicatorLingerSeconds) {
        // Nothing changes while it lingers, so one frame at the end of that time is enough.
        requestFrameAt(*indicator.scrolledAt + seconds(kIndicatorLingerSeconds));
        return 1;
    }
    if (enabled_ && t < kIndicatorLingerSeconds + kIndicatorFadeSeconds) {
        requestNextFrame();
        // At 0.95 seconds this is 1 - 0.15 / 0.3, or half.
        return 1 - (t - kIndicatorLingerSeconds) / kIndicatorFadeSeconds;
    }
    indicator.scrolledAt.reset();
    return 0;
}

// ---- sheets ----

Motion::LayerPose Motion::sheetPose(std::uint64_t layer) {
    sheetsPainted_.insert(layer);
    auto [it, added] = sheets_.try_emplace(layer);
    Sheet& sheet = it->second;
    // Only a layer's first sight starts the slide, so sheetPose has to come before keepSheet,
    // which would also create the entry.
    if (added && animates()) sheet.appearedAt = now_;
    if (!sheet.appearedAt) return {};
    const double elapsed = secondsSince(*sheet.appearedAt);
    if (elapsed >= kSheetPresentation.duration || !enabled_) {
        sheet.appearedAt.reset();
        return {};
    }
    requestNextFrame();
    const double p = kSheetPresentation.progress(elapsed);
    return {1 - p, p};
}

void Motion::keepSheet(std::uint64_t layer, const DisplayList& list, std::size_t first, double distance) {
    if (!enabled_) return;
    Sheet& sheet = sheets_[layer];
    // A copy, replaced each time, because the sheet is no longer there to paint once it leaves.
    sheet.commands.commands.assign(list.commands.begin() + std::ptrdiff_t(first), list.commands.end());
    sheet.distance = distance;
}

void Motion::paintDepartures(DisplayList& list, Color dim) {
    for (auto it = sheets_.begin(); it != sheets_.end();) {
        if (sheetsPainted_.count(it->first)) {
            ++it;
            continue;
        }
        // Gone since the last frame: it slides away from where it was.
        if (animates() && !it->second.commands.commands.empty())
            departures_.push_back({*now_, std::move(it->second.commands), it->second.distance});
        it = sheets_.erase(it);
    }
    std::erase_if(departures_, [&](const Departure& d) {
        return !enabled_ || secondsSince(d.start) >= kSheetDismissal.duration;
    });
    for (const Departure& d : departures_) {
        const double p = kSheetDismissal.progress(secondsSince(d.start));
        // Departures are made only from sheets with commands, so there is a command at this index.
        const std::size_t first = list.commands.size();
        list.commands.insert(list.commands.end(), d.commands.commands.begin(), d.commands.commands.end());
        // The first command is the dimming behind the sheet: it lightens as the sheet goes.
        if (auto* fill = std::get_if<FillShape>(&list.commands[first])) {
            Color c = dim;
            // Worked out from the full `dim` on the copy in `list`, so the fading does not add up
            // from frame to frame.
            c.a = float(c.a * (1 - p));
            fill->paint = c;
        }
        // Starts after the dimming, which stays in place. With a distance of 400 and progress 0.25
        // the sheet is drawn 100 lower.
        translateCommands(list, first + 1, 0, d.distance * p);
    }
    if (!departures_.empty()) requestNextFrame();
}

// ---- transitions ----

Motion::TransitionPose Motion::transition(std::uint64_t element, Transition kind, const Rect& frame) {
    appearancesPainted_.insert(element);
    auto [it, added] = appearances_.try_emplace(element);
    Appearance& a = it->second;
    // A view that appears because of an animated change moves in with that change's animation.
    if (added && change_ && animates()) {
        // endFrame clears `change_`, so a view first painted without an animated change never
        // moves in later.
        a.start = now_;
        a.animation = *change_;
    }
    if (!a.start) return {};
    const double elapsed = secondsSince(*a.start);
    if (elapsed >= a.animation.duration || !enabled_) {
        a.start.reset();
        return {};
    }
    requestNextFrame();
    const double rest = 1 - a.animation.progress(elapsed);
    TransitionPose pose;
    switch (kind) {
    case Transition::opacity:
    case Transition::scale:
        pose.opacity = 1 - rest;
        break;
    case Transition::moveFromTop:
        // Starts with the bottom edge at zero: a frame at y 20 with height 50 begins 70 higher.
        // The fading variant below moves by the height alone, 50.
        pose.dy = -frame.maxY() * rest;
        break;
    case Transition::moveFromBottom:
        pose.dy = frame.height * rest;
        break;
    case Transition::moveFromTopAndFade:
        pose.dy = -frame.height * rest;
        pose.opacity = 1 - rest;
        break;
    }
    return pose;
}

// Moves the scroll views that glide to where their scroll has got by now.
void ViewTree::Impl::stepScrollAnimations() {
    // The ids are a copy, so scrolls can be erased inside the loop.
    for (const std::uint64_t id : motion.scrollingViews()) {
        Element* e = lookup(id);
        if (!e || !e->state || !e->placed) {
            motion.stopScroll(id);
            continue;
        }
        if (const std::optional<double> y = motion.scrollOffset(id, e->state->offset.y)) {
            e->state->offset.y = *y;
            // Placed again in this very pass (the update is already under way).
            e->flags |= Element::layoutDirty;
            // The ancestors are marked up to the root, so that layout starting there can find its
            // way down to this element.
            for (Element* p = e->parent; p; p = p->parent) p->flags |= Element::layoutDirtyBelow;
        }
    }
}

}  // namespace ui
