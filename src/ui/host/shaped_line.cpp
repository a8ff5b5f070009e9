#include "ui/host/shaped_line.h"

#include <QFont>
#include <QHash>
#include <QPainter>
#include <QString>
#include <QTextLayout>
#include <memory>

#include "ui/graphics/lru_cache.h"

namespace ui {

namespace {

struct LineKey {
    QString text;
    QFont font;
    Qt::LayoutDirection direction;
    bool operator==(const LineKey&) const = default;
};

size_t qHash(const LineKey& k, size_t seed) { return qHashMulti(seed, k.text, k.font, int(k.direction)); }

// A line laid out as drawText lays it out: the painter's font as the painter resolved it and its direction, no
// wrapping, device metrics. Left unbounded, the line starts at the layout's left edge in either direction.
std::shared_ptr<QTextLayout> shape(const QString& text, const QFont& font, Qt::LayoutDirection direction) {
    auto layout = std::make_shared<QTextLayout>(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(direction);
    layout->setTextOption(option);
    layout->setCacheEnabled(true);
    layout->beginLayout();
    layout->createLine();
    layout->endLayout();
    return layout;
}

}  // namespace

void drawShapedLine(QPainter& painter, const QPointF& origin, const QString& text) {
    // Tabs are stepped over by drawText but stopped at by a layout.
    if (text.isEmpty() || text.contains(QLatin1Char('\t'))) return painter.drawText(origin, text);
    // A few screens' worth of lines: what a repaint draws again, not every line a long list ever showed.
    static LruCache<LineKey, std::shared_ptr<QTextLayout>> cache(512);
    LineKey key{text, painter.font(), painter.layoutDirection()};
    std::shared_ptr<QTextLayout> layout;
    if (auto* hit = cache.find(key))
        layout = *hit;
    else
        layout = cache.insert(key, shape(text, key.font, key.direction));
    const QTextLine line = layout->lineAt(0);
    // The layout puts the baseline at its top plus the line's ascent (a whole number of 64ths, as drawText
    // rounds the origin to): the same glyph positions.
    layout->draw(&painter, QPointF(origin.x(), origin.y() - line.ascent()));
}

}  // namespace ui
