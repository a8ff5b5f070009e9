#include "model/checkout/checkout_attempt.h"

#include "platform/json/reader.h"
#include "platform/json/writer.h"

json::Value encode(const CheckoutAttempt& a) {
    json::Writer w;
    w.set("quoteID", a.quoteID).set("idempotencyKey", a.idempotencyKey).set("items", a.items);
    w.set("subtotalCents", a.subtotalCents).set("totalCents", a.totalCents).set("prepMinutes", a.prepMinutes);
    w.setIfPresent("requestedPickupAt", a.requestedPickupAt).setIfPresent("promisedAt", a.promisedAt);
    w.set("pickupName", a.pickupName).setIfPresent("email", a.email).setIfPresent("phone", a.phone);
    w.set("createdAt", a.createdAt);
    return std::move(w).take();
}

std::optional<CheckoutAttempt> decodeCheckoutAttempt(const json::Value& value) {
    CheckoutAttempt a;
    json::Reader r(value);
    r.required("quoteID", a.quoteID).required("idempotencyKey", a.idempotencyKey);
    r.required("items", a.items, decodeCartLine).required("subtotalCents", a.subtotalCents);
    r.required("totalCents", a.totalCents).required("prepMinutes", a.prepMinutes);
    r.optional("requestedPickupAt", a.requestedPickupAt).optional("promisedAt", a.promisedAt);
    r.required("pickupName", a.pickupName).optional("email", a.email).optional("phone", a.phone);
    r.required("createdAt", a.createdAt);
    if (!r.ok()) return std::nullopt;
    return a;
}
