// GLib's headers are kept apart from Qt's here: both name things "signals".
#include "ui/host/desktop_motion.h"

#include <gio/gio.h>

#include <cstdlib>
#include <optional>
#include <string_view>

namespace ui {

namespace {

constexpr const char* kOverride = "QUENDERHOFS_REDUCE_MOTION";
constexpr const char* kSchema = "org.gnome.desktop.interface";
constexpr const char* kKey = "enable-animations";

std::optional<bool> overridden() {
    const char* value = std::getenv(kOverride);
    if (!value) return std::nullopt;
    const std::string_view v(value);
    if (v == "1" || v == "true" || v == "yes") return true;
    if (v == "0" || v == "false" || v == "no") return false;
    return std::nullopt;
}

// GNOME's interface settings, when their schema is installed (and has the key); null otherwise, since asking
// GSettings for a schema it does not know ends the program.
GSettings* interfaceSettings() {
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    if (!source) return nullptr;
    GSettingsSchema* schema = g_settings_schema_source_lookup(source, kSchema, TRUE);
    if (!schema) return nullptr;
    const bool hasKey = g_settings_schema_has_key(schema, kKey);
    g_settings_schema_unref(schema);
    return hasKey ? g_settings_new(kSchema) : nullptr;
}

bool reducesMotion(GSettings* settings) {
    if (const std::optional<bool> forced = overridden()) return *forced;
    return settings && !g_settings_get_boolean(settings, kKey);
}

}  // namespace

bool desktopReducesMotion() {
    if (const std::optional<bool> forced = overridden()) return *forced;
    GSettings* settings = interfaceSettings();
    const bool reduces = reducesMotion(settings);
    if (settings) g_object_unref(settings);
    return reduces;
}

struct DesktopMotionWatch::State {
    std::function<void(bool)> changed;
    GSettings* settings = nullptr;
    gulong handler = 0;

    static void onChanged(GSettings* settings, gchar*, gpointer data) {
        auto* state = static_cast<State*>(data);
        if (state->changed) state->changed(reducesMotion(settings));
    }
};

DesktopMotionWatch::DesktopMotionWatch(std::function<void(bool reduces)> changed) : state_(std::make_unique<State>()) {
    state_->changed = std::move(changed);
    state_->settings = interfaceSettings();
    if (state_->settings)
        state_->handler = g_signal_connect(state_->settings, "changed::enable-animations", G_CALLBACK(State::onChanged),
                                           state_.get());
}

DesktopMotionWatch::~DesktopMotionWatch() {
    if (!state_->settings) return;
    if (state_->handler) g_signal_handler_disconnect(state_->settings, state_->handler);
    g_object_unref(state_->settings);
}

}  // namespace ui
