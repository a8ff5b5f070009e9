#pragma once
#include <QString>
#include <QUrl>
#include <cstdint>
#include <optional>

#include "model/orders/order_status.h"
#include "model/orders/payment_status.h"
#include "platform/json/value.h"
#include "platform/runtime/date.h"
#include "service/api_client.h"

// An order as the service reports it: a valid order id, a pickup name, totals that add up, a refund within the
// total, at least one promised minute, and only a hosted payment page as its checkout URL.
struct APIClient::RemoteOrder {
    QString id;
    OrderStatus status = OrderStatus::pendingPayment;
    PaymentStatus paymentStatus = PaymentStatus::pending;
    std::int64_t subtotalCents = 0;
    std::int64_t taxCents = 0;
    std::int64_t totalCents = 0;
    std::int64_t refundedCents = 0;
    std::int64_t promisedMinutes = 1;
    QString pickupName;
    std::optional<QUrl> checkoutURL;
    std::optional<Date> checkoutExpiresAt;

    static std::optional<RemoteOrder> decode(const json::Value& value);
    bool operator==(const RemoteOrder&) const = default;
};

// The body of the order answer: {"order": {...}}.
struct APIClient::OrderEnvelope {
    RemoteOrder order;

    static std::optional<OrderEnvelope> decode(const json::Value& value);
};

// The body of the PUT on an order's notifications. E-mail and SMS are never asked for.
struct APIClient::NotificationPreferenceRequest {
    bool emailReady = false;
    bool smsReady = false;
    bool pushReady = false;
    std::optional<QString> pushDestination;  // "apns:" + the device token; left out when absent

    json::Value encode() const;
};

// The service's answer to a preference update, returned as it is; whether delivery counts as confirmed is
// the store's decision.
struct APIClient::NotificationChannelResult {
    struct Channels {
        QString email;
        QString sms;
        QString push;
        bool operator==(const Channels&) const = default;
    };
    bool emailReady = false;
    bool smsReady = false;
    bool pushReady = false;
    Channels channels;

    static std::optional<NotificationChannelResult> decode(const json::Value& value);
    bool operator==(const NotificationChannelResult&) const = default;
};
