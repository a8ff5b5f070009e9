#pragma once
#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

#include "model/cart/cart_line.h"
#include "model/checkout/pending_checkout.h"
#include "model/orders/order_status.h"
#include "model/orders/payment_status.h"
#include "platform/json/value.h"
#include "platform/runtime/date.h"

// An order as the app keeps it.
struct OrderRecord {
    QString id;
    QString displayNumber;
    Date createdAt;
    OrderStatus status = OrderStatus::pendingPayment;
    QList<CartLine> items;
    std::int64_t subtotalCents = 0;
    std::int64_t totalCents = 0;
    QString pickupEstimate;
    std::optional<Date> promisedAt;
    PaymentStatus paymentStatus = PaymentStatus::pending;
    std::optional<std::int64_t> refundedCents;  // absent: unknown

    // The record of a checkout the service accepted, with the statuses it reported: the checkout's bag, amounts
    // and times, nothing refunded. The order number is the id without "QD-".
    static OrderRecord fromPendingCheckout(const PendingCheckout& pending, OrderStatus status,
                                           PaymentStatus paymentStatus);
    // The pickup estimate as records show it: "15 min".
    static QString pickupEstimateText(std::int64_t minutes);

    // The warning symbol when the payment needs attention, otherwise the status's own symbol.
    QString statusSymbolName() const;
    // The name the order screens use for the same rule.
    QString statusSymbol() const { return statusSymbolName(); }
    bool paymentNeedsAttention() const;
    bool isClosed() const;  // no further status change is expected
    QString paymentBadgeText() const;
    std::optional<QString> paymentExplanation() const;

    bool operator==(const OrderRecord&) const = default;
};

size_t qHash(const OrderRecord& order, size_t seed = 0);

json::Value encode(const OrderRecord& order);
std::optional<OrderRecord> decodeOrderRecord(const json::Value& value);
