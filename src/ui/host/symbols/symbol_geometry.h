#pragma once

// The building blocks the symbol marks are drawn with (symbols/*_marks.cpp), all in the unit square (0...1 on both
// axes, y down), and the way each family of marks registers its marks.

#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <functional>
#include <initializer_list>

namespace ui::symbols {

class Path : public QPainterPath {
public:
    Path() = default;
    Path(const QPainterPath& p) : QPainterPath(p) {}  // NOLINT: a path is a path
    // Boolean operations and simplification, done finely enough for the unit square.
    Path united(const QPainterPath& o) const;
    Path subtracted(const QPainterPath& o) const;
    Path intersected(const QPainterPath& o) const;
    Path simplified() const;
};

// Line art `art` drawn with a line `width` wide, as an outline.
Path outline(const Path& art, double width, Qt::PenCapStyle cap = Qt::RoundCap);
Path polyline(std::initializer_list<QPointF> points, bool closed = false);
Path line(QPointF a, QPointF b);
// A closed outline of cubic segments from `start`.
struct Segment {
    QPointF c1, c2, end;
};
Path curves(QPointF start, std::initializer_list<Segment> segments);
Path disc(QPointF c, double r);
Path roundedBox(const QRectF& r, double radius);
// A closed polygon filled, with its corners rounded by `round`.
Path softPolygon(std::initializer_list<QPointF> points, double round);
Path unite(std::initializer_list<Path> parts);
// A shape scaled about the unit square's centre, to put a small mark inside a tile.
Path scaled(const Path& p, double factor, QPointF centre = {0.5, 0.5});
Path rotated(const Path& p, double degrees);
// `p` grown by `by` on every side.
Path grown(const Path& p, double by);

// Parts several marks share.
Path checkArt();
// Two crossing strokes from `from` to 1 - `from` on both axes.
Path xArt(double from);
Path heartShape();
Path triangleShape();
Path exclamationArt(double w);
Path squareShape();
Path circleShape();
// A head and shoulders, `s` the scale (1 fills the square), centred on x = cx, top at y = top.
Path person(double cx, double top, double s);
// A circular arc with an arrowhead at its end. Angles in degrees, counter-clockwise from three o'clock.
Path arcWithArrow(QPointF c, double r, double startDeg, double sweepDeg, double w);
// Text in the app's bold face, scaled to fill `box`.
Path textMark(const QString& text, const QRectF& box);

// A mark's outline for a line width; each family hands its marks to `add` by name.
using MarkBuilder = std::function<Path(double lineWidth)>;
using AddMark = std::function<void(const char* name, MarkBuilder build)>;

void addStatusMarks(const AddMark& add);
void addControlMarks(const AddMark& add);
void addObjectMarks(const AddMark& add);
void addPlaceMarks(const AddMark& add);

}  // namespace ui::symbols
