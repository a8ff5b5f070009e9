#include "model/menu/menu_item.h"

#include "model/hashing.h"
#include "platform/json/reader.h"
#include "platform/json/writer.h"
#include "model/money.h"

QHash<QString, MenuOption> MenuItem::optionsByID() const {
    QHash<QString, MenuOption> byID;
    for (const auto& group : optionGroups)
        for (const auto& option : group.options)
            if (!byID.contains(option.id)) byID.insert(option.id, option);
    return byID;
}

std::optional<std::int64_t> MenuItem::optionDeltaCents(const QStringList& optionIDs) const {
    const auto byID = optionsByID();
    std::optional<std::int64_t> sum = 0;
    for (const auto& id : optionIDs) {
        const auto found = byID.constFind(id);
        if (found != byID.cend() && found->priceDeltaCents) sum = checkedAdd(sum, *found->priceDeltaCents);
    }
    return sum;
}

std::optional<std::int64_t> MenuItem::unitPriceCents(const QStringList& optionIDs) const {
    const auto deltas = optionDeltaCents(optionIDs);
    if (!deltas) return std::nullopt;
    const auto sum = checkedAdd(priceCents, *deltas);
    if (!sum) return std::nullopt;
    return std::max<std::int64_t>(*sum, 0);
}

QHash<QString, MenuItem> menuItemsByID(const QList<MenuItem>& menu) {
    QHash<QString, MenuItem> byID;
    byID.reserve(menu.size());
    for (const auto& item : menu)
        if (!byID.contains(item.id)) byID.insert(item.id, item);
    return byID;
}

size_t qHash(const MenuItem& i, size_t seed) {
    seed = qHashMulti(seed, i.id, i.name, hashOptional(i.shortName), i.category, i.priceCents, i.priceResolved,
                      i.priceDisplay, i.variablePrice);
    return qHashMulti(seed, i.description, i.imageName, i.isPopular, i.isVegetarian, i.isGlutenFree, i.allergens,
                      i.optionGroups, i.isSoldOut);
}

json::Value encode(const MenuItem& i) {
    json::Writer w;
    w.set("id", i.id).set("name", i.name).setIfPresent("shortName", i.shortName).set("category", i.category);
    w.set("priceCents", i.priceCents).set("priceResolved", i.priceResolved).set("priceDisplay", i.priceDisplay);
    w.set("variablePrice", i.variablePrice).set("description", i.description).set("imageName", i.imageName);
    w.set("isPopular", i.isPopular).set("isVegetarian", i.isVegetarian).set("isGlutenFree", i.isGlutenFree);
    w.set("allergens", i.allergens).set("optionGroups", i.optionGroups).set("isSoldOut", i.isSoldOut);
    return std::move(w).take();
}

std::optional<MenuItem> decodeMenuItem(const json::Value& value) {
    MenuItem i;
    json::Reader r(value);
    r.required("id", i.id).required("name", i.name).optional("shortName", i.shortName);
    r.required("category", i.category).withDefault("priceCents", i.priceCents, 0);
    r.withDefault("priceResolved", i.priceResolved, true).required("priceDisplay", i.priceDisplay);
    r.required("variablePrice", i.variablePrice).required("description", i.description);
    r.required("imageName", i.imageName).required("isPopular", i.isPopular);
    r.required("isVegetarian", i.isVegetarian).withDefault("isGlutenFree", i.isGlutenFree, false);
    r.withDefault("allergens", i.allergens, QStringList{});
    r.withDefault("optionGroups", i.optionGroups, QList<MenuOptionGroup>{}, decodeMenuOptionGroup);
    r.withDefault("isSoldOut", i.isSoldOut, false);
    if (!r.ok()) return std::nullopt;
    return i;
}
