#pragma once

#include <QFont>

#include "ui/graphics/font.h"

namespace ui {

// Loads the DejaVu faces the app draws with from their files, once, so that what is on screen never depends on
// which fonts fontconfig happens to prefer. Returns false when a face is missing (text then falls back to Qt's
// default family). Needs a QGuiApplication.
bool loadDejaVuFonts();

// The Qt font for a resolved view font: DejaVu Sans, DejaVu Sans Condensed for the condensed width, DejaVu Sans
// Mono for the monospaced design; semibold and heavier weights use the bold face. One point of the view layer
// is one device-independent pixel.
QFont qtFont(const ResolvedFont& font);

}  // namespace ui
