// The building blocks of the marks, all in the unit square.

#include "ui/host/symbols/symbol_geometry.h"

#include <QFont>
#include <QPainterPathStroker>
#include <QPolygonF>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "ui/host/qt_fonts.h"

namespace ui::symbols {

namespace {

// Qt flattens curves for boolean operations and strokes with a tolerance in absolute units, far too coarse for
// a unit square (circles would come out as octagons). Marks are described in unit coordinates, but every such
// operation runs on a copy scaled up by kFine: fine enough that a mark shows no corners on its curves up to a
// few hundred pixels (they are drawn at tens), coarse enough that the first marks a window shows cost little.
constexpr double kFine = 200;

QPainterPath fine(const QPainterPath& p) { return QTransform::fromScale(kFine, kFine).map(p); }
QPainterPath unit(const QPainterPath& p) { return QTransform::fromScale(1 / kFine, 1 / kFine).map(p); }

}  // namespace

Path Path::united(const QPainterPath& o) const { return unit(fine(*this).united(fine(o))); }
Path Path::subtracted(const QPainterPath& o) const { return unit(fine(*this).subtracted(fine(o))); }
Path Path::intersected(const QPainterPath& o) const { return unit(fine(*this).intersected(fine(o))); }
Path Path::simplified() const { return unit(fine(*this).simplified()); }



Path outline(const Path& art, double width, Qt::PenCapStyle cap) {
    QPainterPathStroker stroker;
    stroker.setWidth(width * kFine);
    stroker.setCapStyle(cap);
    stroker.setJoinStyle(Qt::RoundJoin);
    QPainterPath p = stroker.createStroke(fine(art));
    p.setFillRule(Qt::WindingFill);  // the boolean operations resolve its overlaps
    return unit(p);
}

Path polyline(std::initializer_list<QPointF> points, bool closed) {
    Path p;
    QPolygonF poly(points);
    p.addPolygon(poly);
    if (closed) p.closeSubpath();
    return p;
}

Path line(QPointF a, QPointF b) { return polyline({a, b}); }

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

Path softPolygon(std::initializer_list<QPointF> points, double round) {
    const Path shape = polyline(points, true);
    return shape.united(outline(shape, round));
}

Path unite(std::initializer_list<Path> parts) {
    Path p;
    for (const auto& part : parts) p = p.united(part);
    return p;
}

Path scaled(const Path& p, double factor, QPointF centre) {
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

}  // namespace ui::symbols
