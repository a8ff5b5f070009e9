#pragma once

#include <QImage>

// The deli's logo as the app carries it when its resources hold no logo picture: a badge drawn once, on a
// transparent ground so it sits on the theme's background.
QImage builtInLogoImage();
