#pragma once

// A vertical scroll view's bar, as a desktop list has one: a thin indicator while it scrolls, and under the
// pointer a wider bar whose thumb can be dragged and whose track pages the view when clicked.

#include <optional>

#include "ui/graphics/geometry.h"

namespace ui {

struct Element;

// How wide the bar is where the pointer finds it (at the scroll view's trailing edge), and its least thumb.
inline constexpr double kScrollBarWidth = 12;
inline constexpr double kScrollBarMinimumThumb = 24;
// A line of a list, for the arrow keys; a page keeps one line of what was shown in sight.
inline constexpr double kScrollLine = 40;

struct ScrollBarGeometry {
    Rect track;            // the bar's whole length
    Rect thumb;            // where the shown part of the content lies along it
    double maxOffset = 0;  // the farthest the content scrolls
};

// The bar of a vertical scroll view whose content is longer than the view; none otherwise.
std::optional<ScrollBarGeometry> scrollBarGeometry(const Element& scrollView);

// How far Page Up and Page Down move a view of this length.
double pageLength(double viewport);

}  // namespace ui
