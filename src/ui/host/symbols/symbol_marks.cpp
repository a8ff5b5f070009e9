#include "ui/host/symbols/symbol_marks.h"

#include <QHash>
#include <QPainter>
#include <algorithm>
#include <future>
#include <map>

#include "ui/graphics/lru_cache.h"
#include "ui/host/symbols/symbol_geometry.h"

namespace ui {

namespace {

using symbols::MarkBuilder;
using symbols::Path;
using Builder = MarkBuilder;

const std::map<QString, Builder, std::less<>>& builders() {
    static const std::map<QString, Builder, std::less<>> table = [] {
        std::map<QString, Builder, std::less<>> m;
        const symbols::AddMark add = [&m](const char* name, Builder b) {
            m.emplace(QString::fromLatin1(name), std::move(b));
        };
        symbols::addStatusMarks(add);
        symbols::addControlMarks(add);
        symbols::addObjectMarks(add);
        symbols::addPlaceMarks(add);
        return m;
    }();
    return table;
}

Path fallbackMark(double w) {
    using namespace symbols;
    return unite({outline(squareShape(), w), textMark(QStringLiteral("?"), {0.3, 0.24, 0.4, 0.52})});
}

// Variants the screens might name that we draw with a sibling mark: "x.fill" falls back to "x" and back.
const Builder* findBuilder(QStringView name) {
    const auto& table = builders();
    if (auto it = table.find(name); it != table.end()) return &it->second;
    if (name.endsWith(u".fill")) {
        if (auto it = table.find(name.chopped(5)); it != table.end()) return &it->second;
    } else if (auto it = table.find(name.toString() + QStringLiteral(".fill")); it != table.end()) {
        return &it->second;
    }
    return nullptr;
}

// A mark's outline, from nothing but its builder (so that it can be built on any thread).
QPainterPath build(const Builder* builder, double lineWidth) {
    // As built, not simplified: filled by its own rule it draws the same, and simplifying cost a third of building.
    Path p = builder ? (*builder)(lineWidth) : fallbackMark(lineWidth);
    // Heavy line art can poke past the square; shrink it back in so frames never clip a mark.
    const QRectF bounds = p.boundingRect();
    const double overflow = std::max({0.0, -bounds.left(), -bounds.top(), bounds.right() - 1, bounds.bottom() - 1});
    if (overflow > 0) p = symbols::scaled(p, 0.5 / (0.5 + overflow));
    return p;
}

QString cacheKey(QStringView name, double lineWidth) {
    return name.toString() + QLatin1Char('@') + QString::number(lineWidth, 'f', 4);
}

// Boolean path operations are slow enough to matter at 60 frames a second: each mark is built once per width.
// Main thread only.
LruCache<QString, QPainterPath>& outlines() {
    static LruCache<QString, QPainterPath> cache(512);
    return cache;
}

}  // namespace

QPainterPath SymbolMarks::path(QStringView name, double lineWidth) {
    const QString key = cacheKey(name, lineWidth);
    if (const QPainterPath* hit = outlines().find(key)) return *hit;
    return outlines().insert(key, build(findBuilder(name), lineWidth));
}

void SymbolMarks::prepare(const std::vector<std::pair<QString, double>>& marks) {
    struct Missing {
        QString key;
        const Builder* builder;
        double lineWidth;
        QPainterPath outline;
    };
    std::vector<Missing> missing;
    for (const auto& [name, lineWidth] : marks) {
        QString key = cacheKey(name, lineWidth);
        if (outlines().find(key) ||
            std::any_of(missing.begin(), missing.end(), [&](const Missing& m) { return m.key == key; }))
            continue;
        missing.push_back({std::move(key), findBuilder(name), lineWidth, {}});
    }
    if (missing.size() < 2) return;  // one is built when it is painted
    // The builders only read their own arguments and a table made before this: each runs on a thread of its
    // own, the first on this one.
    std::vector<std::future<QPainterPath>> others;
    for (std::size_t i = 1; i < missing.size(); ++i)
        others.push_back(std::async(std::launch::async, build, missing[i].builder, missing[i].lineWidth));
    missing[0].outline = build(missing[0].builder, missing[0].lineWidth);
    for (std::size_t i = 1; i < missing.size(); ++i) missing[i].outline = others[i - 1].get();
    for (Missing& m : missing) outlines().insert(m.key, std::move(m.outline));
}

bool SymbolMarks::isKnown(QStringView name) { return findBuilder(name) != nullptr; }

QStringList SymbolMarks::knownNames() {
    QStringList names;
    for (const auto& [name, builder] : builders()) names << name;
    return names;
}

void SymbolMarks::paint(QPainter& painter, QStringView name, const QRectF& frame, const QColor& color,
                        double lineWidth) {
    const double side = std::min(frame.width(), frame.height());
    if (side <= 0) return;
    const QPointF topLeft(frame.center().x() - side / 2, frame.center().y() - side / 2);

    // Filling a mark's outline costs tens of microseconds; a list shows the same few marks over and over, so
    // each is rendered once per pixel size and colour and then copied. Only under a plain translation: scaled
    // or rotated painters draw the outline.
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const int pixels = qRound(side * dpr);
    if (painter.worldTransform().type() <= QTransform::TxTranslate && pixels > 0 && pixels <= 512) {
        static LruCache<QString, QImage> bitmaps(512);
        const QString key = QStringLiteral("%1@%2:%3:%4")
                                .arg(name, QString::number(lineWidth, 'f', 4), QString::number(pixels),
                                     QString::number(color.rgba(), 16));
        const QImage* bitmap = bitmaps.find(key);
        if (!bitmap) {
            QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(color);
            p.scale(pixels, pixels);
            p.drawPath(path(name, lineWidth));
            p.end();
            image.setDevicePixelRatio(dpr);
            bitmap = &bitmaps.insert(key, image);
        }
        painter.drawImage(topLeft, *bitmap);
        return;
    }

    QTransform t;
    t.translate(topLeft.x(), topLeft.y());
    t.scale(side, side);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawPath(t.map(path(name, lineWidth)));
    painter.restore();
}

}  // namespace ui
