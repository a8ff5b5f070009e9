#include "ui/animation.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace ui {

namespace {

thread_local std::optional<Animation> current;
thread_local std::optional<Animation> lastChange;

// A cubic Bézier timing curve from (0, 0) to (1, 1) with control points (x1, y1) and (x2, y2): the value at
// time fraction t, found by Newton's method on x (with bisection when the slope is flat).
double bezier(double t, double x1, double y1, double x2, double y2) {
    const auto coordinate = [](double s, double p1, double p2) {
        const double u = 1 - s;
        return 3 * u * u * s * p1 + 3 * u * s * s * p2 + s * s * s;
    };
    const auto slope = [](double s, double p1, double p2) {
        const double u = 1 - s;
        return 3 * u * u * p1 + 6 * u * s * (p2 - p1) + 3 * s * s * (1 - p2);
    };
    double s = t;
    for (int i = 0; i < 8; ++i) {
        const double error = coordinate(s, x1, x2) - t;
        if (std::abs(error) < 1e-7) return coordinate(s, y1, y2);
        const double d = slope(s, x1, x2);
        if (std::abs(d) < 1e-6) break;
        s = std::clamp(s - error / d, 0.0, 1.0);
    }
    double low = 0, high = 1;
    s = t;
    for (int i = 0; i < 40; ++i) {
        const double x = coordinate(s, x1, x2);
        if (std::abs(x - t) < 1e-7) break;
        (x < t ? low : high) = s;
        s = (low + high) / 2;
    }
    return coordinate(s, y1, y2);
}

}  // namespace

double Animation::progress(double seconds) const {
    if (duration <= 0) return 1;
    const double t = std::clamp(seconds / duration, 0.0, 1.0);
    if (t <= 0 || t >= 1) return t;
    switch (curve) {
    case Curve::linear: return t;
    case Curve::easeIn: return bezier(t, 0.42, 0, 1, 1);
    case Curve::easeOut: return bezier(t, 0, 0, 0.58, 1);
    case Curve::easeInOut: return bezier(t, 0.42, 0, 0.58, 1);
    }
    return t;
}

std::optional<Animation> currentAnimation() { return current; }

std::optional<Animation> takeAnimatedChange() { return std::exchange(lastChange, std::nullopt); }

AnimationScope::AnimationScope(Animation animation) : previous_(current) {
    current = animation;
    lastChange = animation;
}

AnimationScope::~AnimationScope() { current = previous_; }

}  // namespace ui
