/*
 * Paints short display lists into images in memory and judges the painter by the pixels that come
 * out. A list is filled with commands in drawing order, handed to DisplayListPainter::paint with a
 * QPainter and the area to cover, and the image is then sampled at points on either side of an
 * expected edge. Two tests go further and compare whole images, one against plain QPainter calls
 * and one against text laid out afresh. The last test needs no painter and asks the rounded corner
 * path itself which points it contains.
 */
#include "ui/host/display_list_painter.h"

#include <QImage>
#include <QPainter>
#include <cmath>
#include <optional>
#include <gtest/gtest.h>

#include "ui/host/continuous_corners.h"
#include "ui/host/qt_text_metrics.h"

namespace ui {
namespace {

const Color red = Color::rgb(255, 0, 0);
const Color blue = Color::rgb(0, 0, 255);

// Starts from white because a new QImage holds uninitialised pixels; in these tests a white pixel
// therefore means that nothing was drawn there.
QImage render(const DisplayList& list, QSize size = {100, 100}) {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    DisplayListPainter::paint(p, list, QRectF(QPointF(0, 0), size));
    return image;
}

FillShape rect(Rect r, Paint paint) { return {{ShapeKind::rectangle, r}, paint}; }

TEST(DisplayListPainter, FillsShapesWithColoursAndGradients) {
    DisplayList list;
    list.add(rect({10, 10, 30, 30}, red));
    list.add(FillShape{{ShapeKind::circle, {50, 0, 50, 100}}, blue});
    // The end points are relative to the shape, so the blend runs over the rectangle's own rows,
    // 60 to 100. Row 61 is about 4% of the way down and still nearly red, row 98 about 96% and
    // nearly blue.
    LinearGradient g{{{red, 0}, {blue, 1}}, UnitPoint::top(), UnitPoint::bottom()};
    list.add(rect({0, 60, 40, 40}, g));
    const QImage image = render(list);
    EXPECT_EQ(image.pixelColor(25, 25), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(9, 25), QColor(Qt::white));
    // The circle is the largest one centred in its rect: 25 points around (75, 50).
    EXPECT_EQ(image.pixelColor(75, 50), QColor(Qt::blue));
    // 30 points above the centre is outside the radius of 25, though still inside the rectangle
    // given to the circle.
    EXPECT_EQ(image.pixelColor(75, 20), QColor(Qt::white));
    EXPECT_GT(image.pixelColor(20, 61).red(), 200);
    EXPECT_GT(image.pixelColor(20, 98).blue(), 200);
}

TEST(DisplayListPainter, StrokesStayInsideTheirBounds) {
    // Core hands the stroke its shape inset by half the width; the painted line must end at the bounds.
    DisplayList list;
    const Rect bounds{20, 20, 60, 60};
    list.add(StrokeShape{{ShapeKind::rectangle, bounds.inset(4, 4)}, bounds, 8, red});
    const QImage image = render(list);
    EXPECT_EQ(image.pixelColor(20, 50), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(27, 50), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(19, 50), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(28, 50), QColor(Qt::white));
    // Miter joins keep the corners square.
    EXPECT_EQ(image.pixelColor(20, 20), QColor(Qt::red));
}

// Tall fills and strokes are drawn a band of rows at a time (so Qt keeps the blend on this thread): the pixels
// must be exactly those of one plain QPainter call, at either pixel ratio, under a clip or an opacity.
TEST(DisplayListPainter, TallRectanglesPaintTheSamePixelsAsOneQtCall) {
    const QColor veil(40, 90, 160, 107);
    // Fractional edges give partly covered pixels along the border, where a band drawn twice or
    // rounded differently would show.
    const Rect frac{16.3, 17.766, 92.4, 106.25};
    struct Case {
        const char* name;
        double scale;
        bool stroke;
        double lineWidth;
        QColor color;
        std::optional<Rect> clip;
        double opacity;
    };
    const Case cases[] = {
        {"translucent fill", 1, false, 0, veil, std::nullopt, 1},
        {"opaque fill at 2x", 2, false, 0, QColor(200, 30, 30), std::nullopt, 1},
        {"fill under a clip and an opacity", 1, false, 0, veil, Rect{10.5, 40.25, 60, 70}, 0.6},
        {"thick stroke", 1, true, 4.5, QColor(10, 10, 10), std::nullopt, 1},
        {"stroke at 2x under a clip", 2, true, 3.015, veil, Rect{0, 30.5, 100, 60}, 1},
        {"hairline stroke", 1, true, 0.8, QColor(10, 10, 10), std::nullopt, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The image has scale times as many pixels, 260 by 280 at 2x, while the pixel ratio keeps
        // the drawing coordinates at 130 by 140. Both drawings start from this same opaque
        // background, so translucent colours have something to blend with.
        auto canvas = [&] {
            QImage image(QSize(130, 140) * c.scale, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(c.scale);
            image.fill(QColor(240, 235, 225));
            return image;
        };
        const Color color = Color::rgb(c.color.red(), c.color.green(), c.color.blue(), c.color.alphaF());
        DisplayList list;
        if (c.clip) list.add(PushClip{*c.clip});
        list.add(PushOpacity{c.opacity});
        // The shape is the line's centre and the bounds lie half a width outside it: 2.25 points
        // on each side for the 4.5 stroke.
        if (c.stroke)
            list.add(StrokeShape{
                {ShapeKind::rectangle, frac}, frac.inset(-c.lineWidth / 2, -c.lineWidth / 2), c.lineWidth, color});
        else
            list.add(rect(frac, color));
        QImage ours = canvas();
        {
            // The inner block ends the painter before the image is compared.
            QPainter p(&ours);
            DisplayListPainter::paint(p, list, QRectF(0, 0, 130, 140));
        }
        QImage qts = canvas();
        {
            QPainter p(&qts);
            // Needed for the comparison to hold: without it the fractional edges would snap to
            // whole pixels instead of being partly covered.
            p.setRenderHint(QPainter::Antialiasing);
            if (c.clip) p.setClipRect(QRectF(c.clip->x, c.clip->y, c.clip->width, c.clip->height));
            p.setOpacity(c.opacity);
            const QRectF r(frac.x, frac.y, frac.width, frac.height);
            // The colour goes through the painter's own conversion, so a difference in the images
            // can't come from rounding the colour.
            const QColor qc = DisplayListPainter::qtColor(color);
            if (c.stroke) {
                // The join has to be named, as QPen's default bevels the corners.
                QPen pen(qc, c.lineWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
                pen.setMiterLimit(10);
                p.setPen(pen);
                p.drawRect(r);
            } else {
                p.fillRect(r, qc);
            }
        }
        // Exact equality with no tolerance: one pixel off by one level fails the case.
        EXPECT_TRUE(ours == qts);
    }
}

TEST(DisplayListPainter, ClipsAndOpacitiesNestAndUnwind) {
    DisplayList list;
    list.add(PushClip{{0, 0, 50, 100}});
    list.add(PushOpacity{0.5});
    // The rectangle spans the full width, but the clip keeps its left half. Half red over white
    // leaves red at 255 and brings green to about 128.
    list.add(rect({0, 0, 100, 50}, red));
    list.add(PopOpacity{});
    list.add(PopClip{});
    // Drawn after both pops, so it must be fully opaque and reach the right half, which the clip
    // had closed off.
    list.add(rect({0, 50, 100, 50}, blue));
    list.add(PopClip{});  // an unpaired pop is ignored
    const QImage image = render(list);
    const QColor half = image.pixelColor(25, 25);
    EXPECT_NEAR(half.red(), 255, 1);
    EXPECT_NEAR(half.green(), 128, 2);
    EXPECT_EQ(image.pixelColor(75, 25), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(75, 75), QColor(Qt::blue));
}

TEST(DisplayListPainter, DrawsTextInsideItsFrameWithItsAlignment) {
    // Finds the leftmost and rightmost columns that hold a dark pixel. With no ink the second
    // value stays -1, which the covered case below relies on.
    auto inkColumns = [](const QImage& image) {
        int minX = image.width(), maxX = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y).lightness() < 128) minX = std::min(minX, x), maxX = std::max(maxX, x);
        return std::pair{minX, maxX};
    };
    TextRun run;
    run.text = QStringLiteral("Deli");
    run.font = {17, FontWeight::bold, FontWidth::standard, FontDesign::standard, false};
    run.color = Color::black();
    run.frame = {0, 10, 200, 30};
    DisplayList leading, trailing;
    leading.add(run);
    run.alignment = TextAlignment::trailing;
    trailing.add(run);
    const auto [l0, l1] = inkColumns(render(leading, {200, 50}));
    const auto [t0, t1] = inkColumns(render(trailing, {200, 50}));
    EXPECT_LT(l0, 4);
    EXPECT_LT(l1, 60);
    EXPECT_GT(t1, 190);
    // Alignment moves the text without changing its width; two columns of slack allow for edges
    // that fall differently on the pixel grid.
    EXPECT_NEAR(t1 - t0, l1 - l0, 2);

    // A native editor over the frame shows the text; painting it too would double it.
    QImage covered(200, 50, QImage::Format_ARGB32);
    covered.fill(Qt::white);
    QPainter p(&covered);
    // The last argument lists frames to leave alone, and a text run with such a frame is skipped.
    DisplayListPainter::paint(p, leading, QRectF(0, 0, 200, 50), {run.frame});
    p.end();
    EXPECT_EQ(inkColumns(covered).second, -1);
}

// A run can carry the width its text was measured at. The painter may then draw those measured
// lines instead of breaking the text again, as long as they suit the frame and the truncation
// mode. Each case lays the text out, builds the same run with and without that width, and checks
// which lines are chosen and what they look like.
TEST(DisplayListPainter, TextIsDrawnFromTheLinesMeasuredWhenTheyFitItsFrame) {
    const ResolvedFont body{15, FontWeight::regular, FontWidth::standard, FontDesign::standard, false};
    const ResolvedFont heavy{22, FontWeight::heavy, FontWidth::condensed, FontDesign::standard, false};
    const QString paragraph = QStringLiteral("Slow-cooked, sliced thin and piled high on a French roll with our own "
                                             "giardiniera and a side of gravy for dipping.");
    struct Case {
        const char* name;
        QString text;
        ResolvedFont font;
        std::optional<int> lineLimit;
        double measuredAt;  // infinity: unbounded
        double frameWidth;  // 0: the measured width
        TruncationMode truncation;
        bool measuredLinesDrawn;
    };
    const Case cases[] = {
        {"one line, unbounded", QStringLiteral("VIEW \u2192"), body, std::nullopt, infinity, 0, TruncationMode::tail, true},
        {"wrapped", paragraph, body, std::nullopt, 180, 0, TruncationMode::tail, true},
        {"overhanging last letters", QStringLiteral("ITALIAN BEEF DELUXE WITH EXTRA PEPPY"), heavy, std::nullopt, 130, 0,
         TruncationMode::tail, true},
        // Cut at its end as measured, which the frame was sized for.
        {"cut at the line limit", paragraph, body, 2, 180, 0, TruncationMode::tail, true},
        // A cut elsewhere keeps another part of the text; a wider frame breaks the lines elsewhere.
        {"cut in the middle", paragraph, body, 2, 180, 0, TruncationMode::middle, false},
        {"measured narrower than drawn", paragraph, body, std::nullopt, 90, 220, TruncationMode::tail, false},
    };
    for (const Case& c : cases) {
        const TextLayoutOptions options{0, 0, c.lineLimit};
        // Infinity in the table means no width limit, which the layout function takes as an empty
        // optional; the run further down is given the infinity itself.
        const auto measured = layoutTextLines(c.text, c.font, options, std::isfinite(c.measuredAt) ? std::optional(c.measuredAt) : std::nullopt);
        TextRun run;
        run.text = c.text;
        run.font = c.font;
        run.color = Color::black();
        run.lineLimit = c.lineLimit;
        run.truncation = c.truncation;
        // The frame takes the measured width, not the width offered. Text wrapped at 180 may have
        // a widest line shorter than that, so breaking it again inside the frame could come out
        // differently.
        run.frame = {4, 4, c.frameWidth > 0 ? c.frameWidth : measured->size.width, measured->size.height};
        DisplayList again, reused;
        again.add(run);
        // Must come before laidOutWidth is set, since it stands for the run that knows nothing of
        // the earlier measurement.
        const auto laidOutAgain = DisplayListPainter::textLines(run);
        run.laidOutWidth = c.measuredAt;
        reused.add(run);
        // False is expected in two cases: a cut in the middle needs other text than the measured
        // cut at the end, and lines broken at 90 don't suit a frame 220 wide.
        EXPECT_EQ(DisplayListPainter::textLines(run) == measured, c.measuredLinesDrawn) << c.name;
        // Whole lines look the same either way.
        if (!measured->truncated || !c.measuredLinesDrawn)
            EXPECT_EQ(render(reused, {240, 200}), render(again, {240, 200})) << c.name;
        else
            EXPECT_LE(laidOutAgain->lines.back().text.size(), measured->lines.back().text.size()) << c.name;
    }
}

TEST(DisplayListPainter, SymbolsAndImagesLandInTheirFrames) {
    DisplayList list;
    list.add(SymbolDraw{QStringLiteral("heart.fill"), red, {0, 0, 40, 40}, FontWeight::bold, 17});
    QImage picture(4, 2, QImage::Format_ARGB32);
    picture.fill(Qt::blue);
    // The picture is twice as wide as it is high, so fitted into the 40 by 40 frame it becomes 40
    // by 20 and sits centred on rows 60 to 80. Row 55 is inside the frame but above the picture,
    // and stays white.
    list.add(ImageDraw{{}, picture, {50, 50, 40, 40}, {50, 60, 40, 20}, ContentMode::fit});
    const QImage image = render(list);
    EXPECT_EQ(image.pixelColor(20, 22), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(60, 70), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(60, 55), QColor(Qt::white));
}

TEST(ContinuousCorners, StayInsideTheRectAndBecomeACapsuleWhenRadiusIsLarge) {
    const QRectF r(0, 0, 100, 40);
    const QPainterPath soft = continuousRoundedRect(r, 12);
    // The curves must touch all four sides without bulging past them.
    EXPECT_EQ(soft.boundingRect(), r);
    EXPECT_FALSE(soft.contains(QPointF(1, 1)));
    EXPECT_TRUE(soft.contains(QPointF(50, 1)));
    // Further from the corner than a circular corner starts, the continuous one still eases in.
    QPainterPath circular;
    circular.addRoundedRect(r, 12, 12);
    // A circular corner of radius 12 ends at x = 12, so at 13.2 the edge is already flat and a
    // point 0.03 below it is inside. The continuous corner is still curving there and leaves the
    // same point out.
    EXPECT_TRUE(circular.contains(QPointF(13.2, 0.03)));
    EXPECT_FALSE(soft.contains(QPointF(13.2, 0.03)));

    // A radius beyond half the height acts as 20, giving round ends centred on (20, 20). The point
    // (1, 20) is 19 away and inside; (3, 3) is about 24 away and outside.
    const QPainterPath capsule = continuousRoundedRect(r, 500);
    EXPECT_TRUE(capsule.contains(QPointF(1, 20)));
    EXPECT_FALSE(capsule.contains(QPointF(3, 3)));
    // A zero radius still yields the full rectangle, not an empty path.
    EXPECT_EQ(continuousRoundedRect(r, 0).boundingRect(), r);
}

}  // namespace
}  // namespace ui
