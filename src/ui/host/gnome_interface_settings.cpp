/*
 * Wraps one key of the desktop's GSettings schema: the factory confirms the key exists before
 * building an object, the getters read the current value on each call, and one signal handler
 * forwards changes to a stored function.
 */
#include "ui/host/gnome_interface_settings.h"

#include <gio/gio.h>

#include <string>

namespace ui {

namespace {
constexpr const char* kSchema = "org.gnome.desktop.interface";
}

struct GnomeInterfaceSetting::State {
    GSettings* settings = nullptr;
    std::string key;
    std::function<void()> changed;
    gulong handler = 0;

    static void onChanged(GSettings*, gchar*, gpointer data) {
        auto* state = static_cast<State*>(data);
        if (state->changed) state->changed();
    }
};

std::unique_ptr<GnomeInterfaceSetting> GnomeInterfaceSetting::open(const char* key) {
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    if (!source) return nullptr;
    GSettingsSchema* schema = g_settings_schema_source_lookup(source, kSchema, TRUE);
    if (!schema) return nullptr;
    const bool hasKey = g_settings_schema_has_key(schema, key);
    // The lookup handed over a reference, dropped here before either way out.
    g_settings_schema_unref(schema);
    if (!hasKey) return nullptr;
    auto state = std::make_unique<State>();
    state->settings = g_settings_new(kSchema);
    state->key = key;
    return std::unique_ptr<GnomeInterfaceSetting>(new GnomeInterfaceSetting(std::move(state)));
}

GnomeInterfaceSetting::GnomeInterfaceSetting(std::unique_ptr<State> state) : state_(std::move(state)) {}

GnomeInterfaceSetting::~GnomeInterfaceSetting() {
    // The handler holds a raw pointer to the state, so it must go before the state does, even if
    // something else keeps the settings object alive.
    if (state_->handler) g_signal_handler_disconnect(state_->settings, state_->handler);
    g_object_unref(state_->settings);
}

// The key must hold a boolean; opening checks only that it exists, not its type.
bool GnomeInterfaceSetting::boolean() const { return g_settings_get_boolean(state_->settings, state_->key.c_str()); }

double GnomeInterfaceSetting::number() const { return g_settings_get_double(state_->settings, state_->key.c_str()); }

void GnomeInterfaceSetting::onChange(std::function<void()> changed) {
    state_->changed = std::move(changed);
    // The connected handler looks up the function in the state at each signal, so replacing it
    // needs no second connection.
    if (state_->handler) return;
    const std::string signal = "changed::" + state_->key;
    state_->handler = g_signal_connect(state_->settings, signal.c_str(), G_CALLBACK(State::onChanged), state_.get());
    // GSettings tells of changes only to keys read since a handler was connected.
    g_variant_unref(g_settings_get_value(state_->settings, state_->key.c_str()));
}

}  // namespace ui
