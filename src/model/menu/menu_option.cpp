#include "model/menu/menu_option.h"

#include "model/hashing.h"
#include "platform/json/reader.h"
#include "platform/json/writer.h"

bool MenuOption::isAvailable() const {
    return uiSelectable && !soldOut && availabilityStatus != u"sold_out" && availabilityStatus != u"unavailable";
}

size_t qHash(const MenuOption& o, size_t seed) {
    seed = qHashMulti(seed, o.id, o.name, hashOptional(o.priceDeltaCents), o.selectionMin,
                      hashOptional(o.selectionMax), o.topping, o.allergens);
    return qHashMulti(seed, hashOptional(o.ingredientID), hashOptional(o.ingredientKind), hashOptional(o.action),
                      o.priceStatus, o.availabilityStatus, o.orderable, o.uiSelectable, o.soldOut);
}

json::Value encode(const MenuOption& o) {
    json::Writer w;
    w.set("id", o.id).set("name", o.name).setIfPresent("price_delta_cents", o.priceDeltaCents);
    w.set("selection_min", o.selectionMin).setIfPresent("selection_max", o.selectionMax);
    w.set("topping", o.topping).set("allergens", o.allergens);
    w.setIfPresent("ingredient_id", o.ingredientID).setIfPresent("ingredient_kind", o.ingredientKind);
    w.setIfPresent("action", o.action);
    w.set("price_status", o.priceStatus).set("availability_status", o.availabilityStatus);
    w.set("orderable", o.orderable).set("ui_selectable", o.uiSelectable).set("sold_out", o.soldOut);
    return std::move(w).take();
}

std::optional<MenuOption> decodeMenuOption(const json::Value& value) {
    MenuOption o;
    json::Reader r(value);
    r.required("id", o.id).required("name", o.name).optional("price_delta_cents", o.priceDeltaCents);
    r.withDefault("selection_min", o.selectionMin, 0).optional("selection_max", o.selectionMax);
    r.withDefault("topping", o.topping, false).withDefault("allergens", o.allergens, QStringList{});
    r.optional("ingredient_id", o.ingredientID).optional("ingredient_kind", o.ingredientKind);
    r.optional("action", o.action);
    r.withDefault("price_status", o.priceStatus, QStringLiteral("confirmed"));
    r.withDefault("availability_status", o.availabilityStatus, QStringLiteral("listed"));
    r.withDefault("orderable", o.orderable, true).withDefault("ui_selectable", o.uiSelectable, true);
    r.withDefault("sold_out", o.soldOut, false);
    if (!r.ok()) return std::nullopt;
    return o;
}
