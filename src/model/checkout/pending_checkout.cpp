#include "model/checkout/pending_checkout.h"

#include "platform/json/reader.h"
#include "platform/json/writer.h"

namespace {

json::Value encodeURL(const QUrl& url) { return json::toJson(url.toString(QUrl::FullyEncoded)); }

// The absolute URL text as stored; text that does not parse as a URL fails the whole record.
std::optional<QUrl> decodeURL(const json::Value& value) {
    const auto text = json::as<QString>(value);
    if (!text || text->isEmpty()) return std::nullopt;
    // Lenient like the phone platform: stray characters are percent-encoded rather than refused.
    QUrl url(*text, QUrl::TolerantMode);
    if (!url.isValid()) return std::nullopt;
    return url;
}

}  // namespace

json::Value encode(const PendingCheckout& p) {
    json::Writer w;
    w.set("orderID", p.orderID).setIfPresent("checkoutURL", p.checkoutURL, encodeURL);
    w.setIfPresent("checkoutExpiresAt", p.checkoutExpiresAt).set("idempotencyKey", p.idempotencyKey);
    w.set("items", p.items).set("subtotalCents", p.subtotalCents).set("totalCents", p.totalCents);
    w.set("prepMinutes", p.prepMinutes).setIfPresent("promisedAt", p.promisedAt).set("pickupName", p.pickupName);
    w.set("createdAt", p.createdAt);
    return std::move(w).take();
}

std::optional<PendingCheckout> decodePendingCheckout(const json::Value& value) {
    PendingCheckout p;
    json::Reader r(value);
    r.required("orderID", p.orderID);
    r.optional("checkoutURL", p.checkoutURL, decodeURL);
    r.optional("checkoutExpiresAt", p.checkoutExpiresAt).required("idempotencyKey", p.idempotencyKey);
    r.required("items", p.items, decodeCartLine).required("subtotalCents", p.subtotalCents);
    r.required("totalCents", p.totalCents).required("prepMinutes", p.prepMinutes);
    r.optional("promisedAt", p.promisedAt).required("pickupName", p.pickupName).required("createdAt", p.createdAt);
    if (!r.ok()) return std::nullopt;
    return p;
}

PendingCheckout PendingCheckout::fromAttempt(const CheckoutAttempt& attempt, QString orderID,
                                             std::optional<QUrl> checkoutURL, std::optional<Date> checkoutExpiresAt) {
    PendingCheckout pending;
    pending.orderID = std::move(orderID);
    pending.checkoutURL = std::move(checkoutURL);
    pending.checkoutExpiresAt = checkoutExpiresAt;
    pending.idempotencyKey = attempt.idempotencyKey;
    pending.items = attempt.items;
    pending.subtotalCents = attempt.subtotalCents;
    pending.totalCents = attempt.totalCents;
    pending.prepMinutes = attempt.prepMinutes;
    pending.promisedAt = attempt.promisedAt;
    pending.pickupName = attempt.pickupName;
    pending.createdAt = attempt.createdAt;
    return pending;
}
