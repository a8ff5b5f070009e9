#pragma once

#include "ui/graphics/font.h"

// The deli's two fonts: the system font, black weight, condensed width, in a text style picked from a nominal size
// times the theme's font scale. The size only picks the style; the point size is the style's under the customer's
// text-size setting, so text still follows that setting.

// Headings: largeTitle from 36, title from 28, title2 from 22, title3 from 17, else headline.
ui::Font displayFont(double size);
// Labels and badges: headline from 14, subheadline from 12, else footnote.
ui::Font labelFont(double size);

// Running text: the system font in the theme's body text style, semibold.
ui::Font runningTextFont();
// Code text: footnote, monospaced design, bold.
ui::Font codeFont();
