#pragma once

#include <QImage>

// The deli's logo as the app carries it when its resources hold no logo picture: a badge drawn once, on a
// transparent ground so it sits on the theme's background.
QImage builtInLogoImage();
// Starts drawing it on a thread of its own, so that a window starting meanwhile finds it drawn when its first
// frame needs it. Call once the application object exists (the drawing needs the fonts).
void prepareBuiltInLogoImage();
