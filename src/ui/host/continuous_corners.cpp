#include "ui/host/continuous_corners.h"

#include <algorithm>

namespace ui {

namespace {

// A corner curve starts this many radii away from the corner (a circular corner starts one radius away).
constexpr double kCornerReach = 1.28;
// Where the curve passes the corner's diagonal, in radii from the corner along each axis: close to a circle's
// 0.293, so a continuous corner looks as round as a circular one of the same radius.
constexpr double kDiagonalDepth = 0.30;

}  // namespace

QPainterPath continuousRoundedRect(const QRectF& rect, double radius) {
    QPainterPath path;
    const QRectF r = rect.normalized();
    const double half = std::min(r.width(), r.height()) / 2;
    radius = std::clamp(radius, 0.0, half);
    if (radius <= 0) {
        path.addRect(r);
        return path;
    }
    // One cubic per corner from `reach` along one edge to `reach` along the other, with both control points
    // on the edges at `handle` from the corner. The curve's midpoint is (reach + 3 * handle) / 8 from the corner
    // on each axis; the handle is chosen to put it at kDiagonalDepth radii.
    const double reach = std::min(kCornerReach * radius, half);
    const double handle = std::max(0.0, (8 * kDiagonalDepth * radius - reach) / 3);

    const double l = r.left(), t = r.top(), rt = r.right(), b = r.bottom();
    path.moveTo(l + reach, t);
    path.lineTo(rt - reach, t);
    path.cubicTo(rt - handle, t, rt, t + handle, rt, t + reach);
    path.lineTo(rt, b - reach);
    path.cubicTo(rt, b - handle, rt - handle, b, rt - reach, b);
    path.lineTo(l + reach, b);
    path.cubicTo(l + handle, b, l, b - handle, l, b - reach);
    path.lineTo(l, t + reach);
    path.cubicTo(l, t + handle, l + handle, t, l + reach, t);
    path.closeSubpath();
    return path;
}

}  // namespace ui
