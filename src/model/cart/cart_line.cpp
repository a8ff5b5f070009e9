#include "model/cart/cart_line.h"

#include "model/hashing.h"
#include "platform/json/reader.h"
#include "platform/json/writer.h"
#include "model/money.h"

std::optional<std::int64_t> CartLine::lineTotalCents() const { return checkedMultiply(unitPriceCents, quantity); }

std::optional<std::int64_t> subtotalCents(const QList<CartLine>& lines) {
    std::optional<std::int64_t> sum = 0;
    for (const auto& line : lines) {
        const auto total = line.lineTotalCents();
        if (!total) return std::nullopt;
        sum = checkedAdd(sum, *total);
    }
    return sum;
}

size_t qHash(const CartLine& l, size_t seed) {
    seed = qHashMulti(seed, l.id, l.menuItemID, l.name, l.imageName, l.unitPriceCents, l.quantity);
    return qHashMulti(seed, l.optionIDs, l.selections, l.note, hashOptional(l.pricingResolved));
}

json::Value encode(const CartLine& l) {
    json::Writer w;
    w.set("id", l.id).set("menuItemID", l.menuItemID).set("name", l.name).set("imageName", l.imageName);
    w.set("unitPriceCents", l.unitPriceCents).set("quantity", l.quantity).set("optionIDs", l.optionIDs);
    w.set("selections", l.selections).set("note", l.note).setIfPresent("pricingResolved", l.pricingResolved);
    return std::move(w).take();
}

std::optional<CartLine> decodeCartLine(const json::Value& value) {
    CartLine l;
    json::Reader r(value);
    r.required("id", l.id).required("menuItemID", l.menuItemID).required("name", l.name);
    r.required("imageName", l.imageName).required("unitPriceCents", l.unitPriceCents);
    r.required("quantity", l.quantity).required("optionIDs", l.optionIDs).required("selections", l.selections);
    r.required("note", l.note).optional("pricingResolved", l.pricingResolved);
    if (!r.ok()) return std::nullopt;
    return l;
}
