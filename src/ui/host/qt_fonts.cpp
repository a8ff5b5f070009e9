#include "ui/host/qt_fonts.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
#include <QSet>
#include <QScreen>
#include <algorithm>

#include "platform/fonts/font_config_warm_up.h"
#include "ui/graphics/lru_cache.h"

namespace ui {

namespace {

constexpr const char* kFontDirectory = "/usr/share/fonts/truetype/dejavu/";
struct FontFile {
    const char* family;
    const char* file;
};
constexpr FontFile kFontFiles[] = {
    {"DejaVu Sans", "DejaVuSans.ttf"},
    {"DejaVu Sans", "DejaVuSans-Bold.ttf"},
    {"DejaVu Sans Condensed", "DejaVuSansCondensed.ttf"},
    {"DejaVu Sans Condensed", "DejaVuSansCondensed-Bold.ttf"},
    {"DejaVu Sans Mono", "DejaVuSansMono.ttf"},
    {"DejaVu Sans Mono", "DejaVuSansMono-Bold.ttf"},
};

QString family(const ResolvedFont& f) {
    if (f.design == FontDesign::monospaced) return QStringLiteral("DejaVu Sans Mono");
    if (f.width == FontWidth::condensed) return QStringLiteral("DejaVu Sans Condensed");
    return QStringLiteral("DejaVu Sans");
}

// DejaVu has a book and a bold face only: lighter weights read as book, semibold and up as bold.
QFont::Weight qtWeight(FontWeight w) {
    return w >= FontWeight::semibold ? QFont::Bold : QFont::Normal;
}

// Qt sizes fonts in points of its logical DPI; the view layer's points are device-independent pixels.
double pointsPerPixel() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    return 72.0 / (dpi > 0 ? dpi : 96.0);
}

}  // namespace

static size_t qHash(const ResolvedFont& f, size_t seed) {
    return qHashMulti(seed, f.pointSize, int(f.weight), int(f.width), int(f.design), f.monospacedDigits);
}

bool loadDejaVuFonts() {
    static bool loaded = [] {
        // The desktop's own fonts usually have them already: reading the files again as the app's own costs a
        // fifth of the first frame. Only a family the desktop lacks is added from its files.
        fonts::awaitFontConfigWarmUp();
        // The names are families, not aliases: looking them up in the list skips the alias resolution of
        // QFontDatabase::hasFamily, a full fontconfig substitution per name (a twelfth of the first frame).
        const QStringList known = QFontDatabase::families();
        QSet<QString> missing;
        for (const auto& [familyName, file] : kFontFiles)
            if (!known.contains(QString::fromLatin1(familyName), Qt::CaseInsensitive))
                missing.insert(QString::fromLatin1(familyName));
        bool all = true;
        for (const auto& [familyName, file] : kFontFiles) {
            if (!missing.contains(QString::fromLatin1(familyName))) continue;
            if (QFontDatabase::addApplicationFont(QString::fromLatin1(kFontDirectory) + QLatin1String(file)) < 0)
                all = false;
        }
        return all;
    }();
    return loaded;
}

QFont qtFont(const ResolvedFont& f) {
    // Fonts are built for every text run of every frame: keep the few distinct ones.
    static LruCache<ResolvedFont, QFont> cache(256);
    if (const QFont* hit = cache.find(f)) return *hit;

    loadDejaVuFonts();
    QFont font(family(f));
    font.setPointSizeF(std::max(0.5, f.pointSize) * pointsPerPixel());
    font.setWeight(qtWeight(f.weight));
    font.setStyle(QFont::StyleNormal);
    // Unhinted outlines scale linearly, so a layout measured at one scale factor paints the same at another.
    font.setHintingPreference(QFont::PreferNoHinting);
    // DejaVu's digits already share one advance, so monospaced digits need no feature switch.
    cache.insert(f, font);
    return font;
}

}  // namespace ui
