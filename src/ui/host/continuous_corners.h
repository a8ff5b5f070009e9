#pragma once

#include <QPainterPath>
#include <QRectF>

namespace ui {

// A rounded rectangle whose corners ease into the straight edges (curvature grows gradually instead of jumping
// to a circle's), like the phone's "continuous" corners. The radius is clamped to half the shorter side, where
// the shape becomes a capsule.
QPainterPath continuousRoundedRect(const QRectF& rect, double radius);

}  // namespace ui
