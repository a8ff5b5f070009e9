#include "model/orders/order_status.h"

#include "platform/json/scalars.h"

namespace {

struct StatusTexts {
    OrderStatus status;
    const char16_t* raw;
    const char16_t* title;
    const char16_t* message;
    const char16_t* symbol;
};

// One table for the wire text, the titles, the messages and the symbols.
constexpr StatusTexts kTexts[] = {
    {OrderStatus::pendingPayment, u"pending_payment", u"Waiting for payment",
     u"Finish secure payment before the order is sent to the kitchen.", u"creditcard"},
    {OrderStatus::paymentFailed, u"payment_failed", u"Payment needs attention",
     u"No order was sent to the kitchen. Your bag is still saved.", u"exclamationmark.triangle.fill"},
    {OrderStatus::expired, u"expired", u"Payment expired", u"This payment session expired. Your bag is still saved.",
     u"exclamationmark.triangle.fill"},
    {OrderStatus::received, u"new", u"Received", u"Your order is confirmed.", u"checkmark"},
    {OrderStatus::preparing, u"preparing", u"Preparing", u"The sandwiches are being made.", u"flame.fill"},
    {OrderStatus::ready, u"ready", u"Ready for pickup", u"Head to the pickup counter.",
     u"takeoutbag.and.cup.and.straw.fill"},
    {OrderStatus::completed, u"completed", u"Picked up", u"This order is complete.", u"checkmark.seal.fill"},
    {OrderStatus::cancelled, u"cancelled", u"Cancelled", u"This order was cancelled.", u"xmark"},
};

const StatusTexts& textsOf(OrderStatus status) { return kTexts[static_cast<int>(status)]; }

static_assert(std::size(kTexts) == allOrderStatuses.size());

}  // namespace

QString rawValue(OrderStatus status) { return QString::fromUtf16(textsOf(status).raw); }

std::optional<OrderStatus> orderStatusFromRawValue(QStringView raw) {
    for (const auto& entry : kTexts)
        if (raw == QStringView(entry.raw)) return entry.status;
    return std::nullopt;
}

QString title(OrderStatus status) { return QString::fromUtf16(textsOf(status).title); }
QString message(OrderStatus status) { return QString::fromUtf16(textsOf(status).message); }
QString symbolName(OrderStatus status) { return QString::fromUtf16(textsOf(status).symbol); }

json::Value encode(OrderStatus status) { return json::toJson(rawValue(status)); }

std::optional<OrderStatus> decodeOrderStatus(const json::Value& value) {
    const auto raw = json::as<QString>(value);
    return raw ? orderStatusFromRawValue(*raw) : std::nullopt;
}
