#include "model/orders/payment_status.h"

#include "platform/json/scalars.h"

namespace {

struct PaymentRaw {
    PaymentStatus status;
    const char16_t* raw;
};

constexpr PaymentRaw kRaw[] = {
    {PaymentStatus::pending, u"pending"},   {PaymentStatus::paid, u"paid"},
    {PaymentStatus::failed, u"failed"},     {PaymentStatus::refunded, u"refunded"},
    {PaymentStatus::partiallyRefunded, u"partially_refunded"}, {PaymentStatus::disputed, u"disputed"},
};

static_assert(std::size(kRaw) == allPaymentStatuses.size());

}  // namespace

QString rawValue(PaymentStatus status) { return QString::fromUtf16(kRaw[static_cast<int>(status)].raw); }

std::optional<PaymentStatus> paymentStatusFromRawValue(QStringView raw) {
    for (const auto& entry : kRaw)
        if (raw == QStringView(entry.raw)) return entry.status;
    return std::nullopt;
}

bool isCaptured(PaymentStatus status) {
    switch (status) {
        case PaymentStatus::paid:
        case PaymentStatus::refunded:
        case PaymentStatus::partiallyRefunded:
        case PaymentStatus::disputed: return true;
        case PaymentStatus::pending:
        case PaymentStatus::failed: return false;
    }
    return false;
}

json::Value encode(PaymentStatus status) { return json::toJson(rawValue(status)); }

std::optional<PaymentStatus> decodePaymentStatus(const json::Value& value) {
    const auto raw = json::as<QString>(value);
    return raw ? paymentStatusFromRawValue(*raw) : std::nullopt;
}
