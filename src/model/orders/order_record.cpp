#include "model/orders/order_record.h"

#include <algorithm>

#include "model/hashing.h"
#include "platform/json/reader.h"
#include "platform/json/writer.h"
#include "platform/text/currency.h"

namespace {

QString refundBadge(const QString& prefix, const OrderRecord& order) {
    if (!order.refundedCents) return prefix + QStringLiteral(" \u00B7 AMOUNT UNAVAILABLE");
    const auto amount = std::min(std::max<std::int64_t>(*order.refundedCents, 0), order.totalCents);
    return prefix + QStringLiteral(" \u00B7 ") + text::formatUSD(amount);
}

}  // namespace

OrderRecord OrderRecord::fromPendingCheckout(const PendingCheckout& pending, OrderStatus status,
                                             PaymentStatus paymentStatus) {
    OrderRecord record;
    record.id = pending.orderID;
    record.displayNumber = QString(pending.orderID).remove(QStringLiteral("QD-"));
    record.createdAt = pending.createdAt;
    record.status = status;
    record.items = pending.items;
    record.subtotalCents = pending.subtotalCents;
    record.totalCents = pending.totalCents;
    record.pickupEstimate = pickupEstimateText(pending.prepMinutes);
    record.promisedAt = pending.promisedAt;
    record.paymentStatus = paymentStatus;
    record.refundedCents = 0;
    return record;
}

QString OrderRecord::pickupEstimateText(std::int64_t minutes) { return QString::number(minutes) + QStringLiteral(" min"); }

QString OrderRecord::statusSymbolName() const {
    return paymentNeedsAttention() ? QStringLiteral("exclamationmark.triangle.fill") : symbolName(status);
}

bool OrderRecord::paymentNeedsAttention() const {
    return paymentStatus == PaymentStatus::failed || paymentStatus == PaymentStatus::disputed;
}

bool OrderRecord::isClosed() const {
    return status == OrderStatus::completed || status == OrderStatus::cancelled || status == OrderStatus::expired ||
           status == OrderStatus::paymentFailed;
}

QString OrderRecord::paymentBadgeText() const {
    switch (paymentStatus) {
        case PaymentStatus::pending: return QStringLiteral("PAYMENT PENDING");
        case PaymentStatus::paid: return QStringLiteral("PAID");
        case PaymentStatus::failed: return QStringLiteral("PAYMENT FAILED");
        case PaymentStatus::refunded: return refundBadge(QStringLiteral("REFUNDED"), *this);
        case PaymentStatus::partiallyRefunded: return refundBadge(QStringLiteral("PARTIALLY REFUNDED"), *this);
        case PaymentStatus::disputed: return QStringLiteral("PAYMENT DISPUTED");
    }
    return {};
}

std::optional<QString> OrderRecord::paymentExplanation() const {
    switch (paymentStatus) {
        case PaymentStatus::pending:
        case PaymentStatus::paid: return std::nullopt;
        case PaymentStatus::failed:
            return QStringLiteral("Payment was not confirmed. Your saved order remains available.");
        case PaymentStatus::refunded: return QStringLiteral("The recorded refund covers this order's full payment.");
        case PaymentStatus::partiallyRefunded:
            return QStringLiteral("The amount shown is the refund total recorded for this order.");
        case PaymentStatus::disputed: {
            QString text = QStringLiteral(
                "The payment processor reported a dispute. Contact the deli or your card issuer with questions.");
            if (refundedCents && *refundedCents > 0 && totalCents > 0)
                text += QStringLiteral(" Refunded to date: ") +
                        text::formatUSD(std::min(*refundedCents, totalCents)) + QStringLiteral(".");
            return text;
        }
    }
    return std::nullopt;
}

size_t qHash(const OrderRecord& o, size_t seed) {
    seed = qHashMulti(seed, o.id, o.displayNumber, o.createdAt, static_cast<int>(o.status), o.items, o.subtotalCents);
    return qHashMulti(seed, o.totalCents, o.pickupEstimate, hashOptional(o.promisedAt),
                      static_cast<int>(o.paymentStatus), hashOptional(o.refundedCents));
}

json::Value encode(const OrderRecord& o) {
    json::Writer w;
    // Statuses go through their own encoders: as plain enums they would be written as numbers.
    w.set("id", o.id).set("displayNumber", o.displayNumber).set("createdAt", o.createdAt);
    w.set("status", encode(o.status));
    w.set("items", o.items).set("subtotalCents", o.subtotalCents).set("totalCents", o.totalCents);
    w.set("pickupEstimate", o.pickupEstimate).setIfPresent("promisedAt", o.promisedAt);
    w.set("paymentStatus", encode(o.paymentStatus)).setIfPresent("refundedCents", o.refundedCents);
    return std::move(w).take();
}

std::optional<OrderRecord> decodeOrderRecord(const json::Value& value) {
    OrderRecord o;
    json::Reader r(value);
    r.required("id", o.id).required("displayNumber", o.displayNumber).required("createdAt", o.createdAt);
    r.required("status", o.status, decodeOrderStatus);
    r.required("items", o.items, decodeCartLine);
    r.required("subtotalCents", o.subtotalCents).required("totalCents", o.totalCents);
    r.required("pickupEstimate", o.pickupEstimate).optional("promisedAt", o.promisedAt);
    r.required("paymentStatus", o.paymentStatus, decodePaymentStatus);
    r.optional("refundedCents", o.refundedCents);
    if (!r.ok()) return std::nullopt;
    return o;
}
