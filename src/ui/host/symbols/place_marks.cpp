// Places, people and time: the map pin, phones, people and clocks.

#include <QPolygonF>
#include <QTransform>
#include <cmath>
#include <numbers>

#include "ui/host/symbols/symbol_geometry.h"

namespace ui::symbols {

// Registers the map pin, phone, people and clock marks as functions from a line width to a path in
// the unit square. Overlapping figures are kept apart by cutting a widened copy of the front one
// out of the one behind before uniting them. The phones and the clocks draw their filled and
// outlined variants from shared lambdas, which the builders hold by value.
void addPlaceMarks(const AddMark& add) {
    add("mappin.and.ellipse", [](double w) {
        Path ground;
        ground.addEllipse(QPointF(0.5, 0.8), 0.42, 0.12);
        const Path head = disc({0.5, 0.3}, 0.22).subtracted(disc({0.5, 0.3}, 0.08));
        const Path needle = outline(line({0.5, 0.45}, {0.5, 0.82}), w);
        const Path pin = unite({head, needle});
        // The clearance is w all round: the needle is w wide and its gap 3w. At w = 0.08 the
        // needle reaches 0.04 from its axis and the gap 0.12.
        const Path gap = unite({disc({0.5, 0.3}, 0.22 + w), outline(line({0.5, 0.45}, {0.5, 0.82}), 3 * w)});
        return unite({outline(ground, w).subtracted(gap), pin});
    });

    // The handset, every part shrunk by `inset` (the outline variant cuts the shrunk one out of the full one).
    auto handset = [](double inset) {
        Path arm;
        arm.moveTo(0.2, 0.16);
        arm.cubicTo(0.1, 0.34, 0.32, 0.72, 0.84, 0.8);
        // Rotates about `pivot`: Qt applies the last call first, so the box is moved to the
        // origin, turned and moved back. The thinnest pad is 0.15 high, so `inset` must stay below
        // 0.075 for it to keep any height.
        auto pad = [inset](QPointF pivot, double degrees, const QRectF& box) {
            return Path(QTransform().translate(pivot.x(), pivot.y()).rotate(degrees).translate(-pivot.x(), -pivot.y())
                            .map(roundedBox(box.adjusted(inset, inset, -inset, -inset), std::max(0.0, 0.06 - inset))));
        };
        return unite({outline(arm, 0.16 - 2 * inset), pad({0.22, 0.14}, 62, {0.12, 0.07, 0.22, 0.15}),
                      pad({0.82, 0.8}, 28, {0.72, 0.72, 0.22, 0.16})});
    };

    add("phone.fill", [=](double) { return handset(0); });

    // The rim is 0.7w thick and lies wholly inside the filled silhouette, so both variants have
    // the same outer size.
    add("phone", [=](double w) { return handset(0).subtracted(handset(w * 0.7)); });

    add("person.3.fill", [](double w) {
        const Path centre = person(0.5, 0.16, 1.0);
        const Path left = person(0.2, 0.24, 0.72), right = person(0.8, 0.24, 0.72);
        // The centre figure is united uncut, so it stands in front, with a gap of w to its
        // neighbours.
        return unite({left.subtracted(grown(centre, w)), right.subtracted(grown(centre, w)), centre});
    });

    add("person.2", [](double w) {
        const Path front = person(0.38, 0.2, 1.0);
        const Path back = person(0.74, 0.14, 0.82);
        // The gap here comes to w/2, because the front figure's stroke takes up the other half of
        // the cut.
        return unite({outline(back, w).subtracted(grown(front, w)), outline(front, w)});
    });

    auto hands = [] { return polyline({{0.5, 0.24}, {0.5, 0.5}, {0.68, 0.6}}); };

    add("clock", [=](double w) { return unite({outline(circleShape(), w), outline(hands(), w)}); });

    add("clock.fill", [=](double w) { return circleShape().subtracted(outline(hands(), w)); });
}

}  // namespace ui::symbols
