#pragma once

#include <QStringView>

#include "ui/graphics/color.h"
#include "ui/graphics/font.h"

// The site theme as screens draw with it. Every reader looks its token up afresh, under "quenderhofs.site-theme." +
// token, in the theme store handed down to the view being built (ThemeSource, design/theme/theme_source.h);
// nothing is cached, so a theme the store writes shows wherever a view is next rebuilt.

// The stored colour text when a string is stored under the token, else `defaultHex`; either through colorFromHex.
ui::Color themeColor(QStringView token, QStringView defaultHex);
// The stored number, raised to `min` and then lowered to `max`, when anything is stored under the token (a
// non-number reads as whatever the store's numeric conversion gives); else `defaultValue`, unclamped.
double themeNumber(QStringView token, double defaultValue, double min, double max);

// The four theme colours with the defaults every screen uses.
ui::Color accentColor();      // "accent", #631723
ui::Color foregroundColor();  // "foreground", #181A17
ui::Color backgroundColor();  // "background", #F8CC46
ui::Color borderColor();      // "border", #631723
// Muted text: the foreground colour at opacity 0.72.
ui::Color mutedForegroundColor();

// The soft fill of panels: the background colour at opacity 0.22 when a background token is stored (even one equal
// to the default), else the opaque panel cream #FFF7D5.
ui::Color panelFill();

// Fixed colours of the deli, whatever the published theme.
ui::Color deliMuted();  // sRGB 0.79, 0.75, 0.68: image placeholder wash, disabled primary buttons
ui::Color deliGreen();  // sRGB 0.16, 0.37, 0.23: open for online ordering, vegetarian tags
// Text and icons on accent fills.
inline constexpr ui::Color onAccentColor() { return ui::Color::white(); }

// "border-width", default 4.5, from 2 to 9.
double themeBorderWidth();
// "font-scale", default 1, from 0.85 to 1.25.
double themeFontScale();

// Sizes derived from the border width, each from a fresh reading.
double thinStrokeWidth();  // light outlines: 0.67 x bw, at most 5, at least 2
double thickRuleWidth();   // section and panel rules: the larger of bw and min(1.34 x bw, 10)
double heavyRuleWidth();   // the heaviest frames: the larger of bw and min(2 x bw, 14)

// The text style of running text: body above font scale 1.12, footnote below 0.9, subheadline between.
ui::TextStyle bodyTextStyle();
