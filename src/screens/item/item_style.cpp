/*
 * Builds the shared section look out of the theme's readers and fonts, asking for them again at
 * each call and keeping no state here.
 */
#include "screens/item/item_style.h"

#include "design/theme/style_terms.h"
#include "design/theme/theme_fonts.h"
#include "design/theme/theme_readers.h"
#include "ui/views.h"

ui::View withSectionRule(ui::View content) {
    return ruledAlong(content, ui::Edge::bottom, borderColor().opacity(0.58), thinStrokeWidth());
}

ui::View sectionTitle(const QString& title) { return ui::Text(title).font(labelFont(13)).tracking(0.8); }

ui::Font bodyBoldFont() { return ui::Font::system(bodyTextStyle()).bold(); }
