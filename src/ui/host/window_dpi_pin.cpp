#include "ui/host/window_dpi_pin.h"

#include <QByteArray>
#include <QDir>
#include <QLibraryInfo>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>

#include "ui/host/gnome_interface_settings.h"

namespace ui {

namespace {

constexpr const char* kQtDpi = "QT_FONT_DPI";
constexpr double kBaseDpi = 96;

// Whether Qt will draw through the X server: asked for by name, or by default where the session is not Wayland
// or Qt has no Wayland platform here. Nothing connects to X otherwise (a Wayland desktop may start its X server
// only for clients that connect).
bool qtUsesX11() {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty()) return platform.startsWith("xcb");
    if (qgetenv("DISPLAY").isEmpty()) return false;
    if (qgetenv("XDG_SESSION_TYPE") != "wayland" || qgetenv("WAYLAND_DISPLAY").isEmpty()) return true;
    const QDir platforms(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms"));
    return platforms.entryList({QStringLiteral("libqwayland*")}, QDir::Files).isEmpty();
}

// The X server's "Xft.dpi" resource, the DPI Qt takes at start.
std::optional<double> xServerDpi() {
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    const std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t*)> closer(connection, xcb_disconnect);
    if (xcb_connection_has_error(connection)) return std::nullopt;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && screens.rem; ++i) xcb_screen_next(&screens);
    if (!screens.rem) return std::nullopt;
    const xcb_get_property_cookie_t cookie = xcb_get_property(connection, false, screens.data->root,
                                                              XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING, 0, 1 << 16);
    const std::unique_ptr<xcb_get_property_reply_t, void (*)(void*)> reply(
        xcb_get_property_reply(connection, cookie, nullptr), std::free);
    if (!reply || reply->format != 8) return std::nullopt;
    const QByteArray resources(static_cast<const char*>(xcb_get_property_value(reply.get())),
                               xcb_get_property_value_length(reply.get()));
    for (const QByteArray& line : resources.split('\n')) {
        if (!line.startsWith("Xft.dpi:")) continue;
        bool ok = false;
        const double dpi = line.mid(8).trimmed().toDouble(&ok);
        if (ok && dpi > 0) return dpi;
    }
    return std::nullopt;
}

}  // namespace

std::optional<int> windowDpiWithoutTextScale(double dpi, double textScale) {
    if (!(dpi > 0) || !(textScale > 0) || !std::isfinite(dpi) || !std::isfinite(textScale)) return std::nullopt;
    const double windowScale = dpi / (kBaseDpi * textScale);
    const double whole = std::round(windowScale);
    // The daemon writes the DPI as a whole number: allow its rounding.
    if (whole < 1 || std::abs(dpi - kBaseDpi * textScale * whole) > 1) return std::nullopt;
    return int(kBaseDpi * whole);
}

WindowDpiPin::WindowDpiPin() {
    if (!qEnvironmentVariableIsEmpty(kQtDpi) || !qtUsesX11()) return;
    const std::unique_ptr<GnomeInterfaceSetting> scaling = GnomeInterfaceSetting::open("text-scaling-factor");
    if (!scaling) return;
    const std::optional<double> dpi = xServerDpi();
    if (!dpi) return;
    dpi_ = windowDpiWithoutTextScale(*dpi, scaling->number());
    if (dpi_) qputenv(kQtDpi, QByteArray::number(*dpi_));
}

void WindowDpiPin::applicationStarted() {
    if (dpi_) qunsetenv(kQtDpi);
}

}  // namespace ui
