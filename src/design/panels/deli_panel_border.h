#pragma once

#include "ui/view.h"

// The site's outline over a panel: a continuous rounded rectangle with the theme's corner radius ("corner-radius",
// default 0, from 0 to 20), stroked inside the content's frame in the border colour at `width`. Taps pass through
// to the content.
struct DeliPanelBorder {
    double width = 0;

    explicit DeliPanelBorder(double width) : width(width) {}
    ui::View body(ui::View content) const;
};
