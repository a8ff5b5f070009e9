#pragma once

#include <QColor>
#include <QPainterPath>
#include <QRectF>
#include <QStringList>
#include <QStringView>
#include <utility>
#include <vector>

class QPainter;

namespace ui {

// Our own vector marks for the phone's named system symbols. Every mark is drawn in a unit square (0...1 on both
// axes, y down) as one outline, holes included; `lineWidth` is the width of its line art in the
// same units, so heavier fonts draw heavier marks.
class SymbolMarks {
public:
    // The mark's outline; unknown names get the fallback mark (a question mark in a rounded square).
    static QPainterPath path(QStringView name, double lineWidth = kRegularLineWidth);
    static bool isKnown(QStringView name);
    static QStringList knownNames();
    // Builds the outlines of these marks (name and line width) that are not built yet side by side: a window's
    // first frame shows many marks at once, each built in milliseconds.
    static void prepare(const std::vector<std::pair<QString, double>>& marks);

    // Draws the mark as large as fits in `frame`, centred, filled with `color`.
    static void paint(QPainter& painter, QStringView name, const QRectF& frame, const QColor& color,
                      double lineWidth = kRegularLineWidth);

    static constexpr double kRegularLineWidth = 0.085;
    static constexpr double kBoldLineWidth = 0.11;
};

}  // namespace ui
