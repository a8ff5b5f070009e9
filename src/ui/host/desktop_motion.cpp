#include "ui/host/desktop_motion.h"

#include <cstdlib>
#include <optional>
#include <string_view>

#include "ui/host/gnome_interface_settings.h"

namespace ui {

namespace {

constexpr const char* kOverride = "QUENDERHOFS_REDUCE_MOTION";
constexpr const char* kKey = "enable-animations";

std::optional<bool> overridden() {
    const char* value = std::getenv(kOverride);
    if (!value) return std::nullopt;
    const std::string_view v(value);
    if (v == "1" || v == "true" || v == "yes") return true;
    if (v == "0" || v == "false" || v == "no") return false;
    return std::nullopt;
}

bool reducesMotion(const GnomeInterfaceSetting* animations) {
    if (const std::optional<bool> forced = overridden()) return *forced;
    return animations && !animations->boolean();
}

}  // namespace

bool desktopReducesMotion() {
    if (const std::optional<bool> forced = overridden()) return *forced;
    return reducesMotion(GnomeInterfaceSetting::open(kKey).get());
}

struct DesktopMotionWatch::State {
    std::unique_ptr<GnomeInterfaceSetting> animations;
};

DesktopMotionWatch::DesktopMotionWatch(std::function<void(bool reduces)> changed) : state_(std::make_unique<State>()) {
    state_->animations = GnomeInterfaceSetting::open(kKey);
    if (!state_->animations) return;
    state_->animations->onChange([this, changed = std::move(changed)] {
        if (changed) changed(reducesMotion(state_->animations.get()));
    });
}

DesktopMotionWatch::~DesktopMotionWatch() = default;

}  // namespace ui
