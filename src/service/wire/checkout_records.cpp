#include "service/wire/checkout_records.h"

#include "model/identifiers.h"
#include "platform/json/writer.h"
#include "platform/net/transport.h"
#include "platform/net/url_parts.h"
#include "platform/text/trimming.h"
#include "service/wire/wire_amounts.h"
#include "service/wire/wire_dates.h"

APIClient::QuoteLineRequest APIClient::QuoteLineRequest::from(const CartLine& line) {
    return QuoteLineRequest{line.menuItemID, line.quantity, line.optionIDs, line.note};
}

json::Value APIClient::QuoteLineRequest::encode() const {
    json::Writer w;
    w.set("menu_item_id", menuItemID).set("quantity", quantity).set("option_ids", optionIDs).set("note", note);
    return std::move(w).take();
}

json::Value APIClient::QuoteRequest::encode() const {
    json::Writer w;
    w.set("fulfillment", fulfillment);
    w.set("items", json::encodeArray(items, [](const QuoteLineRequest& line) { return line.encode(); }));
    w.setIfPresent("requested_pickup_at", requestedPickupAt);
    return std::move(w).take();
}

json::Value APIClient::CheckoutRequest::encode() const {
    json::Writer w;
    w.set("quote_id", quoteID).set("idempotency_key", idempotencyKey).set("pickup_name", pickupName);
    w.setIfPresent("email", email).setIfPresent("phone", phone);
    return std::move(w).take();
}

std::optional<APIClient::QuoteResponse> APIClient::QuoteResponse::decode(const json::Value& value) {
    QuoteResponse quote;
    json::Reader r(value);
    r.required("quote_id", quote.quoteID).required("subtotal_cents", quote.subtotalCents);
    r.required("tax_cents", quote.taxCents).required("total_cents", quote.totalCents);
    r.required("prep_minutes", quote.prepMinutes).required("currency", quote.currency);
    if (const json::Value* pickup = r.find("pickup")) {
        // Present means an object: a null pickup is as unreadable as a number.
        json::Reader p(*pickup);
        decodeISODate(quote.requestedPickupAt, "requested_at", p);
        decodeISODate(quote.promisedAt, "promised_at", p);
        std::optional<std::int64_t> estimateMinutes;
        p.optional("mode", quote.pickupMode).optional("source", quote.pickupSource);
        p.optional("estimate_minutes", estimateMinutes);
        if (p.ok() && estimateMinutes && *estimateMinutes != quote.prepMinutes)
            p.fail("estimate_minutes", "Pickup estimate does not match quote");
        if (!p.ok()) r.fail("pickup", p.error());
    }
    if (r.ok() && (quote.quoteID.isEmpty() || !totalsAddUp(quote.subtotalCents, quote.taxCents, quote.totalCents) ||
                   quote.prepMinutes < 1 || quote.currency.toUpper() != u"USD"))
        r.fail("quote", "Invalid quote totals, currency, or identifier");
    if (!r.ok()) return std::nullopt;
    return quote;
}

std::optional<APIClient::CheckoutResponse> APIClient::CheckoutResponse::decode(const json::Value& value) {
    CheckoutResponse checkout;
    json::Reader r(value);
    r.required("order_id", checkout.orderID).required("lookup_token", checkout.lookupToken);
    decodeHostedCheckoutURL(checkout.checkoutURL, "checkout_url", r);
    decodeISODate(checkout.checkoutExpiresAt, "checkout_expires_at", r);
    r.required("payment_status", checkout.paymentStatus, decodePaymentStatus);
    r.required("status", checkout.status, decodeOrderStatus);
    // The order id becomes a request path and a keychain account, so only the service's own shape passes.
    // The token goes into an Authorization header: visible ASCII only, so it can never end that header.
    if (r.ok() && (!isValidOrderID(checkout.orderID) || checkout.lookupToken.isEmpty() ||
                   !net::isVisibleASCII(checkout.lookupToken)))
        r.fail("order_id", "Invalid checkout identity, token, or HTTPS URL");
    if (!r.ok()) return std::nullopt;
    return checkout;
}

std::optional<QString> trimmedNonEmpty(const std::optional<QString>& text) {
    if (!text) return std::nullopt;
    QString trimmed = text::trimmed(*text);
    if (trimmed.isEmpty()) return std::nullopt;
    return trimmed;
}

bool isHostedCheckoutURL(QStringView rawURL) {
    const std::optional<net::URLParts> parts = net::parseURLParts(rawURL);
    return parts && parts->scheme == u"https" && parts->hasHost() && !parts->user && !parts->password;
}

void decodeHostedCheckoutURL(std::optional<QUrl>& out, std::string_view key, json::Reader& in) {
    std::optional<QString> text;
    in.optional(key, text);
    out.reset();
    if (!in.ok() || !text) return;
    const std::optional<net::URLParts> parts = net::parseURLParts(*text);
    const std::optional<QUrl> url = parts ? net::makeURL(*parts) : std::nullopt;
    if (!url) {
        in.fail(key, "not a URL");
    } else if (!isHostedCheckoutURL(*text)) {
        in.fail(key, "Invalid hosted checkout URL");
    } else {
        out = url;
    }
}
