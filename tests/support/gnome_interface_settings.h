#pragma once

#include <gio/gio.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace testsupport {

// GNOME's desktop interface settings in GSettings' in-memory store, so a test makes the desktop's choices without
// touching anyone's real ones. Keys set are reset when it goes.
class GnomeInterfaceSettings {
public:
    // Before anything in the test program reads GSettings (in SetUpTestSuite).
    static void useMemoryStore() { setenv("GSETTINGS_BACKEND", "memory", 1); }

    GnomeInterfaceSettings() {
        GSettingsSchemaSource* source = g_settings_schema_source_get_default();
        GSettingsSchema* schema = source ? g_settings_schema_source_lookup(source, kSchema, TRUE) : nullptr;
        if (!schema) return;
        g_settings_schema_unref(schema);
        settings_ = g_settings_new(kSchema);
    }
    ~GnomeInterfaceSettings() {
        if (!settings_) return;
        for (const std::string& key : touched_) g_settings_reset(settings_, key.c_str());
        g_object_unref(settings_);
    }
    GnomeInterfaceSettings(const GnomeInterfaceSettings&) = delete;
    GnomeInterfaceSettings& operator=(const GnomeInterfaceSettings&) = delete;

    // Whether gsettings-desktop-schemas is installed.
    bool installed() const { return settings_ != nullptr; }

    // Each sets the key and lets GSettings tell those watching it, as the desktop's change would.
    void setBoolean(const char* key, bool value) {
        g_settings_set_boolean(settings_, key, value);
        changed(key);
    }
    void setNumber(const char* key, double value) {
        g_settings_set_double(settings_, key, value);
        changed(key);
    }

private:
    static constexpr const char* kSchema = "org.gnome.desktop.interface";
    void changed(const char* key) {
        touched_.emplace_back(key);
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
    }

    GSettings* settings_ = nullptr;
    std::vector<std::string> touched_;
};

}  // namespace testsupport
