#pragma once

#include "ui/graphics/font.h"
#include "ui/view.h"

// The few drawing terms the visit page's panels share.

// Running text's style, bold: the page's labels, symbols and the strip's address.
ui::Font boldBodyFont();
// The panel fill behind `content`, reaching out under the window's edges.
ui::View panelBackground(ui::View content);
