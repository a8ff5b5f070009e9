/*
 * Turns the published layout word into padding. With a spacing of 1.2, "compact" gives 9.6 at the
 * sides and 2.4 above and below.
 */
#include "design/panels/owner_section_layout.h"

#include "design/theme/theme_readers.h"

ui::View OwnerSectionLayout::body(ui::View content) const {
    if (layout == QStringLiteral("compact")) {
        const double s = themeNumber(u"spacing", 1, 0.8, 1.35);
        return content.padding(ui::Edges::horizontal, 8 * s).padding(ui::Edges::vertical, 2 * s);
    }
    if (layout == QStringLiteral("featured")) {
        const double s = themeNumber(u"spacing", 1, 0.8, 1.35);
        return content.padding(ui::Edges::vertical, 7 * s);
    }
    // An absent layout equals neither word, so it ends here too.
    return content;
}
