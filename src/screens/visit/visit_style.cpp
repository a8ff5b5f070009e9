/*
 * Defines the bold text font and the panel fill that the visit page's panels share.
 */
#include "screens/visit/visit_style.h"

#include "design/theme/theme_readers.h"
#include "ui/views.h"

ui::Font boldBodyFont() { return ui::Font::system(bodyTextStyle()).bold(); }

ui::View panelBackground(ui::View content) {
    return content.background(ui::ColorView(panelFill()).ignoresSafeArea());
}
