#pragma once

#include <QString>
#include <optional>

#include "model/menu/menu_item.h"
#include "ui/graphics/font.h"
#include "ui/view.h"

class AppStore;

// The one list row of a menu item: photo with a "POPULAR" badge, category, name, description, price, a "VEG" tag and
// a status word, under a light rule. Tapping the row pushes the item by value onto the surrounding navigation stack
// (not for a sold-out item); the heart in the top-trailing corner adds or removes the favourite and takes its own
// taps. At accessibility text sizes the photo goes and the texts have no line limits.
struct MenuItemRow {
    MenuItem item;

    explicit MenuItemRow(MenuItem item) : item(std::move(item)) {}

    ui::View body() const;
    ui::View body(AppStore& store, ui::DynamicTypeSize dynamicTypeSize) const;
    operator ui::View() const { return body(); }

    bool isFavorite(const AppStore& store) const;
    void favoriteTapped(AppStore& store) const;

    ui::View rowContent(AppStore& store, ui::DynamicTypeSize dynamicTypeSize) const;
    ui::View heartLabel(bool favorite) const;
    ui::View rowLabel(ui::DynamicTypeSize dynamicTypeSize) const;
    ui::View rowLayout(ui::DynamicTypeSize dynamicTypeSize) const;
    ui::View regularContent() const;
    ui::View popularBadge() const;
    ui::View textColumn(std::optional<int> nameLines, std::optional<int> descriptionLines, bool stackedPrice) const;
    ui::View inlinePriceRow() const;
    ui::View stackedPriceRow() const;
    std::vector<ui::View> priceText() const;
    ui::View actionLabel() const;
    // What a screen reader reads for the row.
    QString spokenRow() const;
};
