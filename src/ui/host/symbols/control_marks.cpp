// Arrows, chevrons and the marks of controls: add and remove, search, lists, filters, edit, delete.

#include <QPolygonF>
#include <QTransform>
#include <cmath>
#include <numbers>

#include "ui/host/symbols/symbol_geometry.h"

namespace ui::symbols {

// Registers marks by handing `add` a name and a function from line width to path. Most builders
// lay out line art in the unit square, gather strokes of equal width into one path with `addPath`,
// and turn it into a fillable shape with a single `outline` call. Where shapes overlap, the one
// behind is cut first by a grown copy of the one in front, and `unite` then joins the pieces. The
// builders capture nothing and keep no state, so they can run later, in any order.
void addControlMarks(const AddMark& add) {
    add("arrow.right", [](double w) {
        Path art = line({0.12, 0.5}, {0.86, 0.5});
        // The head's tip lies 0.01 beyond the shaft's end, so the shaft's round cap stays hidden
        // inside the head's round join.
        art.addPath(polyline({{0.56, 0.2}, {0.87, 0.5}, {0.56, 0.8}}));
        return outline(art, w);
    });

    add("arrow.up.right", [](double w) {
        Path art = line({0.2, 0.8}, {0.79, 0.21});
        art.addPath(polyline({{0.36, 0.2}, {0.8, 0.2}, {0.8, 0.64}}));
        return outline(art, w);
    });

    add("rectangle.on.rectangle", [](double w) {
        const Path front = roundedBox({0.06, 0.36, 0.64, 0.5}, 0.07);
        const Path back = roundedBox({0.3, 0.14, 0.64, 0.5}, 0.07);
        // The back box loses whatever lies under the front box grown by 1.2w. The front's own
        // stroke takes up w/2 of that, so a gap of 0.7w stays visible: 0.07 at w = 0.1.
        return unite({outline(back, w).subtracted(grown(front, w * 1.2)), outline(front, w)});
    });

    add("plus", [](double w) {
        Path art = line({0.5, 0.14}, {0.5, 0.86});
        art.addPath(line({0.14, 0.5}, {0.86, 0.5}));
        return outline(art, w);
    });

    add("minus", [](double w) { return outline(line({0.14, 0.5}, {0.86, 0.5}), w); });

    // The line width is ignored; the rounding of 0.08 pushes the edges out by 0.04, so the left
    // side lands at x = 0.2.
    add("play.fill", [](double) { return softPolygon({{0.24, 0.12}, {0.88, 0.5}, {0.24, 0.88}}, 0.08); });

    add("clock.arrow.circlepath", [](double w) {
        Path hands = polyline({{0.53, 0.3}, {0.53, 0.52}, {0.67, 0.62}});
        // Starting at 160 degrees and sweeping 290 clockwise ends at -130, so the arrowhead sits
        // at the lower left and a 70 degree gap stays open on the left.
        return unite({arcWithArrow({0.52, 0.5}, 0.4, 160, -290, w), outline(hands, w)});
    });

    add("slider.horizontal.3", [](double w) {
        Path result;
        const double rows[3] = {0.2, 0.5, 0.8}, knobs[3] = {0.66, 0.32, 0.56};
        for (int i = 0; i < 3; ++i) {
            const Path knob = disc({knobs[i], rows[i]}, 0.1);
            // The rail stops w from the knob's edge while the knob's ring reaches out w/2, leaving
            // a gap of w/2. The cut also keeps the rail from showing through the hollow knob.
            const Path rail = outline(line({0.08, rows[i]}, {0.92, rows[i]}), w).subtracted(grown(knob, w));
            result = unite({result, rail, outline(knob, w)});
        }
        return result;
    });

    add("magnifyingglass", [](double w) {
        // The rim at 45 degrees lies at 0.42 + 0.29 * 0.707 = 0.625, so a handle starting at 0.63
        // meets it. Move one and the other must follow.
        return unite({outline(disc({0.42, 0.42}, 0.29), w), outline(line({0.63, 0.63}, {0.88, 0.88}), w * 1.4)});
    });

    add("list.bullet", [](double w) {
        Path result;
        for (double y : {0.22, 0.5, 0.78})
            result = unite({result, disc({0.14, y}, 0.075), outline(line({0.34, y}, {0.9, y}), w)});
        return result;
    });

    add("line.3.horizontal.decrease", [](double w) {
        Path art = line({0.1, 0.26}, {0.9, 0.26});
        art.addPath(line({0.24, 0.5}, {0.76, 0.5}));
        art.addPath(line({0.38, 0.74}, {0.62, 0.74}));
        return outline(art, w);
    });

    add("chevron.up.chevron.down", [](double w) {
        Path art = polyline({{0.28, 0.38}, {0.5, 0.16}, {0.72, 0.38}});
        art.addPath(polyline({{0.28, 0.62}, {0.5, 0.84}, {0.72, 0.62}}));
        return outline(art, w);
    });

    add("chevron.right", [](double w) { return outline(polyline({{0.34, 0.12}, {0.7, 0.5}, {0.34, 0.88}}), w); });

    // Mirrors the right chevron about x = 0.5 (0.34 becomes 0.66, 0.7 becomes 0.3); keep the two
    // in step.
    add("chevron.left", [](double w) { return outline(polyline({{0.66, 0.12}, {0.3, 0.5}, {0.66, 0.88}}), w); });

    add("chevron.down", [](double w) { return outline(polyline({{0.12, 0.32}, {0.5, 0.7}, {0.88, 0.32}}), w); });

    add("chevron.up", [](double w) { return outline(polyline({{0.12, 0.68}, {0.5, 0.3}, {0.88, 0.68}}), w); });

    add("arrow.triangle.turn.up.right.diamond", [](double w) {
        // Turned by 45 degrees, the rounded corners reach about 0.425 from the centre, so the
        // diamond spans roughly 0.075 to 0.925 before its stroke is added.
        const Path diamond = rotated(roundedBox({0.17, 0.17, 0.66, 0.66}, 0.1), 45);
        const Path stem = polyline({{0.4, 0.68}, {0.4, 0.5}, {0.58, 0.5}});
        const Path head = softPolygon({{0.58, 0.4}, {0.7, 0.5}, {0.58, 0.6}}, 0.03);
        return unite({outline(diamond, w), outline(stem, w), head});
    });

    add("trash", [](double w) {
        Path art = line({0.12, 0.22}, {0.88, 0.22});
        art.addPath(polyline({{0.38, 0.22}, {0.38, 0.1}, {0.62, 0.1}, {0.62, 0.22}}));
        // Left open at the top, because the lid line at y = 0.22 already closes the can.
        art.addPath(polyline({{0.2, 0.22}, {0.25, 0.9}, {0.75, 0.9}, {0.8, 0.22}}));
        art.addPath(line({0.41, 0.38}, {0.42, 0.74}));
        art.addPath(line({0.59, 0.38}, {0.58, 0.74}));
        return outline(art, w);
    });

    add("pencil", [](double w) {
        // Drawn lying flat with its point at the left; the turn by -45 degrees about the centre
        // brings the point to the lower left.
        Path art = polyline({{0.08, 0.5}, {0.26, 0.4}, {0.84, 0.4}, {0.92, 0.5}, {0.84, 0.6}, {0.26, 0.6}}, true);
        art.addPath(line({0.26, 0.4}, {0.26, 0.6}));
        art.addPath(line({0.74, 0.4}, {0.74, 0.6}));
        return rotated(outline(art, w), -45);
    });

    add("ellipsis", [](double) {
        return unite({disc({0.18, 0.5}, 0.08), disc({0.5, 0.5}, 0.08), disc({0.82, 0.5}, 0.08)});
    });
}

}  // namespace ui::symbols
