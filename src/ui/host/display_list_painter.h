#pragma once

#include <QColor>
#include <QPainterPath>
#include <QRectF>
#include <vector>

#include "ui/graphics/display_list.h"

class QPainter;

namespace ui {

// Executes a display list with QPainter. The painter's coordinates are window points; commands wholly
// outside `visible` are skipped (clips and opacities are still tracked). Text runs whose frame is one of
// `nativeTextFrames` are left out: a native editor over that frame shows the text itself.
class DisplayListPainter {
public:
    static void paint(QPainter& painter, const DisplayList& list, const QRectF& visible,
                      const std::vector<Rect>& nativeTextFrames = {});

    // The shape in window points, as filled (continuous corners where asked for).
    static QPainterPath shapePath(const ShapeGeometry& shape);
    // Width of a symbol's line art (in its unit square) for a font weight.
    static double symbolLineWidth(FontWeight weight);
    static QColor qtColor(const Color& color);
};

}  // namespace ui
