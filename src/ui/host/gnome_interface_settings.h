#pragma once

#include <functional>
#include <memory>

namespace ui {

// One key of GNOME's desktop interface settings (org.gnome.desktop.interface) read through GSettings, so the
// desktop's own choices (animations, text size) reach the app. The GLib side stays in the source file: its
// headers and Qt's both name things "signals".
class GnomeInterfaceSetting {
public:
    // Null where the schema or the key is not installed: asking GSettings for a schema it does not know ends
    // the program.
    static std::unique_ptr<GnomeInterfaceSetting> open(const char* key);
    ~GnomeInterfaceSetting();
    GnomeInterfaceSetting(const GnomeInterfaceSetting&) = delete;
    GnomeInterfaceSetting& operator=(const GnomeInterfaceSetting&) = delete;

    bool boolean() const;
    double number() const;

    // Calls `changed` after every change of the key while this lives; the desktop's notice comes through the
    // event loop. A later call replaces the earlier function.
    void onChange(std::function<void()> changed);

private:
    struct State;
    explicit GnomeInterfaceSetting(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

}  // namespace ui
