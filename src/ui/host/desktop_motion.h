#pragma once

#include <functional>
#include <memory>

namespace ui {

// Whether the desktop asks apps to keep motion to a minimum: the environment's QUENDERHOFS_REDUCE_MOTION ("1" or
// "0") when set, else GNOME's "enable-animations" (org.gnome.desktop.interface) turned off; false where neither
// says anything.
bool desktopReducesMotion();

// Tells `changed` the new answer whenever the desktop's setting changes, for as long as it lives (the desktop's
// notice comes through the event loop).
class DesktopMotionWatch {
public:
    explicit DesktopMotionWatch(std::function<void(bool reduces)> changed);
    ~DesktopMotionWatch();
    DesktopMotionWatch(const DesktopMotionWatch&) = delete;
    DesktopMotionWatch& operator=(const DesktopMotionWatch&) = delete;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace ui
