/*
 * Keeps the quoted attempt and the pending checkout in step between memory and the secure store. A
 * persist call writes what the field holds at that moment, so the field must be set first; an
 * empty field becomes a removal. Orders are merged into a bounded list, and a pending checkout can
 * stand in for an order not listed yet.
 */
#include <array>

#include "storage/secure_store.h"
#include "store/app_store.h"

namespace {

// Service answers that prove a quoted attempt can never be accepted as it is.
const std::array<QString, 6> staleAttemptCodes{
    QStringLiteral("quote_not_found"),     QStringLiteral("quote_expired"), QStringLiteral("quote_already_used"),
    QStringLiteral("item_sold_out"),       QStringLiteral("ingredient_sold_out"),
    QStringLiteral("checkout_incomplete"),
};

}  // namespace

namespace {

// Already resolved as a success, so a caller awaiting a persist call that had nothing to write
// goes on without waiting for the removal.
AppStore::SecureSave keptAtOnce() {
    AppStore::SecureSave kept;
    kept.resolve(std::expected<void, SecureStoreError>{});
    return kept;
}

}  // namespace

AppStore::SecureSave AppStore::persistCheckoutAttempt() {
    if (!checkoutAttempt.get()) {
        secureStore_->remove(attemptAccount);
        return keptAtOnce();
    }
    return saveSecure(*checkoutAttempt.get(), attemptAccount);
}

AppStore::SecureSave AppStore::persistPendingCheckout() {
    if (!pendingCheckout.get()) {
        secureStore_->remove(pendingAccount);
        return keptAtOnce();
    }
    return saveSecure(*pendingCheckout.get(), pendingAccount);
}

// The removals start now and keep their place among the account's writes; nothing waits for them.
void AppStore::clearCheckoutAttempt() {
    checkoutAttempt = std::nullopt;
    secureStore_->remove(attemptAccount);
}

void AppStore::clearPendingCheckout() {
    pendingCheckout = std::nullopt;
    secureStore_->remove(pendingAccount);
}

// An error carrying none of these codes leaves the attempt in place.
void AppStore::discardAttemptIfStale(const CheckoutError& error) {
    for (const QString& code : staleAttemptCodes) {
        if (error.hasServiceCode(code)) {
            clearCheckoutAttempt();
            return;
        }
    }
}

// A known order is replaced where it stands; a new one goes to the front and may push the last off
// the end. Only memory changes, so callers follow with persistOrders.
void AppStore::upsertOrder(const OrderRecord& order) {
    orders.modify([&](QList<OrderRecord>& list) {
        const auto it = std::find_if(list.begin(), list.end(), [&](const OrderRecord& r) { return r.id == order.id; });
        if (it != list.end()) {
            *it = order;
        } else {
            list.prepend(order);
            if (list.size() > retainedOrderLimit) list.resize(retainedOrderLimit);
        }
    });
}

// Empty unless the id is the pending checkout's own. The record starts as unpaid;
// applyFetchedOrder then overwrites both statuses with the service's answer.
std::optional<OrderRecord> AppStore::orderFromPendingCheckout(const QString& id) const {
    const std::optional<PendingCheckout>& pending = pendingCheckout.get();
    if (!pending || pending->orderID != id) return std::nullopt;
    return OrderRecord::fromPendingCheckout(*pending, OrderStatus::pendingPayment, PaymentStatus::pending);
}
