#pragma once
#include <QList>
#include <QString>
#include <QUrl>
#include <cstdint>
#include <optional>

#include "model/cart/cart_line.h"
#include "model/checkout/checkout_attempt.h"
#include "platform/json/value.h"
#include "platform/runtime/date.h"

// A submitted checkout awaiting payment.
struct PendingCheckout {
    QString orderID;
    std::optional<QUrl> checkoutURL;  // the hosted payment page
    std::optional<Date> checkoutExpiresAt;
    QString idempotencyKey;
    QList<CartLine> items;
    std::int64_t subtotalCents = 0;
    std::int64_t totalCents = 0;
    std::int64_t prepMinutes = 0;
    std::optional<Date> promisedAt;
    QString pickupName;
    Date createdAt;

    // The checkout the service accepted for `attempt`: the attempt's bag, amounts, times and pickup name under
    // the service's order id and payment page.
    static PendingCheckout fromAttempt(const CheckoutAttempt& attempt, QString orderID, std::optional<QUrl> checkoutURL,
                                       std::optional<Date> checkoutExpiresAt);

    bool operator==(const PendingCheckout&) const = default;
};

json::Value encode(const PendingCheckout& pending);
std::optional<PendingCheckout> decodePendingCheckout(const json::Value& value);
