#pragma once

#include <optional>

namespace ui {

// How a change moves over time: a duration and a timing curve.
struct Animation {
    enum class Curve { linear, easeIn, easeOut, easeInOut };
    double duration = 0.35;
    Curve curve = Curve::easeInOut;

    static Animation easeInOut(double d) { return {d, Curve::easeInOut}; }
    static Animation easeOut(double d) { return {d, Curve::easeOut}; }
    static Animation easeIn(double d) { return {d, Curve::easeIn}; }
    static Animation linear(double d) { return {d, Curve::linear}; }
    static Animation standard() { return {}; }

    // How far along the change is (0 to 1) after `seconds`.
    double progress(double seconds) const;
    bool operator==(const Animation&) const = default;
};

// The animation of the changes being made inside withAnimation (empty outside it).
std::optional<Animation> currentAnimation();
// The animation of the last change made inside withAnimation since the view tree last took it: views that
// appear because of that change move in with it.
std::optional<Animation> takeAnimatedChange();

class AnimationScope {
public:
    explicit AnimationScope(Animation animation);
    ~AnimationScope();
    AnimationScope(const AnimationScope&) = delete;
    AnimationScope& operator=(const AnimationScope&) = delete;

private:
    std::optional<Animation> previous_;
};

// Runs `f`; the views its state changes show or hide, and the scrolls it asks for, move with `animation`
// (when the window shows motion; otherwise they apply at once).
template <class F>
void withAnimation(Animation animation, F&& f) {
    AnimationScope scope(animation);
    f();
}
template <class F>
void withAnimation(F&& f) {
    withAnimation(Animation::standard(), static_cast<F&&>(f));
}

}  // namespace ui
