/*
 * Checks symbol marks by the pixels they leave. The shared path is raster, which paints a named
 * mark in black on a white 48 x 48 image, then coverage, which reduces that image to one ink
 * figure, so marks can be compared by weight or byte for byte. The last two tests paint their own
 * images, because they vary what raster holds fixed: the colour, the painter's scale and the shape
 * of the frame.
 */
#include "ui/host/symbols/symbol_marks.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>
#include <map>

#include "host_test_window.h"

namespace ui {
namespace {

// Every symbol name the app's screens use.
const char* const kScreenSymbols[] = {
    "exclamationmark.triangle.fill", "exclamationmark.triangle", "heart", "heart.fill", "arrow.right",
    "arrow.up.right", "takeoutbag.and.cup.and.straw", "takeoutbag.and.cup.and.straw.fill",
    "checkmark.square.fill", "checkmark.square", "square", "bag", "bag.fill", "checkmark.seal.fill",
    "xmark.circle.fill", "xmark", "rectangle.on.rectangle", "plus", "minus", "play.fill", "mappin.and.ellipse",
    "fork.knife", "flame.fill", "clock.arrow.circlepath", "slider.horizontal.3", "phone.fill", "phone",
    "person.3.fill", "person.2", "newspaper.fill", "magnifyingglass", "list.bullet", "line.3.horizontal.decrease",
    "creditcard", "creditcard.and.123", "clock", "clock.fill", "chevron.up.chevron.down", "chevron.right",
    "chevron.left", "chevron.down", "checkmark.circle.fill", "checkmark", "circle", "bookmark", "bookmark.fill",
    "book.closed.fill", "bell", "bell.fill", "arrow.triangle.turn.up.right.diamond", "leaf.fill", "star.fill",
    "trash", "pencil", "info.circle", "ellipsis",
};

// The mark rasterised at 48 x 48: what a person would see.
QImage raster(QStringView name, double lineWidth = SymbolMarks::kRegularLineWidth) {
    QImage image(48, 48, QImage::Format_Grayscale8);
    image.fill(Qt::white);
    QPainter p(&image);
    SymbolMarks::paint(p, name, QRectF(0, 0, 48, 48), Qt::black, lineWidth);
    return image;
}

// Averages darkness over the whole image, from 0 for all white to 1 for all black. Antialiased
// edges count in part: a pixel of grey 51 adds 1 - 51/255 = 0.8.
double coverage(const QImage& image) {
    double ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) ink += 1.0 - qGray(image.pixel(x, y)) / 255.0;
    return ink / (image.width() * image.height());
}

TEST(SymbolMarks, EveryScreenSymbolHasItsOwnVisibleMark) {
    std::map<QByteArray, QString> seen;
    for (const char* name : kScreenSymbols) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(SymbolMarks::isKnown(QString::fromLatin1(name)));
        const QPainterPath path = SymbolMarks::path(QString::fromLatin1(name));
        // Outlines live in a unit square that paint scales up to the frame; the rectangle runs
        // from -0.01 to 1.01 on both axes to forgive rounding in the curves.
        EXPECT_TRUE(QRectF(-0.01, -0.01, 1.02, 1.02).contains(path.boundingRect())) << path.boundingRect().width();
        const QImage image = raster(QString::fromLatin1(name));
        const double ink = coverage(image);
        // The lower bound catches a blank or barely visible mark and the upper one a nearly solid
        // block. Of 2304 pixels, 0.04 is about 92 fully black ones.
        EXPECT_GT(ink, 0.04);
        EXPECT_LT(ink, 0.85);
        // The raw bytes serve as the map key. A row is 48 one-byte pixels, already a multiple of
        // the four bytes QImage aligns rows to, so no padding with undefined content gets into the
        // comparison.
        const QByteArray bits(reinterpret_cast<const char*>(image.constBits()), int(image.sizeInBytes()));
        // On a duplicate, emplace keeps the earlier entry and returns it, which is how the message
        // can name the symbol that drew the same picture first.
        const auto [it, inserted] = seen.emplace(bits, QString::fromLatin1(name));
        EXPECT_TRUE(inserted) << "draws the same as " << it->second.toStdString();
    }

    // A sheet of every mark beside the test program, for a person to judge them by eye.
    const int columns = 8, cell = 64;
    // One cell more than the list, for the fallback mark. The row count below rounds up, so 9
    // cells in 8 columns would take (9 + 7) / 8 = 2 rows.
    const int count = int(std::size(kScreenSymbols)) + 1;
    QImage sheet(columns * cell, (count + columns - 1) / columns * cell, QImage::Format_ARGB32);
    sheet.fill(Qt::white);
    QPainter p(&sheet);
    for (int i = 0; i < count; ++i) {
        const QString name = i < count - 1 ? QString::fromLatin1(kScreenSymbols[i]) : QStringLiteral("unknown");
        SymbolMarks::paint(p, name, QRectF((i % columns) * cell + 12, (i / columns) * cell + 12, 40, 40), Qt::black);
    }
    // The painter has to finish with the sheet before it is written to disk.
    p.end();
    EXPECT_TRUE(sheet.save(hosttest::screenshotPath(QStringLiteral("symbol_marks.png"))));
}

