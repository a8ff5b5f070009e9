// Things the deli deals in: hearts, bags and cups, food, cards, bookmarks and papers.

#include <QPolygonF>
#include <QTransform>
#include <cmath>
#include <numbers>

#include "ui/host/symbols/symbol_geometry.h"

namespace ui::symbols {

// Registers filled and outlined drawings of objects, each built on demand from a line width.
// Shapes used by more than one mark live in local lambdas, so that a filled mark and its outlined
// sibling share their geometry. Filled marks show inner detail by subtracting strokes from a solid
// body, while outlined ones unite the strokes of their parts. The helper lambdas are captured by
// value, because the builders are stored and run after this function has returned.
void addObjectMarks(const AddMark& add) {
    // The stroke straddles the edge, so this heart reaches w/2 further out than the filled one.
    add("heart", [](double w) { return outline(heartShape(), w); });

    add("heart.fill", [](double) { return heartShape(); });

    // A carry-out bag with handles beside a lidded cup with a straw.
    auto takeout = [](double w, bool filled) {
        const Path bag = polyline({{0.05, 0.4}, {0.55, 0.4}, {0.51, 0.92}, {0.09, 0.92}}, true);
        Path handle;
        handle.moveTo(0.17, 0.4);
        // With both control points at y = 0.16 the curve peaks three quarters of the way up to
        // them, at 0.4 - 0.75 * 0.24 = 0.22.
        handle.cubicTo(0.17, 0.16, 0.43, 0.16, 0.43, 0.4);
        const Path lid = roundedBox({0.57, 0.42, 0.39, 0.09}, 0.03);
        // The cup's top edge is the lid's bottom edge, 0.42 + 0.09 = 0.51; moving the lid means
        // moving the cup too.
        const Path cup = polyline({{0.6, 0.51}, {0.93, 0.51}, {0.89, 0.92}, {0.64, 0.92}}, true);
        const Path straw = polyline({{0.77, 0.42}, {0.82, 0.16}, {0.95, 0.12}});
        // The solid bag and cup repeat the corner points of `bag` and `cup`, so a change to either
        // shape has to be made in both places. Handle and straw remain strokes, as they have no
        // area to fill.
        if (filled)
            return unite({softPolygon({{0.05, 0.4}, {0.55, 0.4}, {0.51, 0.92}, {0.09, 0.92}}, 0.05),
                          outline(handle, w), lid, softPolygon({{0.6, 0.51}, {0.93, 0.51}, {0.89, 0.92},
                                                                {0.64, 0.92}}, 0.04),
                          outline(straw, w)});
        return unite({outline(bag, w), outline(handle, w), outline(lid, w), outline(cup, w),
                      outline(straw, w)});
    };

    add("takeoutbag.and.cup.and.straw", [takeout](double w) { return takeout(w, false); });

    add("takeoutbag.and.cup.and.straw.fill", [takeout](double w) { return takeout(w, true); });

    auto bagBody = [] { return roundedBox({0.12, 0.33, 0.76, 0.6}, 0.08); };

    auto bagHandle = [] {
        Path h;
        // The ends go down to y = 0.36, past the body's top edge at 0.33, so the handle joins the
        // bag without a gap.
        h.moveTo(0.33, 0.36);
        h.lineTo(0.33, 0.27);
        h.cubicTo(0.33, 0.08, 0.67, 0.08, 0.67, 0.27);
        h.lineTo(0.67, 0.36);
        return h;
    };

    add("bag", [=](double w) { return unite({outline(bagBody(), w), outline(bagHandle(), w)}); });

    add("bag.fill", [=](double w) { return unite({bagBody(), outline(bagHandle(), w)}); });

    add("fork.knife", [](double w) {
        Path fork = line({0.18, 0.08}, {0.18, 0.3});
        fork.addPath(line({0.38, 0.08}, {0.38, 0.3}));
        // The middle tine runs on to 0.92 and doubles as the handle; the outer two stop at 0.3,
        // where the bridge curve picks them up.
        fork.addPath(line({0.28, 0.08}, {0.28, 0.92}));
        Path bridge;
        bridge.moveTo(0.18, 0.3);
        bridge.cubicTo(0.18, 0.44, 0.38, 0.44, 0.38, 0.3);
        Path blade;
        blade.moveTo(0.7, 0.08);
        blade.cubicTo(0.86, 0.16, 0.88, 0.42, 0.84, 0.56);
        blade.lineTo(0.7, 0.56);
        blade.closeSubpath();
        // The blade is the curved shape united with a softened triangle, which rounds its straight
        // edges by 0.01. Its handle starts at 0.5, above the blade's lower edge at 0.56, so the
        // two overlap.
        return unite({outline(fork, w), outline(bridge, w), softPolygon({{0.7, 0.08}, {0.7, 0.56}, {0.84, 0.56}},
                                                                        0.02).united(blade),
                      outline(line({0.72, 0.5}, {0.72, 0.92}), w * 1.2)});
    });

    add("flame.fill", [](double) {
        // Each row holds two control points and an end point. The path runs clockwise from the
        // tip, round the base to a second, lower tip at (0.31, 0.25), then through the notch at
        // (0.42, 0.46) and back.
        const Path f = curves({0.5, 0.05}, {
            {{0.56, 0.3}, {0.84, 0.42}, {0.84, 0.64}},
            {{0.84, 0.82}, {0.69, 0.95}, {0.5, 0.95}},
            {{0.31, 0.95}, {0.16, 0.82}, {0.16, 0.64}},
            {{0.16, 0.48}, {0.26, 0.38}, {0.31, 0.25}},
            {{0.37, 0.34}, {0.4, 0.4}, {0.42, 0.46}},
            {{0.47, 0.34}, {0.5, 0.2}, {0.5, 0.05}},
        });
        // This teardrop ends at y = 0.9 and the flame at 0.95, so the hole stays closed at the
        // bottom.
        const Path inner = curves({0.5, 0.58}, {
            {{0.58, 0.68}, {0.64, 0.73}, {0.64, 0.8}},
            {{0.64, 0.87}, {0.58, 0.9}, {0.5, 0.9}},
            {{0.42, 0.9}, {0.36, 0.87}, {0.36, 0.8}},
            {{0.36, 0.73}, {0.42, 0.68}, {0.5, 0.58}},
        });
        return f.subtracted(inner);
    });

    add("newspaper.fill", [](double w) {
        Path cut = roundedBox({0.2, 0.24, 0.26, 0.24}, 0.03);
        Path lines = line({0.56, 0.28}, {0.8, 0.28});
        lines.addPath(line({0.56, 0.42}, {0.8, 0.42}));
        lines.addPath(line({0.2, 0.6}, {0.8, 0.6}));
        lines.addPath(line({0.2, 0.74}, {0.8, 0.74}));
        // Picture and text lines become holes, so the background shows through them.
        return roundedBox({0.08, 0.12, 0.84, 0.76}, 0.1).subtracted(unite({cut, outline(lines, w * 0.8)}));
    });

    // Measures are fractions of `r`, so cards of different sizes keep their layout. For the plain
    // card the stripe starts at 0.2 + 0.6 * 0.22 = 0.332 and the label sits at 0.2 + 0.6 * 0.72 =
    // 0.632.
    auto card = [](const QRectF& r, double w) {
        const Path body = roundedBox(r, 0.08);
        Path stripe;
        stripe.addRect(QRectF(r.left(), r.top() + r.height() * 0.22, r.width(), r.height() * 0.2));
        const Path label = outline(line({r.left() + r.width() * 0.14, r.top() + r.height() * 0.72},
                                        {r.left() + r.width() * 0.4, r.top() + r.height() * 0.72}),
                                   w);
        return unite({outline(body, w), stripe.intersected(body), label});
    };

    add("creditcard", [=](double w) { return card({0.05, 0.2, 0.9, 0.6}, w); });

    add("creditcard.and.123", [=](double w) {
        const Path digits = textMark(QStringLiteral("123"), {0.44, 0.64, 0.54, 0.28});
        Path plate;
        // Measured from the digits themselves, since `textMark` keeps the text's proportions and
        // may not fill its box. The card is cut back to leave 0.05 clear around them.
        plate.addRect(digits.boundingRect().adjusted(-0.05, -0.05, 0.05, 0.05));
        return unite({card({0.02, 0.1, 0.78, 0.52}, w).subtracted(plate), digits});
    });

    auto bookmark = [] { return polyline({{0.22, 0.08}, {0.78, 0.08}, {0.78, 0.92}, {0.5, 0.7}, {0.22, 0.92}}, true); };

    // Uniting the shape with its own 0.05 stroke rounds the corners and grows it by 0.025 on each
    // side.
    add("bookmark.fill", [=](double) { return bookmark().united(outline(bookmark(), 0.05)); });

    add("bookmark", [=](double w) { return outline(bookmark(), w); });

    add("book.closed.fill", [](double w) {
        Path cuts = line({0.32, 0.08}, {0.32, 0.8});
        cuts.addPath(line({0.32, 0.8}, {0.84, 0.8}));
        // The cuts end 0.02 short of the cover's edge. Flat caps keep that rim whole; at w = 0.08
        // round caps would reach 0.028 further and break through it.
        return roundedBox({0.16, 0.06, 0.7, 0.88}, 0.08).subtracted(outline(cuts, w * 0.7, Qt::FlatCap));
    });

    add("leaf.fill", [](double w) {
        const Path leaf = curves({0.18, 0.82}, {
            {{0.08, 0.4}, {0.4, 0.1}, {0.9, 0.1}},
            {{0.92, 0.58}, {0.62, 0.9}, {0.22, 0.8}},
        });
        // The vein is cut before the stem is added. Both meet at (0.3, 0.7), so in the other order
        // the cut would bite into the stem's end.
        return leaf.subtracted(outline(line({0.3, 0.7}, {0.66, 0.34}), w * 0.7))
            .united(outline(line({0.08, 0.92}, {0.3, 0.7}), w));
    });
}

}  // namespace ui::symbols
