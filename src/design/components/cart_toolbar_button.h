#pragma once

#include <QString>
#include <cstdint>

#include "ui/graphics/font.h"
#include "ui/view.h"

class AppStore;

// The filled bag button of the toolbars: the bag symbol, "BAG" and the number of items on the accent colour, in
// white. A tap asks for the bag sheet. At accessibility text sizes it shows the count in words ("1 ITEM") and grows
// no further than the largest ordinary size.
struct CartToolbarButton {
    ui::View body() const;
    ui::View body(AppStore& store, ui::DynamicTypeSize dynamicTypeSize) const;
    operator ui::View() const { return body(); }

    // How tall the bar it stands in is at least, on every tab: the Menu tab's top bar's height, so that the
    // button stands at one height and place whichever tab shows.
    static constexpr double barHeight = 92;

    static void openBag(AppStore& store);
    // "%02d": 0 as "00", 7 as "07", 123 as "123".
    static QString compactCount(std::int64_t count);
    // "1 ITEM", "12 ITEMS", "0 ITEMS".
    static QString largeCount(std::int64_t count);
    // "Bag, 1 item", "Bag, 0 items".
    static QString accessibilityText(std::int64_t count);
};
