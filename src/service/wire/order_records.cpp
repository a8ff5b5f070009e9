#include "service/wire/order_records.h"

#include "model/identifiers.h"
#include "platform/json/reader.h"
#include "platform/json/writer.h"
#include "service/wire/checkout_records.h"
#include "service/wire/wire_amounts.h"
#include "service/wire/wire_dates.h"

std::optional<APIClient::RemoteOrder> APIClient::RemoteOrder::decode(const json::Value& value) {
    RemoteOrder order;
    json::Reader r(value);
    r.required("id", order.id).required("status", order.status, decodeOrderStatus);
    r.required("payment_status", order.paymentStatus, decodePaymentStatus);
    r.required("subtotal_cents", order.subtotalCents).required("tax_cents", order.taxCents);
    r.required("total_cents", order.totalCents).required("refunded_cents", order.refundedCents);
    r.required("promised_minutes", order.promisedMinutes).required("pickup_name", order.pickupName);
    decodeHostedCheckoutURL(order.checkoutURL, "checkout_url", r);
    decodeISODate(order.checkoutExpiresAt, "checkout_expires_at", r);
    if (r.ok()) {
        const bool totalsValid = totalsAddUp(order.subtotalCents, order.taxCents, order.totalCents) &&
                                 order.refundedCents >= 0 && order.refundedCents <= order.totalCents;
        // The id becomes a request path and a keychain account: only the service's own shape passes.
        if (!isValidOrderID(order.id) || order.pickupName.isEmpty() || !totalsValid || order.promisedMinutes < 1)
            r.fail("order", "Invalid order identity or totals");
    }
    if (!r.ok()) return std::nullopt;
    return order;
}

std::optional<APIClient::OrderEnvelope> APIClient::OrderEnvelope::decode(const json::Value& value) {
    OrderEnvelope envelope;
    json::Reader r(value);
    r.required("order", envelope.order, RemoteOrder::decode);
    if (!r.ok()) return std::nullopt;
    return envelope;
}

json::Value APIClient::NotificationPreferenceRequest::encode() const {
    json::Writer w;
    w.set("email_ready", emailReady).set("sms_ready", smsReady).set("push_ready", pushReady);
    w.setIfPresent("push_destination", pushDestination);
    return std::move(w).take();
}

namespace {

std::optional<APIClient::NotificationChannelResult::Channels> decodeChannels(const json::Value& value) {
    APIClient::NotificationChannelResult::Channels channels;
    json::Reader r(value);
    r.required("email", channels.email).required("sms", channels.sms).required("push", channels.push);
    if (!r.ok()) return std::nullopt;
    return channels;
}

}  // namespace

std::optional<APIClient::NotificationChannelResult> APIClient::NotificationChannelResult::decode(
    const json::Value& value) {
    NotificationChannelResult result;
    json::Reader r(value);
    r.required("email_ready", result.emailReady).required("sms_ready", result.smsReady);
    r.required("push_ready", result.pushReady).required("channels", result.channels, decodeChannels);
    if (!r.ok()) return std::nullopt;
    return result;
}
