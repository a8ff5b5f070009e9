#include "design/theme/theme_readers.h"

#include <algorithm>

#include "design/theme/hex_color.h"
#include "design/theme/theme_source.h"
#include "platform/defaults/user_defaults.h"
#include "storage/site_theme_keys.h"

ui::Color themeColor(QStringView token, QStringView defaultHex) {
    if (defaults::UserDefaults* store = themeDefaults()) {
        // The writer keeps only valid colour texts here; whatever is stored is read as it is.
        if (const auto stored = store->string(siteThemeKey(token))) return colorFromHex(*stored);
    }
    return colorFromHex(defaultHex);
}

double themeNumber(QStringView token, double defaultValue, double min, double max) {
    defaults::UserDefaults* store = themeDefaults();
    const QString key = siteThemeKey(token);
    if (!store || !store->contains(key)) return defaultValue;
    double value = store->doubleValue(key);
    if (value < min) value = min;
    if (value > max) value = max;
    return value;
}

ui::Color accentColor() { return themeColor(u"accent", u"#631723"); }
ui::Color foregroundColor() { return themeColor(u"foreground", u"#181A17"); }
ui::Color backgroundColor() { return themeColor(u"background", u"#F8CC46"); }
ui::Color borderColor() { return themeColor(u"border", u"#631723"); }
ui::Color mutedForegroundColor() { return foregroundColor().opacity(0.72); }

ui::Color panelFill() {
    defaults::UserDefaults* store = themeDefaults();
    if (store && store->string(siteThemeKey(u"background"))) return backgroundColor().opacity(0.22);
    static const ui::Color cream = colorFromHex(u"#FFF7D5");
    return cream;
}

ui::Color deliMuted() {
    static constexpr ui::Color muted(0.79f, 0.75f, 0.68f);
    return muted;
}

ui::Color deliGreen() {
    static constexpr ui::Color green(0.16f, 0.37f, 0.23f);
    return green;
}

double themeBorderWidth() { return themeNumber(u"border-width", 4.5, 2, 9); }
double themeFontScale() { return themeNumber(u"font-scale", 1, 0.85, 1.25); }

double thinStrokeWidth() { return std::max(std::min(0.67 * themeBorderWidth(), 5.0), 2.0); }

double thickRuleWidth() {
    const double bw = themeBorderWidth();
    return std::max(bw, std::min(1.34 * bw, 10.0));
}

double heavyRuleWidth() {
    const double bw = themeBorderWidth();
    return std::max(bw, std::min(2 * bw, 14.0));
}

ui::TextStyle bodyTextStyle() {
    const double fs = themeFontScale();
    if (fs > 1.12) return ui::TextStyle::body;
    if (fs < 0.9) return ui::TextStyle::footnote;
    return ui::TextStyle::subheadline;
}
