#include "model/site/site_content.h"
#include "platform/defaults/user_defaults.h"
#include "platform/text/whole_match.h"
#include "storage/site_theme_keys.h"

#include <algorithm>
#include <cmath>

namespace {

void writeColour(defaults::UserDefaults& store, const QString& token, const std::optional<QString>& value) {
    if (value && text::matchesWhole(u"^#[0-9A-Fa-f]{6}$", *value)) {
        store.set(siteThemeKey(token), value->toUpper());
    } else {
        store.remove(siteThemeKey(token));
    }
}

void writeNumber(defaults::UserDefaults& store, const QString& token, std::optional<double> value, double low,
                 double high) {
    if (!value || !std::isfinite(*value)) {
        store.remove(siteThemeKey(token));
    } else {
        store.set(siteThemeKey(token), std::clamp(*value, low, high));
    }
}

}  // namespace

void SiteThemeSettings::persist(defaults::UserDefaults& store) const {
    writeColour(store, QStringLiteral("background"), background);
    writeColour(store, QStringLiteral("foreground"), foreground);
    writeColour(store, QStringLiteral("accent"), accent);
    writeColour(store, QStringLiteral("on-accent"), onAccent);
    writeColour(store, QStringLiteral("border"), border);
    writeNumber(store, QStringLiteral("border-width"), borderWidth, 2, 9);
    writeNumber(store, QStringLiteral("font-scale"), fontScale, 0.85, 1.25);
    writeNumber(store, QStringLiteral("spacing"), spacing, 0.8, 1.35);
    writeNumber(store, QStringLiteral("corner-radius"), cornerRadius, 0, 20);
}
