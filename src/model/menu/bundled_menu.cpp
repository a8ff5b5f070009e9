#include "model/menu/bundled_menu.h"

#include "platform/json/parse.h"
#include "platform/json/reader.h"

namespace BundledMenu {

namespace {

// The last component of a path: "CataloguePhotos/beef.jpg" and "beef.jpg/" both give "beef.jpg".
QString lastPathComponent(const QString& path) {
    qsizetype end = path.size();
    while (end > 0 && path[end - 1] == u'/') --end;
    if (end == 0) return path.isEmpty() ? QString() : QStringLiteral("/");
    const qsizetype slash = path.lastIndexOf(u'/', end - 1);
    return path.mid(slash + 1, end - slash - 1);
}

}  // namespace

MenuItem CatalogueItem::menuItem() const {
    MenuItem item;
    item.id = id;
    item.name = name;
    item.shortName = shortName;
    item.category = category;
    item.priceCents = basePriceCents.value_or(0);
    item.priceResolved = basePriceCents.has_value() && priceStatus != QStringLiteral("unknown") &&
                         availabilityStatus != QStringLiteral("needs_confirmation");
    item.priceDisplay = priceLabel;
    item.variablePrice = variablePrice;
    item.description = description;
    item.imageName = image && !image->isEmpty() ? lastPathComponent(*image) : QString();
    item.isPopular = popular;
    item.isVegetarian = vegetarian;
    item.isGlutenFree = glutenFree;
    item.allergens = allergens;
    item.optionGroups = optionGroups;
    // The catalogue cannot know what is sold out today; only the service says so.
    item.isSoldOut = false;
    return item;
}

std::optional<CatalogueItem> decodeCatalogueItem(const json::Value& value) {
    CatalogueItem c;
    json::Reader r(value);
    r.required("id", c.id).optional("short_name", c.shortName).required("name", c.name);
    r.required("category", c.category).required("description", c.description);
    r.optional("base_price_cents", c.basePriceCents).optional("price_status", c.priceStatus);
    r.optional("availability_status", c.availabilityStatus).required("price_label", c.priceLabel);
    r.required("variable_price", c.variablePrice).required("popular", c.popular);
    r.required("vegetarian", c.vegetarian).required("gluten_free", c.glutenFree);
    r.required("allergens", c.allergens).optional("image", c.image);
    r.required("option_groups", c.optionGroups, decodeMenuOptionGroup);
    if (!r.ok()) return std::nullopt;
    return c;
}

std::optional<QList<MenuItem>> loadItems(QByteArrayView bytes) {
    const auto document = json::parse(bytes);
    if (!document) return std::nullopt;
    // Each entry becomes its menu item as soon as it is read, so no second list is built.
    const auto decodeEntry = [](const json::Value& value) -> std::optional<MenuItem> {
        const auto entry = decodeCatalogueItem(value);
        return entry ? std::optional(entry->menuItem()) : std::nullopt;
    };
    QList<MenuItem> items;
    json::Reader r(*document);
    r.required("items", items, decodeEntry);
    if (!r.ok()) return std::nullopt;
    return items;
}

}  // namespace BundledMenu
