#pragma once
#include <QString>
#include <QStringView>
#include <array>
#include <optional>

#include "platform/json/value.h"
// The order's state; the raw value is its text in the service's wire and in storage.
enum class OrderStatus { pendingPayment, paymentFailed, expired, received, preparing, ready, completed, cancelled };

inline constexpr std::array allOrderStatuses{
    OrderStatus::pendingPayment, OrderStatus::paymentFailed, OrderStatus::expired, OrderStatus::received,
    OrderStatus::preparing,      OrderStatus::ready,         OrderStatus::completed, OrderStatus::cancelled,
};

QString rawValue(OrderStatus status);
std::optional<OrderStatus> orderStatusFromRawValue(QStringView raw);

// Texts shared by every screen and by the store.
QString title(OrderStatus status);
QString message(OrderStatus status);
QString symbolName(OrderStatus status);  // a system symbol name

// Stored and sent as the raw value; any other text does not read.
json::Value encode(OrderStatus status);
std::optional<OrderStatus> decodeOrderStatus(const json::Value& value);
