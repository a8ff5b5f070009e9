#include "ui/host/symbol_marks.h"

#include <QFont>
#include <QHash>
#include <QPainter>
#include <QPainterPathStroker>
#include <QPolygonF>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>

#include "ui/host/qt_fonts.h"

namespace ui {

namespace {

// Qt flattens curves for boolean operations and strokes with a tolerance in absolute units, far too coarse for
// a unit square (circles would come out as octagons). Marks are described in unit coordinates, but every such
// operation runs on a copy scaled up by kFine.
constexpr double kFine = 400;

QPainterPath fine(const QPainterPath& p) { return QTransform::fromScale(kFine, kFine).map(p); }
QPainterPath unit(const QPainterPath& p) { return QTransform::fromScale(1 / kFine, 1 / kFine).map(p); }

class Path : public QPainterPath {
public:
    Path() = default;
    Path(const QPainterPath& p) : QPainterPath(p) {}  // NOLINT: a path is a path
    Path united(const QPainterPath& o) const { return unit(fine(*this).united(fine(o))); }
    Path subtracted(const QPainterPath& o) const { return unit(fine(*this).subtracted(fine(o))); }
    Path intersected(const QPainterPath& o) const { return unit(fine(*this).intersected(fine(o))); }
    Path simplified() const { return unit(fine(*this).simplified()); }
};

// ---- building blocks, all in the unit square ----

Path outline(const Path& art, double width, Qt::PenCapStyle cap = Qt::RoundCap) {
    QPainterPathStroker stroker;
    stroker.setWidth(width * kFine);
    stroker.setCapStyle(cap);
    stroker.setJoinStyle(Qt::RoundJoin);
    QPainterPath p = stroker.createStroke(fine(art));
    p.setFillRule(Qt::WindingFill);  // the boolean operations resolve its overlaps
    return unit(p);
}

Path polyline(std::initializer_list<QPointF> points, bool closed = false) {
    Path p;
    QPolygonF poly(points);
    p.addPolygon(poly);
    if (closed) p.closeSubpath();
    return p;
}

Path line(QPointF a, QPointF b) { return polyline({a, b}); }

// A closed outline of cubic segments from `start`.
struct Segment {
    QPointF c1, c2, end;
};
Path curves(QPointF start, std::initializer_list<Segment> segments) {
    Path p;
    p.moveTo(start);
    for (const auto& [c1, c2, end] : segments) p.cubicTo(c1, c2, end);
    p.closeSubpath();
    return p;
}

Path disc(QPointF c, double r) {
    Path p;
    p.addEllipse(c, r, r);
    return p;
}

Path roundedBox(const QRectF& r, double radius) {
    Path p;
    p.addRoundedRect(r, radius, radius);
    return p;
}

// A closed polygon filled, with its corners rounded by `round`.
Path softPolygon(std::initializer_list<QPointF> points, double round) {
    const Path shape = polyline(points, true);
    return shape.united(outline(shape, round));
}

Path unite(std::initializer_list<Path> parts) {
    Path p;
    for (const auto& part : parts) p = p.united(part);
    return p;
}

// A shape scaled about the unit square's centre, to put a small mark inside a tile.
Path scaled(const Path& p, double factor, QPointF centre = {0.5, 0.5}) {
    QTransform t;
    t.translate(centre.x(), centre.y());
    t.scale(factor, factor);
    t.translate(-0.5, -0.5);
    return t.map(p);
}

Path rotated(const Path& p, double degrees) {
    QTransform t;
    t.translate(0.5, 0.5);
    t.rotate(degrees);
    t.translate(-0.5, -0.5);
    return t.map(p);
}

Path checkArt() { return polyline({{0.22, 0.53}, {0.42, 0.72}, {0.78, 0.3}}); }
// Two crossing strokes from `from` to 1 - `from` on both axes.
Path xArt(double from) {
    Path p = line({from, from}, {1 - from, 1 - from});
    p.addPath(line({1 - from, from}, {from, 1 - from}));
    return p;
}

Path heartShape() {
    return curves({0.5, 0.9}, {
        {{0.3, 0.76}, {0.06, 0.58}, {0.06, 0.36}},
        {{0.06, 0.2}, {0.18, 0.11}, {0.3, 0.11}},
        {{0.4, 0.11}, {0.47, 0.17}, {0.5, 0.25}},
        {{0.53, 0.17}, {0.6, 0.11}, {0.7, 0.11}},
        {{0.82, 0.11}, {0.94, 0.2}, {0.94, 0.36}},
        {{0.94, 0.58}, {0.7, 0.76}, {0.5, 0.9}},
    });
}

Path triangleShape() { return polyline({{0.5, 0.1}, {0.94, 0.88}, {0.06, 0.88}}, true); }

Path exclamationArt(double w) {
    return unite({outline(line({0.5, 0.38}, {0.5, 0.62}), w * 1.15), disc({0.5, 0.75}, w * 0.7)});
}

Path squareShape() { return roundedBox({0.08, 0.08, 0.84, 0.84}, 0.17); }
Path circleShape() { return disc({0.5, 0.5}, 0.44); }

// A head and shoulders, `s` the scale (1 fills the square), centred on x = cx, top at y = top.
Path person(double cx, double top, double s) {
    Path body;
    const double half = 0.26 * s, shoulders = top + 0.38 * s, bottom = top + 0.74 * s;
    body.moveTo(cx - half, bottom);
    body.lineTo(cx - half, shoulders + 0.12 * s);
    body.cubicTo(cx - half, shoulders + 0.02 * s, cx - 0.12 * s, shoulders - 0.02 * s, cx, shoulders - 0.02 * s);
    body.cubicTo(cx + 0.12 * s, shoulders - 0.02 * s, cx + half, shoulders + 0.02 * s, cx + half,
                 shoulders + 0.12 * s);
    body.lineTo(cx + half, bottom);
    body.closeSubpath();
    return unite({disc({cx, top + 0.15 * s}, 0.14 * s), body});
}

Path grown(const Path& p, double by) { return unite({p, outline(p, 2 * by)}); }

// A circular arc with an arrowhead at its end. Angles in degrees, counter-clockwise from three o'clock.
Path arcWithArrow(QPointF c, double r, double startDeg, double sweepDeg, double w) {
    Path arc;
    const QRectF box(c.x() - r, c.y() - r, 2 * r, 2 * r);
    arc.arcMoveTo(box, startDeg);
    arc.arcTo(box, startDeg, sweepDeg);
    const double end = (startDeg + sweepDeg) * std::numbers::pi / 180;
    const QPointF tip(c.x() + r * std::cos(end), c.y() - r * std::sin(end));
    // Direction of travel at the end (screen coordinates, y down).
    const double sign = sweepDeg >= 0 ? 1 : -1;
    const QPointF dir(-std::sin(end) * sign, -std::cos(end) * sign);
    const QPointF normal(-dir.y(), dir.x());
    const double head = 0.16;
    Path arrow = polyline({tip - head * dir + head * normal, tip, tip - head * dir - head * normal});
    return unite({outline(arc, w), outline(arrow, w)});
}

Path textMark(const QString& text, const QRectF& box) {
    QFont font = qtFont({20, FontWeight::bold, FontWidth::standard, FontDesign::standard, false});
    Path p;
    p.addText(0, 0, font, text);
    const QRectF b = p.boundingRect();
    if (b.isEmpty()) return p;
    const double s = std::min(box.width() / b.width(), box.height() / b.height());
    QTransform t;
    t.translate(box.center().x(), box.center().y());
    t.scale(s, s);
    t.translate(-b.center().x(), -b.center().y());
    return t.map(p);
}

// ---- the marks ----

using Builder = std::function<Path(double w)>;

const std::map<QString, Builder, std::less<>>& builders() {
    static const std::map<QString, Builder, std::less<>> table = [] {
        std::map<QString, Builder, std::less<>> m;
        auto add = [&m](const char* name, Builder b) { m.emplace(QString::fromLatin1(name), std::move(b)); };

        add("exclamationmark.triangle.fill", [](double w) {
            return softPolygon({{0.5, 0.1}, {0.94, 0.88}, {0.06, 0.88}}, 0.12).subtracted(exclamationArt(w));
        });
        add("exclamationmark.triangle",
            [](double w) { return unite({outline(triangleShape(), w), exclamationArt(w)}); });
        add("heart", [](double w) { return outline(heartShape(), w); });
        add("heart.fill", [](double) { return heartShape(); });
        add("arrow.right", [](double w) {
            Path art = line({0.12, 0.5}, {0.86, 0.5});
            art.addPath(polyline({{0.56, 0.2}, {0.87, 0.5}, {0.56, 0.8}}));
            return outline(art, w);
        });
        add("arrow.up.right", [](double w) {
            Path art = line({0.2, 0.8}, {0.79, 0.21});
            art.addPath(polyline({{0.36, 0.2}, {0.8, 0.2}, {0.8, 0.64}}));
            return outline(art, w);
        });

        // A carry-out bag with handles beside a lidded cup with a straw.
        auto takeout = [](double w, bool filled) {
            const Path bag = polyline({{0.05, 0.4}, {0.55, 0.4}, {0.51, 0.92}, {0.09, 0.92}}, true);
            Path handle;
            handle.moveTo(0.17, 0.4);
            handle.cubicTo(0.17, 0.16, 0.43, 0.16, 0.43, 0.4);
            const Path lid = roundedBox({0.57, 0.42, 0.39, 0.09}, 0.03);
            const Path cup = polyline({{0.6, 0.51}, {0.93, 0.51}, {0.89, 0.92}, {0.64, 0.92}}, true);
            const Path straw = polyline({{0.77, 0.42}, {0.82, 0.16}, {0.95, 0.12}});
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

        add("checkmark.square.fill",
            [](double w) { return squareShape().subtracted(outline(scaled(checkArt(), 0.8), w * 1.2)); });
        add("checkmark.square", [](double w) {
            return unite({outline(squareShape(), w), outline(scaled(checkArt(), 0.8), w)});
        });
        add("square", [](double w) { return outline(squareShape(), w); });

        auto bagBody = [] { return roundedBox({0.12, 0.33, 0.76, 0.6}, 0.08); };
        auto bagHandle = [] {
            Path h;
            h.moveTo(0.33, 0.36);
            h.lineTo(0.33, 0.27);
            h.cubicTo(0.33, 0.08, 0.67, 0.08, 0.67, 0.27);
            h.lineTo(0.67, 0.36);
            return h;
        };
        add("bag", [=](double w) { return unite({outline(bagBody(), w), outline(bagHandle(), w)}); });
        add("bag.fill", [=](double w) { return unite({bagBody(), outline(bagHandle(), w)}); });

        add("checkmark.seal.fill", [](double w) {
            QPolygonF star;
            const int points = 24;
            for (int i = 0; i < points; ++i) {
                const double a = 2 * std::numbers::pi * i / points;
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
        add("rectangle.on.rectangle", [](double w) {
            const Path front = roundedBox({0.06, 0.36, 0.64, 0.5}, 0.07);
            const Path back = roundedBox({0.3, 0.14, 0.64, 0.5}, 0.07);
            return unite({outline(back, w).subtracted(grown(front, w * 1.2)), outline(front, w)});
        });
        add("plus", [](double w) {
            Path art = line({0.5, 0.14}, {0.5, 0.86});
            art.addPath(line({0.14, 0.5}, {0.86, 0.5}));
            return outline(art, w);
        });
        add("minus", [](double w) { return outline(line({0.14, 0.5}, {0.86, 0.5}), w); });
        add("play.fill", [](double) { return softPolygon({{0.24, 0.12}, {0.88, 0.5}, {0.24, 0.88}}, 0.08); });
        add("mappin.and.ellipse", [](double w) {
            Path ground;
            ground.addEllipse(QPointF(0.5, 0.8), 0.42, 0.12);
            const Path head = disc({0.5, 0.3}, 0.22).subtracted(disc({0.5, 0.3}, 0.08));
            const Path needle = outline(line({0.5, 0.45}, {0.5, 0.82}), w);
            const Path pin = unite({head, needle});
            const Path gap = unite({disc({0.5, 0.3}, 0.22 + w), outline(line({0.5, 0.45}, {0.5, 0.82}), 3 * w)});
            return unite({outline(ground, w).subtracted(gap), pin});
        });
        add("fork.knife", [](double w) {
            Path fork = line({0.18, 0.08}, {0.18, 0.3});
            fork.addPath(line({0.38, 0.08}, {0.38, 0.3}));
            fork.addPath(line({0.28, 0.08}, {0.28, 0.92}));
            Path bridge;
            bridge.moveTo(0.18, 0.3);
            bridge.cubicTo(0.18, 0.44, 0.38, 0.44, 0.38, 0.3);
            Path blade;
            blade.moveTo(0.7, 0.08);
            blade.cubicTo(0.86, 0.16, 0.88, 0.42, 0.84, 0.56);
            blade.lineTo(0.7, 0.56);
            blade.closeSubpath();
            return unite({outline(fork, w), outline(bridge, w), softPolygon({{0.7, 0.08}, {0.7, 0.56}, {0.84, 0.56}},
                                                                            0.02).united(blade),
                          outline(line({0.72, 0.5}, {0.72, 0.92}), w * 1.2)});
        });
        add("flame.fill", [](double) {
            const Path f = curves({0.5, 0.05}, {
                {{0.56, 0.3}, {0.84, 0.42}, {0.84, 0.64}},
                {{0.84, 0.82}, {0.69, 0.95}, {0.5, 0.95}},
                {{0.31, 0.95}, {0.16, 0.82}, {0.16, 0.64}},
                {{0.16, 0.48}, {0.26, 0.38}, {0.31, 0.25}},
                {{0.37, 0.34}, {0.4, 0.4}, {0.42, 0.46}},
                {{0.47, 0.34}, {0.5, 0.2}, {0.5, 0.05}},
            });
            const Path inner = curves({0.5, 0.58}, {
                {{0.58, 0.68}, {0.64, 0.73}, {0.64, 0.8}},
                {{0.64, 0.87}, {0.58, 0.9}, {0.5, 0.9}},
                {{0.42, 0.9}, {0.36, 0.87}, {0.36, 0.8}},
                {{0.36, 0.73}, {0.42, 0.68}, {0.5, 0.58}},
            });
            return f.subtracted(inner);
        });
        add("clock.arrow.circlepath", [](double w) {
            Path hands = polyline({{0.53, 0.3}, {0.53, 0.52}, {0.67, 0.62}});
            return unite({arcWithArrow({0.52, 0.5}, 0.4, 160, -290, w), outline(hands, w)});
        });
        add("slider.horizontal.3", [](double w) {
            Path result;
            const double rows[3] = {0.2, 0.5, 0.8}, knobs[3] = {0.66, 0.32, 0.56};
            for (int i = 0; i < 3; ++i) {
                const Path knob = disc({knobs[i], rows[i]}, 0.1);
                const Path rail = outline(line({0.08, rows[i]}, {0.92, rows[i]}), w).subtracted(grown(knob, w));
                result = unite({result, rail, outline(knob, w)});
            }
            return result;
        });

        // The handset, every part shrunk by `inset` (the outline variant cuts the shrunk one out of the full one).
        auto handset = [](double inset) {
            Path arm;
            arm.moveTo(0.2, 0.16);
            arm.cubicTo(0.1, 0.34, 0.32, 0.72, 0.84, 0.8);
            auto pad = [inset](QPointF pivot, double degrees, const QRectF& box) {
                return Path(QTransform().translate(pivot.x(), pivot.y()).rotate(degrees).translate(-pivot.x(), -pivot.y())
                                .map(roundedBox(box.adjusted(inset, inset, -inset, -inset), std::max(0.0, 0.06 - inset))));
            };
            return unite({outline(arm, 0.16 - 2 * inset), pad({0.22, 0.14}, 62, {0.12, 0.07, 0.22, 0.15}),
                          pad({0.82, 0.8}, 28, {0.72, 0.72, 0.22, 0.16})});
        };
        add("phone.fill", [=](double) { return handset(0); });
        add("phone", [=](double w) { return handset(0).subtracted(handset(w * 0.7)); });
        add("person.3.fill", [](double w) {
            const Path centre = person(0.5, 0.16, 1.0);
            const Path left = person(0.2, 0.24, 0.72), right = person(0.8, 0.24, 0.72);
            return unite({left.subtracted(grown(centre, w)), right.subtracted(grown(centre, w)), centre});
        });
        add("person.2", [](double w) {
            const Path front = person(0.38, 0.2, 1.0);
            const Path back = person(0.74, 0.14, 0.82);
            return unite({outline(back, w).subtracted(grown(front, w)), outline(front, w)});
        });
        add("newspaper.fill", [](double w) {
            Path cut = roundedBox({0.2, 0.24, 0.26, 0.24}, 0.03);
            Path lines = line({0.56, 0.28}, {0.8, 0.28});
            lines.addPath(line({0.56, 0.42}, {0.8, 0.42}));
            lines.addPath(line({0.2, 0.6}, {0.8, 0.6}));
            lines.addPath(line({0.2, 0.74}, {0.8, 0.74}));
            return roundedBox({0.08, 0.12, 0.84, 0.76}, 0.1).subtracted(unite({cut, outline(lines, w * 0.8)}));
        });
        add("magnifyingglass", [](double w) {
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
            plate.addRect(digits.boundingRect().adjusted(-0.05, -0.05, 0.05, 0.05));
            return unite({card({0.02, 0.1, 0.78, 0.52}, w).subtracted(plate), digits});
        });
        auto hands = [] { return polyline({{0.5, 0.24}, {0.5, 0.5}, {0.68, 0.6}}); };
        add("clock", [=](double w) { return unite({outline(circleShape(), w), outline(hands(), w)}); });
        add("clock.fill", [=](double w) { return circleShape().subtracted(outline(hands(), w)); });
        add("chevron.up.chevron.down", [](double w) {
            Path art = polyline({{0.28, 0.38}, {0.5, 0.16}, {0.72, 0.38}});
            art.addPath(polyline({{0.28, 0.62}, {0.5, 0.84}, {0.72, 0.62}}));
            return outline(art, w);
        });
        add("chevron.right", [](double w) { return outline(polyline({{0.34, 0.12}, {0.7, 0.5}, {0.34, 0.88}}), w); });
        add("chevron.left", [](double w) { return outline(polyline({{0.66, 0.12}, {0.3, 0.5}, {0.66, 0.88}}), w); });
        add("chevron.down", [](double w) { return outline(polyline({{0.12, 0.32}, {0.5, 0.7}, {0.88, 0.32}}), w); });
        add("chevron.up", [](double w) { return outline(polyline({{0.12, 0.68}, {0.5, 0.3}, {0.88, 0.68}}), w); });
        add("checkmark.circle.fill",
            [](double w) { return circleShape().subtracted(outline(scaled(checkArt(), 0.8), w * 1.2)); });
        add("checkmark.circle", [](double w) {
            return unite({outline(circleShape(), w), outline(scaled(checkArt(), 0.8), w)});
        });
        add("checkmark", [](double w) { return outline(polyline({{0.1, 0.54}, {0.38, 0.82}, {0.9, 0.18}}), w); });
        add("circle", [](double w) { return outline(circleShape(), w); });

        auto bookmark = [] { return polyline({{0.22, 0.08}, {0.78, 0.08}, {0.78, 0.92}, {0.5, 0.7}, {0.22, 0.92}}, true); };
        add("bookmark.fill", [=](double) { return bookmark().united(outline(bookmark(), 0.05)); });
        add("bookmark", [=](double w) { return outline(bookmark(), w); });
        add("book.closed.fill", [](double w) {
            Path cuts = line({0.32, 0.08}, {0.32, 0.8});
            cuts.addPath(line({0.32, 0.8}, {0.84, 0.8}));
            return roundedBox({0.16, 0.06, 0.7, 0.88}, 0.08).subtracted(outline(cuts, w * 0.7, Qt::FlatCap));
        });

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
            return unite({bellBody().united(outline(bellBody(), 0.04)), disc({0.5, 0.85}, 0.08),
                          disc({0.5, 0.1}, 0.05)});
        });
        add("bell", [=](double w) {
            return unite({outline(bellBody(), w), disc({0.5, 0.86}, 0.07), disc({0.5, 0.1}, 0.045)});
        });
        add("arrow.triangle.turn.up.right.diamond", [](double w) {
            const Path diamond = rotated(roundedBox({0.17, 0.17, 0.66, 0.66}, 0.1), 45);
            const Path stem = polyline({{0.4, 0.68}, {0.4, 0.5}, {0.58, 0.5}});
            const Path head = softPolygon({{0.58, 0.4}, {0.7, 0.5}, {0.58, 0.6}}, 0.03);
            return unite({outline(diamond, w), outline(stem, w), head});
        });
        add("leaf.fill", [](double w) {
            const Path leaf = curves({0.18, 0.82}, {
                {{0.08, 0.4}, {0.4, 0.1}, {0.9, 0.1}},
                {{0.92, 0.58}, {0.62, 0.9}, {0.22, 0.8}},
            });
            return leaf.subtracted(outline(line({0.3, 0.7}, {0.66, 0.34}), w * 0.7))
                .united(outline(line({0.08, 0.92}, {0.3, 0.7}), w));
        });
        add("star.fill", [](double) {
            QPolygonF star;
            for (int i = 0; i < 10; ++i) {
                const double a = -std::numbers::pi / 2 + std::numbers::pi * i / 5;
                const double r = i % 2 ? 0.2 : 0.46;
                star << QPointF(0.5 + r * std::cos(a), 0.54 + r * std::sin(a));
            }
            Path p;
            p.addPolygon(star);
            p.closeSubpath();
            return p.united(outline(p, 0.04));
        });
        add("trash", [](double w) {
            Path art = line({0.12, 0.22}, {0.88, 0.22});
            art.addPath(polyline({{0.38, 0.22}, {0.38, 0.1}, {0.62, 0.1}, {0.62, 0.22}}));
            art.addPath(polyline({{0.2, 0.22}, {0.25, 0.9}, {0.75, 0.9}, {0.8, 0.22}}));
            art.addPath(line({0.41, 0.38}, {0.42, 0.74}));
            art.addPath(line({0.59, 0.38}, {0.58, 0.74}));
            return outline(art, w);
        });
        add("pencil", [](double w) {
            Path art = polyline({{0.08, 0.5}, {0.26, 0.4}, {0.84, 0.4}, {0.92, 0.5}, {0.84, 0.6}, {0.26, 0.6}}, true);
            art.addPath(line({0.26, 0.4}, {0.26, 0.6}));
            art.addPath(line({0.74, 0.4}, {0.74, 0.6}));
            return rotated(outline(art, w), -45);
        });
        add("info.circle", [](double w) {
            Path art = polyline({{0.42, 0.44}, {0.5, 0.44}, {0.5, 0.72}});
            art.addPath(line({0.4, 0.72}, {0.6, 0.72}));
            return unite({outline(circleShape(), w), outline(art, w), disc({0.5, 0.3}, w * 0.7)});
        });
        add("ellipsis", [](double) {
            return unite({disc({0.18, 0.5}, 0.08), disc({0.5, 0.5}, 0.08), disc({0.82, 0.5}, 0.08)});
        });
        return m;
    }();
    return table;
}

Path fallbackMark(double w) {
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

}  // namespace

QPainterPath SymbolMarks::path(QStringView name, double lineWidth) {
    // Boolean path operations are slow enough to matter at 60 frames a second: build each mark once per width.
    static QHash<QString, QPainterPath> cache;
    const QString key = name.toString() + QLatin1Char('@') + QString::number(lineWidth, 'f', 4);
    if (auto it = cache.constFind(key); it != cache.constEnd()) return *it;
    const Builder* builder = findBuilder(name);
    // Simplified: no overlapping parts, holes as odd-even holes, cheap to fill.
    Path p = (builder ? (*builder)(lineWidth) : fallbackMark(lineWidth)).simplified();
    // Heavy line art can poke past the square; shrink it back in so frames never clip a mark.
    const QRectF bounds = p.boundingRect();
    const double overflow = std::max({0.0, -bounds.left(), -bounds.top(), bounds.right() - 1, bounds.bottom() - 1});
    if (overflow > 0) p = scaled(p, 0.5 / (0.5 + overflow));
    if (cache.size() > 512) cache.clear();
    cache.insert(key, p);
    return p;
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
        static QHash<QString, QImage> bitmaps;
        const QString key = QStringLiteral("%1@%2:%3:%4")
                                .arg(name, QString::number(lineWidth, 'f', 4), QString::number(pixels),
                                     QString::number(color.rgba(), 16));
        auto it = bitmaps.constFind(key);
        if (it == bitmaps.constEnd()) {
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
            if (bitmaps.size() > 512) bitmaps.clear();
            it = bitmaps.insert(key, image);
        }
        painter.drawImage(topLeft, *it);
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
