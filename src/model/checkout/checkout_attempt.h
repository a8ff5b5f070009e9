#pragma once
#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

#include "model/cart/cart_line.h"
#include "platform/json/value.h"
#include "platform/runtime/date.h"

// A quoted checkout that the service has not yet accepted.
struct CheckoutAttempt {
    QString quoteID;
    QString idempotencyKey;
    QList<CartLine> items;
    std::int64_t subtotalCents = 0;
    std::int64_t totalCents = 0;
    std::int64_t prepMinutes = 0;
    std::optional<Date> requestedPickupAt;  // absent: as soon as possible
    std::optional<Date> promisedAt;
    QString pickupName;
    std::optional<QString> email;
    std::optional<QString> phone;
    Date createdAt;

    bool operator==(const CheckoutAttempt&) const = default;
};

json::Value encode(const CheckoutAttempt& attempt);
std::optional<CheckoutAttempt> decodeCheckoutAttempt(const json::Value& value);
