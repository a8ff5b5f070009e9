#pragma once

// Time in the view tree: scrolls that glide to their target, sheets that slide in and out over a dimming window,
// views that move in with the animation of the change that showed them, and scroll indicators that show while
// a view scrolls and a moment after. Time is the current executor's clock (virtual in tests). With motion turned
// off (the desktop asks for reduced motion) every change shows at once; without an executor nothing is timed.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/runtime/executor.h"
#include "ui/animation.h"
#include "ui/graphics/display_list.h"
#include "ui/node.h"

namespace ui {

// How long an indicator stays after the last scroll, and how long it takes to fade.
inline constexpr double kIndicatorLingerSeconds = 0.8;
inline constexpr double kIndicatorFadeSeconds = 0.3;
// A sheet rising into place and sinking away.
inline const Animation kSheetPresentation = Animation::easeOut(0.3);
inline const Animation kSheetDismissal = Animation::easeIn(0.25);

// Moves the commands of `list` from `first` on by (dx, dy).
void translateCommands(DisplayList& list, std::size_t first, double dx, double dy);

class Motion {
public:
    Motion();
    ~Motion();
    Motion(const Motion&) = delete;
    Motion& operator=(const Motion&) = delete;

    // What to call when a new frame is due (the tree lays out and paints again).
    void setFrameHandler(std::function<void()> handler) { frameHandler_ = std::move(handler); }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool enabled() const { return enabled_; }

    // At the start of an update: reads the clock and takes the animation of the last animated change.
    void beginFrame();
    // At the end of painting: forgets what was not painted.
    void endFrame();
    std::optional<rt::Instant> now() const { return now_; }
    bool animates() const { return enabled_ && now_.has_value(); }

    // Scrolls.
    void startScroll(std::uint64_t scrollView, double from, double to, const Animation& animation);
    bool scrolling(std::uint64_t scrollView) const { return scrolls_.count(scrollView) != 0; }
    std::vector<std::uint64_t> scrollingViews() const;
    void stopScroll(std::uint64_t scrollView) { scrolls_.erase(scrollView); }
    // The content above moved by `dy` (rows measured late): a running scroll moves its ends along.
    void shiftScroll(std::uint64_t scrollView, double dy);
    // The offset a running scroll has reached now; empty when none runs, or when someone else moved the view
    // since (`current` differs from what the animation last set): then the animation stops.
    std::optional<double> scrollOffset(std::uint64_t scrollView, double current);

    // The opacity of a scroll view's indicator, given its offset and size now. An offset that moves as the view
    // changes size (the window resized) is no scroll: the indicator stays away.
    double indicatorOpacity(std::uint64_t scrollView, Point offset, Size viewport);

    // Sheets: how far below its place a sheet is drawn (a fraction of the distance to the window's foot) and
    // how dark the window behind it is (a fraction of the full dimming). `painted` is its commands, dim first,
    // kept for the slide out once the sheet is gone.
    struct LayerPose {
        double lowered = 0;
        double dim = 1;
    };
    LayerPose sheetPose(std::uint64_t layer);
    void keepSheet(std::uint64_t layer, const DisplayList& list, std::size_t first, double distance);
    // Sheets sliding away (those not painted in this frame that were in the last), drawn over everything else.
    void paintDepartures(DisplayList& list, Color dim);

    // A view with a transition: where it is drawn (an offset and an opacity) as it moves in.
    struct TransitionPose {
        double dx = 0, dy = 0, opacity = 1;
    };
    TransitionPose transition(std::uint64_t element, Transition kind, const Rect& frame);

private:
    void requestFrameAt(rt::Instant at);
    void requestNextFrame();
    double secondsSince(rt::Instant start) const;

    struct Scroll {
        double from = 0, to = 0, last = 0;
        rt::Instant start;
        Animation animation;
    };
    struct Indicator {
        Point offset;
        Size viewport;
        std::optional<rt::Instant> scrolledAt;
    };
    struct Sheet {
        std::optional<rt::Instant> appearedAt;  // empty: shown at once
        DisplayList commands;
        double distance = 0;
    };
    struct Departure {
        rt::Instant start;
        DisplayList commands;
        double distance = 0;
    };
    struct Appearance {
        std::optional<rt::Instant> start;
        Animation animation;
    };

    bool enabled_ = false;
    std::optional<rt::Instant> now_;
    std::optional<Animation> change_;
    std::function<void()> frameHandler_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::optional<rt::Instant> frameDue_;

    std::unordered_map<std::uint64_t, Scroll> scrolls_;
    std::unordered_map<std::uint64_t, Indicator> indicators_;
    std::unordered_set<std::uint64_t> indicatorsPainted_;
    std::unordered_map<std::uint64_t, Sheet> sheets_;
    std::unordered_set<std::uint64_t> sheetsPainted_;
    std::vector<Departure> departures_;
    std::unordered_map<std::uint64_t, Appearance> appearances_;
    std::unordered_set<std::uint64_t> appearancesPainted_;
};

}  // namespace ui
