#include "ui/host/shaped_line.h"

#include <gtest/gtest.h>
#include <QImage>
#include <QPainter>

#include "ui/host/qt_fonts.h"

namespace ui {
namespace {

// A shaped line kept between frames must draw exactly what drawText draws, the first time and from the cache,
// whatever the script, the font's tracking, the pixel ratio or the fraction of a pixel the origin falls on.
TEST(ShapedLine, DrawsTheSamePixelsAsDrawTextAndAgainFromTheCache) {
    struct Case {
        const char* name;
        QString text;
        double tracking;
        FontWeight weight;
        QPointF origin;
        double scale;
        Qt::LayoutDirection direction = Qt::LayoutDirectionAuto;  // a painter on an image; a window's is left to right
    };
    const Case cases[] = {
        {"plain", QStringLiteral("ITALIAN SUB · $12.50"), 0, FontWeight::regular, {3.3, 20.766}, 1},
        {"tracked bold", QStringLiteral("QUENDERHOF'S DELI"), 1.2, FontWeight::bold, {4.71, 18.25}, 1},
        {"marks and ligatures",
         QStringLiteral("Cre\u0301me fine\uFB01 office"),
         0,
         FontWeight::regular,
         {0.5, 21.1},
         2},
        {"right-to-left inside",
         QStringLiteral("Falafel \u05E4\u05DC\u05D0\u05E4\u05DC wrap"),
         0,
         FontWeight::medium,
         {2.2, 19.9},
         1},
        {"right-to-left first",
         QStringLiteral("\u05E4\u05DC\u05D0\u05E4\u05DC wrap"),
         0,
         FontWeight::regular,
         {2.2, 19.9},
         1},
        {"right-to-left first, left-to-right painter",
         QStringLiteral("\u05E4\u05DC\u05D0\u05E4\u05DC wrap"),
         0,
         FontWeight::regular,
         {2.2, 19.9},
         1,
         Qt::LeftToRight},
        {"tab stepped over", QStringLiteral("a\tb"), 0, FontWeight::regular, {1, 20}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFont font = qtFont(ResolvedFont{15, c.weight});
        if (c.tracking != 0) font.setLetterSpacing(QFont::AbsoluteSpacing, c.tracking);
        auto draw = [&](bool shaped) {
            QImage image(QSize(320, 30) * c.scale, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(c.scale);
            image.fill(Qt::white);
            QPainter p(&image);
            p.setRenderHint(QPainter::TextAntialiasing);
            p.setFont(font);
            p.setLayoutDirection(c.direction);
            p.setPen(QColor(30, 40, 50));
            if (shaped)
                drawShapedLine(p, c.origin, c.text);
            else
                p.drawText(c.origin, c.text);
            return image;
        };
        const QImage expected = draw(false);
        EXPECT_TRUE(draw(true) == expected) << "first draw";
        EXPECT_TRUE(draw(true) == expected) << "from the cache";
    }
}

}  // namespace
}  // namespace ui
