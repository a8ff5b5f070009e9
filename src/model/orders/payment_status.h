#pragma once
#include <QString>
#include <QStringView>
#include <array>
#include <optional>

#include "platform/json/value.h"
// The payment's state; the raw value is its text in the service's wire and in storage.
enum class PaymentStatus { pending, paid, failed, refunded, partiallyRefunded, disputed };

inline constexpr std::array allPaymentStatuses{
    PaymentStatus::pending,  PaymentStatus::paid,              PaymentStatus::failed,
    PaymentStatus::refunded, PaymentStatus::partiallyRefunded, PaymentStatus::disputed,
};

QString rawValue(PaymentStatus status);
std::optional<PaymentStatus> paymentStatusFromRawValue(QStringView raw);

// The payment went through: the bag may be emptied, the order re-ordered, a repeated checkout refused.
bool isCaptured(PaymentStatus status);

json::Value encode(PaymentStatus status);
std::optional<PaymentStatus> decodePaymentStatus(const json::Value& value);
