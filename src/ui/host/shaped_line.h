#pragma once

class QPainter;
class QPointF;
class QString;

namespace ui {

// Draws `text` on one line with its baseline starting at `origin`, in the painter's font and pen: the pixels of
// QPainter::drawText(origin, text), from glyphs shaped the first time and kept for the frames that follow
// (drawText itemizes and shapes the line again on every call).
void drawShapedLine(QPainter& painter, const QPointF& origin, const QString& text);

}  // namespace ui
