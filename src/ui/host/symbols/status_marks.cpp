// Checks, crosses, warnings, notices and plain outlines.

#include <QPolygonF>
#include <QTransform>
#include <cmath>
#include <numbers>

#include "ui/host/symbols/symbol_geometry.h"

namespace ui::symbols {

// Registers check, cross, warning, bell, star and plain outline marks, each as a function from a
// line width to a path. Filled marks mostly subtract their symbol from a solid shape, leaving a
// hole, while outlined marks unite the strokes of both. Symbols placed in a frame are scaled
// before they are stroked, so the line width is not shrunk with them.
void addStatusMarks(const AddMark& add) {
    add("exclamationmark.triangle.fill", [](double w) {
        // Rounding by 0.12 adds 0.06 on each side, which takes the lower corners exactly to x = 0
        // and x = 1.
        return softPolygon({{0.5, 0.1}, {0.94, 0.88}, {0.06, 0.88}}, 0.12).subtracted(exclamationArt(w));
    });

    add("exclamationmark.triangle",
        [](double w) { return unite({outline(triangleShape(), w), exclamationArt(w)}); });

    // Scaling by 0.8 brings the check's ends from 0.22 and 0.78 to 0.276 and 0.724.
    add("checkmark.square.fill",
        [](double w) { return squareShape().subtracted(outline(scaled(checkArt(), 0.8), w * 1.2)); });

    add("checkmark.square", [](double w) {
        return unite({outline(squareShape(), w), outline(scaled(checkArt(), 0.8), w)});
    });

    add("square", [](double w) { return outline(squareShape(), w); });

    add("checkmark.seal.fill", [](double w) {
        QPolygonF star;
        const int points = 24;
        for (int i = 0; i < points; ++i) {
            const double a = 2 * std::numbers::pi * i / points;
            // Alternating radii over 24 points give 12 teeth. The 0.06 stroke added below rounds
            // them and extends the tips from 0.47 to 0.5, just touching the square's edge.
            const double r = i % 2 ? 0.41 : 0.47;
            star << QPointF(0.5 + r * std::cos(a), 0.5 + r * std::sin(a));
        }
        Path seal;
        seal.addPolygon(star);
        seal.closeSubpath();
        seal = seal.united(outline(seal, 0.06));
        return seal.subtracted(outline(scaled(checkArt(), 0.72), w * 1.2));
    });

    add("xmark.circle.fill",
        [](double w) { return circleShape().subtracted(outline(scaled(xArt(0.3), 0.8), w * 1.1)); });

    add("xmark", [](double w) { return outline(xArt(0.2), w); });

    add("checkmark.circle.fill",
        [](double w) { return circleShape().subtracted(outline(scaled(checkArt(), 0.8), w * 1.2)); });

    add("checkmark.circle", [](double w) {
        return unite({outline(circleShape(), w), outline(scaled(checkArt(), 0.8), w)});
    });

    // Uses its own wider points instead of `checkArt`, as there is no frame to fit inside.
    add("checkmark", [](double w) { return outline(polyline({{0.1, 0.54}, {0.38, 0.82}, {0.9, 0.18}}), w); });

    add("circle", [](double w) { return outline(circleShape(), w); });

    auto bellBody = [] {
        Path b;
        b.moveTo(0.5, 0.13);
        b.cubicTo(0.31, 0.13, 0.24, 0.28, 0.24, 0.45);
        b.lineTo(0.24, 0.6);
        b.lineTo(0.12, 0.76);
        b.lineTo(0.88, 0.76);
        b.lineTo(0.76, 0.6);
        b.lineTo(0.76, 0.45);
        b.cubicTo(0.76, 0.28, 0.69, 0.13, 0.5, 0.13);
        b.closeSubpath();
        return b;
    };

    add("bell.fill", [=](double) {
        // The stroke lowers the body's base from 0.76 to 0.78, and the clapper starts at 0.85 -
        // 0.08 = 0.77, so they merge.
        return unite({bellBody().united(outline(bellBody(), 0.04)), disc({0.5, 0.85}, 0.08),
                      disc({0.5, 0.1}, 0.05)});
    });

    add("bell", [=](double w) {
        return unite({outline(bellBody(), w), disc({0.5, 0.86}, 0.07), disc({0.5, 0.1}, 0.045)});
    });

    add("star.fill", [](double) {
        QPolygonF star;
        for (int i = 0; i < 10; ++i) {
            // Starts at the top, since y points down, and steps 36 degrees between outer and inner
            // points.
            const double a = -std::numbers::pi / 2 + std::numbers::pi * i / 5;
            const double r = i % 2 ? 0.2 : 0.46;
            // The centre sits at 0.54 because a five-pointed star reaches higher than it does low:
            // the tips span 0.08 to about 0.91.
            star << QPointF(0.5 + r * std::cos(a), 0.54 + r * std::sin(a));
        }
        Path p;
        p.addPolygon(star);
        p.closeSubpath();
        return p.united(outline(p, 0.04));
    });

    add("info.circle", [](double w) {
        Path art = polyline({{0.42, 0.44}, {0.5, 0.44}, {0.5, 0.72}});
        art.addPath(line({0.4, 0.72}, {0.6, 0.72}));
        // The dot is 1.4w across, slightly heavier than the stem. At w = 0.08 it ends at 0.356 and
        // the stem's stroke begins at 0.4, so they stay apart.
        return unite({outline(circleShape(), w), outline(art, w), disc({0.5, 0.3}, w * 0.7)});
    });
}

}  // namespace ui::symbols