TEST(SymbolMarks, FilledVariantsCarryMoreInkThanOutlines) {
    for (const char* base : {"heart", "bag", "bell", "bookmark", "clock", "takeoutbag.and.cup.and.straw"}) {
        const QString name = QString::fromLatin1(base);
        EXPECT_GT(coverage(raster(name + QStringLiteral(".fill"))), coverage(raster(name)) * 1.3) << base;
    }
    // Cut-outs stay open: the check of a filled check box is drawn in the background colour.
    const QImage box = raster(u"checkmark.square.fill");
    // The first pixel lies on the check and must stay near white; the second lies in the filled
    // box and must be near black. Moving either shape in the drawing means choosing new pixels
    // here.
    EXPECT_GT(qGray(box.pixel(20, 33)), 200);
    EXPECT_LT(qGray(box.pixel(8, 8)), 60);
}

TEST(SymbolMarks, HeavierWeightsDrawHeavierLines) {
    for (const char* name : {"plus", "chevron.right", "magnifyingglass"})
        EXPECT_GT(coverage(raster(QString::fromLatin1(name), SymbolMarks::kBoldLineWidth)),
                  coverage(raster(QString::fromLatin1(name))) * 1.15)
            << name;
}

TEST(SymbolMarks, UnknownNamesGetTheFallbackMark) {
    EXPECT_FALSE(SymbolMarks::isKnown(u"no.such.symbol"));
    const QImage fallback = raster(u"no.such.symbol");
    EXPECT_GT(coverage(fallback), 0.05);
    // The images must be identical, so the fallback may not depend on the name asked for.
    EXPECT_EQ(fallback, raster(u"another.unknown"));
    // A variant we have no separate mark for borrows its sibling's.
    EXPECT_TRUE(SymbolMarks::isKnown(u"trash.fill"));
    EXPECT_EQ(raster(u"trash.fill"), raster(u"trash"));
}

TEST(SymbolMarks, CopiedBitmapsMatchTheOutlineAndKeepTheirColour) {
    // An unscaled painter gets a cached bitmap; a scaled one fills the outline. Both must show the same mark.
    QImage copied(48, 48, QImage::Format_ARGB32);
    copied.fill(Qt::white);
    // These start as copies of the white image; QImage detaches when painted on, so each painter
    // below changes its own pixels only.
    QImage drawn = copied, red = copied;
    {
        QPainter p(&red);
        // Red goes first on purpose: a cache that ignored colour would hand this bitmap to the
        // blue draw that follows at the same size.
        SymbolMarks::paint(p, u"bell.fill", QRectF(0, 0, 48, 48), Qt::red);
    }
    {
        QPainter p(&copied);
        SymbolMarks::paint(p, u"bell.fill", QRectF(0, 0, 48, 48), Qt::blue);  // same size, other colour
    }
    {
        QPainter p(&drawn);
        // Scaling by 2 makes the 24-unit frame cover the same 48 x 48 pixels, so the two images
        // can be compared point by point.
        p.scale(2, 2);
        SymbolMarks::paint(p, u"bell.fill", QRectF(0, 0, 24, 24), Qt::blue);
    }
    int differing = 0, inked = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x) {
            const QColor a = copied.pixelColor(x, y), b = drawn.pixelColor(x, y);
            // White paper has red at 255 and a leftover red mark has blue near 0, so neither
            // counts as blue ink. Requiring over 300 such pixels keeps two blank images from
            // passing as equal.
            if (a.blue() > 200 && a.red() < 60) ++inked;
            // Edges may be smoothed differently on the two routes, hence a tolerance of 40 per
            // channel and a few pixels allowed beyond it.
            if (std::abs(a.red() - b.red()) > 40 || std::abs(a.blue() - b.blue()) > 40) ++differing;
        }
    EXPECT_GT(inked, 300);
    EXPECT_LT(differing, 20);
}

TEST(SymbolMarks, PaintFitsTheMarkCentredInANonSquareFrame) {
    QImage image(80, 40, QImage::Format_Grayscale8);
    image.fill(Qt::white);
    QPainter p(&image);
    SymbolMarks::paint(p, u"circle", QRectF(0, 0, 80, 40), Qt::black);
    p.end();
    int minX = 80, maxX = -1;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 80; ++x)
            if (qGray(image.pixel(x, y)) < 128) minX = std::min(minX, x), maxX = std::max(maxX, x);
    // Columns run from 0 to 79, so their middle is 39.5. A mark fitted to the 40-pixel height
    // spans about columns 20 to 59; one stretched to the frame's width would fail the next check.
    EXPECT_NEAR((minX + maxX) / 2.0, 39.5, 1.0);
    EXPECT_LE(maxX - minX, 40);
}

}  // namespace
}  // namespace ui
