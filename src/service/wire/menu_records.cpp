#include "service/wire/menu_records.h"

#include "platform/json/reader.h"

std::optional<APIClient::RemoteConfiguration> APIClient::RemoteConfiguration::decode(const json::Value& value) {
    RemoteConfiguration config;
    json::Reader r(value);
    r.required("checkout_enabled", config.checkoutEnabled).required("menu_revision", config.menuRevision);
    if (r.ok() && config.menuRevision.isEmpty()) r.fail("menu_revision", "empty revision");
    if (!r.ok()) return std::nullopt;
    return config;
}

std::optional<APIClient::Ordering> APIClient::Ordering::decode(const json::Value& value) {
    Ordering ordering;
    json::Reader r(value);
    r.required("accepting_orders", ordering.acceptingOrders).required("checkout_enabled", ordering.checkoutEnabled);
    r.required("open_now", ordering.openNow).optional("next_open", ordering.nextOpen);
    r.required("prep_minutes", ordering.prepMinutes);
    if (!r.ok()) return std::nullopt;
    return ordering;
}

std::optional<APIClient::RemoteItem> APIClient::RemoteItem::decode(const json::Value& value) {
    RemoteItem item;
    json::Reader r(value);
    r.required("id", item.id).required("name", item.name).required("category", item.category);
    r.required("description", item.description).optional("image", item.image);
    r.required("popular", item.popular).required("vegetarian", item.vegetarian);
    r.optional("allergens", item.allergens).optional("short_name", item.shortName);
    r.optional("base_price_cents", item.basePriceCents).optional("price_status", item.priceStatus);
    r.optional("availability_status", item.availabilityStatus).required("price_label", item.priceLabel);
    r.optional("variable_price", item.variablePrice).required("sold_out", item.soldOut);
    r.optional("ui_selectable", item.uiSelectable).optional("gluten_free", item.glutenFree);
    r.optional("option_groups", item.optionGroups, decodeMenuOptionGroup);
    if (!r.ok()) return std::nullopt;
    return item;
}

MenuItem APIClient::RemoteItem::menuItem(const QString& imageName) const {
    MenuItem item;
    item.id = id;
    item.name = name;
    item.shortName = shortName;
    item.category = category;
    item.priceCents = basePriceCents.value_or(0);
    // An absent status does not block; only the exact words do.
    item.priceResolved = basePriceCents.has_value() && priceStatus != u"unknown" &&
                         availabilityStatus != u"needs_confirmation";
    item.priceDisplay = priceLabel;
    item.variablePrice = variablePrice.value_or(priceLabel.contains(u'+'));
    item.description = description;
    item.imageName = imageName;
    item.isPopular = popular;
    item.isVegetarian = vegetarian;
    item.isGlutenFree = glutenFree.value_or(false);
    item.allergens = allergens.value_or(QStringList{});
    item.optionGroups = optionGroups.value_or(QList<MenuOptionGroup>{});
    item.isSoldOut = soldOut || (uiSelectable.has_value() && !*uiSelectable);
    return item;
}

std::optional<APIClient::RemoteMenu> APIClient::RemoteMenu::decode(const json::Value& value) {
    RemoteMenu menu;
    json::Reader r(value);
    r.optional("revision", menu.revision).required("ordering", menu.ordering, Ordering::decode);
    r.required("items", menu.items, RemoteItem::decode);
    if (!r.ok()) return std::nullopt;
    return menu;
}
