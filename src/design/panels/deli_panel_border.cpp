/*
 * Lays a stroked outline over the content, with the corner radius read from the theme at each
 * build; a radius of 0 uses a plain rectangle.
 */
#include "design/panels/deli_panel_border.h"

#include "design/theme/theme_readers.h"
#include "ui/views.h"

ui::View DeliPanelBorder::body(ui::View content) const {
    const double radius = themeNumber(u"corner-radius", 0, 0, 20);
    ui::View outline = radius > 0 ? ui::RoundedRectangle(radius) : ui::Rectangle();
    return content.overlay(outline.strokeBorder(borderColor(), width).allowsHitTesting(false));
}
