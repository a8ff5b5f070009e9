#pragma once

#include "ui/graphics/font.h"
#include "ui/view.h"

// The few drawing terms the visit page's panels share.

// Running text's style, bold: the page's labels, symbols and the strip's address.
ui::Font boldBodyFont();
// The panel fill behind `content`, reaching out under the window's edges.
ui::View panelBackground(ui::View content);
// On a wide window the page's content keeps to a centred column of this width, so lines stay readable and the
// film keeps a sensible size; the panels' fills still run the window's full width.
inline constexpr double pageColumnWidth = 720;
// `content` in that column, leading-aligned inside it; the result takes the full offered width.
ui::View pageColumn(ui::View content);
