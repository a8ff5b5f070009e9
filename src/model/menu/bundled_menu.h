#pragma once
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

#include "model/menu/menu_item.h"
#include "platform/json/value.h"

// Reads the catalogue that ships among the app's resources, so that the menu shows before the service
// answers, or when it never does.
namespace BundledMenu {

// One entry of the catalogue as it is written in the resource.
struct CatalogueItem {
    QString id;
    std::optional<QString> shortName;
    QString name;
    QString category;
    QString description;
    std::optional<std::int64_t> basePriceCents;
    std::optional<QString> priceStatus;
    std::optional<QString> availabilityStatus;
    QString priceLabel;
    bool variablePrice = false;
    bool popular = false;
    bool vegetarian = false;
    bool glutenFree = false;
    QStringList allergens;
    std::optional<QString> image;
    QList<MenuOptionGroup> optionGroups;

    MenuItem menuItem() const;

    bool operator==(const CatalogueItem&) const = default;
};

std::optional<CatalogueItem> decodeCatalogueItem(const json::Value& value);

// The menu items in catalogue order, or nothing when the bytes are not a readable catalogue. Nothing is
// dropped or repaired: one bad entry makes the whole catalogue unreadable.
std::optional<QList<MenuItem>> loadItems(QByteArrayView bytes);

}  // namespace BundledMenu
