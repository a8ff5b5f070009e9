#pragma once

#include <QColor>
#include <QPainterPath>
#include <QRectF>
#include <memory>
#include <vector>

#include "ui/graphics/display_list.h"

class QPainter;

namespace ui {

struct TextLines;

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
    // The lines a text run draws: those layout measured when they fit its frame, else laid out for the frame.
    static std::shared_ptr<const TextLines> textLines(const TextRun& run);
};

}  // namespace ui
