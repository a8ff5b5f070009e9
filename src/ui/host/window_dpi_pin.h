#pragma once

#include <optional>

namespace ui {

// GNOME's settings daemon puts its text-scaling factor into the X server's DPI (96 × text scale × window scale),
// and Qt on X11 scales whole windows by that DPI, following it live. The app sizes its text from the text scale
// itself (desktopTextSize), so there the window would grow and its text twice over.
//
// The DPI without the text scale, 96 × the whole-window scale, when `xServerDpi` has that shape for
// `textScale`; nothing otherwise (a DPI set by hand for everything stays Qt's to apply).
std::optional<int> windowDpiWithoutTextScale(double xServerDpi, double textScale);

// Pins Qt's DPI on X11 to the DPI without GNOME's text scale for the run (QT_FONT_DPI, which Qt reads when the
// application starts and keeps, so later changes of the text setting no longer scale the window either). Create
// it before the QGuiApplication and call applicationStarted() right after: the programs the app opens (the
// browser) must not inherit the pin. Leaves a QT_FONT_DPI the customer set alone.
class WindowDpiPin {
public:
    WindowDpiPin();
    void applicationStarted();
    // The DPI pinned, if any.
    std::optional<int> dpi() const { return dpi_; }

private:
    std::optional<int> dpi_;
};

}  // namespace ui
