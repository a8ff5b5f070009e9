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

std::expected<void, SecureStoreError> AppStore::persistCheckoutAttempt() {
    if (!checkoutAttempt.get()) {
        secureStore_->remove(attemptAccount);
        return {};
    }
    return saveSecure(*checkoutAttempt.get(), attemptAccount);
}

std::expected<void, SecureStoreError> AppStore::persistPendingCheckout() {
    if (!pendingCheckout.get()) {
        secureStore_->remove(pendingAccount);
        return {};
    }
    return saveSecure(*pendingCheckout.get(), pendingAccount);
}

void AppStore::clearCheckoutAttempt() {
    checkoutAttempt = std::nullopt;
    secureStore_->remove(attemptAccount);
}

void AppStore::clearPendingCheckout() {
    pendingCheckout = std::nullopt;
    secureStore_->remove(pendingAccount);
}

void AppStore::discardAttemptIfStale(const CheckoutError& error) {
    for (const QString& code : staleAttemptCodes) {
        if (error.hasServiceCode(code)) {
            clearCheckoutAttempt();
            return;
        }
    }
}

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

std::optional<OrderRecord> AppStore::orderFromPendingCheckout(const QString& id) const {
    const std::optional<PendingCheckout>& pending = pendingCheckout.get();
    if (!pending || pending->orderID != id) return std::nullopt;
    return OrderRecord::fromPendingCheckout(*pending, OrderStatus::pendingPayment, PaymentStatus::pending);
}
