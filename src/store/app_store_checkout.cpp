#include "model/identifiers.h"
#include "platform/text/trimming.h"
#include "service/api_client.h"
#include "service/wire/checkout_records.h"
#include "service/wire/order_records.h"
#include "storage/secure_store.h"
#include "store/app_store.h"
#include "store/overlap_guard.h"

namespace {

APIClientError checkoutUnavailable(const QString& message) {
    return APIClientError::service(QStringLiteral("checkout_unavailable"), message);
}

std::optional<QString> nonEmpty(QString text) {
    if (text.isEmpty()) return std::nullopt;
    return text;
}

// A keychain refusal once the service has made the order: the customer must not read that nothing was
// submitted. The attempt and its key stay, so a retry finds the same order.
SecureStoreError afterTheOrderExists(SecureStoreError refused) {
    refused.orderMayExist = true;
    return refused;
}

}  // namespace

CheckoutResult<QUrl> AppStore::checkoutFailure(CheckoutError error) {
    discardAttemptIfStale(error);
    checkoutMessage = error.errorDescription();
    return std::unexpected(std::move(error));
}

rt::Task<CheckoutResult<QUrl>> AppStore::beginCheckout(CustomerContact contact) {
    // The store's own guard: leaving and re-entering the checkout screen must not start a second quote,
    // attempt or order while one start is still out.
    if (isStartingCheckout) {
        co_return std::unexpected(APIClientError::service(
            QStringLiteral("checkout_in_progress"),
            QStringLiteral("Checkout is already in progress. Your bag is saved.")));
    }
    OverlapGuard guard(isStartingCheckout, life_);
    checkoutMessage = std::nullopt;
    // A checkout started while the keychain is still being read would miss an attempt or a pending checkout
    // kept from before.
    co_await restored();

    if (const std::optional<PendingCheckout>& pending = pendingCheckout.get()) {
        if (pending->checkoutURL) co_return *pending->checkoutURL;
        co_return std::unexpected(checkoutUnavailable(QStringLiteral(
            "That secure payment page is no longer available. Check payment status; your bag remains saved.")));
    }
    if (const std::optional<CheckoutAttempt> attempt = checkoutAttempt.get()) {
        // Resumed as it was quoted, with the same key: the service never makes a second order of one quote.
        co_return co_await submitCheckout(*attempt);
    }

    const APIStatus& status = apiStatus.get();
    if (!(status.isConnected && status.acceptingOrders && status.checkoutEnabled))
        co_return std::unexpected(APIClientError::notConfigured());
    if (text::isBlank(contact.pickupName)) {
        co_return std::unexpected(
            APIClientError::service(QStringLiteral("invalid_pickup_name"), QStringLiteral("Enter the name for pickup.")));
    }
    if (cart->isEmpty()) {
        co_return std::unexpected(APIClientError::service(QStringLiteral("empty_order"),
                                                          QStringLiteral("Add at least one item before checkout.")));
    }
    if (cartNeedsPriceConfirmation()) {
        co_return std::unexpected(APIClientError::service(
            QStringLiteral("price_confirmation_required"),
            QStringLiteral("The deli needs to confirm the price and availability of one or more custom choices "
                           "before online payment.")));
    }
    co_return co_await startNewCheckout(std::move(contact));
}

rt::Task<CheckoutResult<QUrl>> AppStore::startNewCheckout(CustomerContact contact) {
    const CustomerContact trimmed{text::trimmed(contact.pickupName), text::trimmed(contact.email),
                                  text::trimmed(contact.phone)};
    customerContact = trimmed;
    // Not waited for: a refused save keeps the contact in memory only, and the quote need not wait behind it.
    rt::spawn(platform_.executor, saveContactWhenRestored(life_, trimmed));

    const QList<CartLine> lines = cart.get();
    const std::optional<Date> requestedPickupAt = selectedPickupAt.get();
    std::optional<CheckoutError> failure;
    CheckoutResult<QUrl> result = std::unexpected(APIClientError::invalidResponse());

    const ServiceResult<APIClient::QuoteResponse> quote = co_await client_->createQuote(lines, requestedPickupAt);
    if (!quote) {
        failure = quote.error();
    } else {
        CheckoutAttempt attempt;
        attempt.quoteID = quote->quoteID;
        attempt.idempotencyKey = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        attempt.items = lines;
        attempt.subtotalCents = quote->subtotalCents;
        attempt.totalCents = quote->totalCents;
        attempt.prepMinutes = quote->prepMinutes;
        attempt.requestedPickupAt = quote->requestedPickupAt;
        attempt.promisedAt = quote->promisedAt;
        attempt.pickupName = trimmed.pickupName;
        attempt.email = nonEmpty(trimmed.email);
        attempt.phone = nonEmpty(trimmed.phone);
        attempt.createdAt = now();

        checkoutAttempt = attempt;  // the bag is locked from here on
        // In the keychain before the checkout is posted: a crash after the post finds the key to retry with.
        if (std::expected<void, SecureStoreError> kept = co_await persistCheckoutAttempt(); !kept) {
            checkoutAttempt = std::nullopt;
            failure = kept.error();
        } else {
            result = co_await submitCheckout(attempt);
            if (!result) failure = result.error();
        }
    }
    if (!failure) co_return result;

    discardAttemptIfStale(*failure);
    if (failure->hasServiceCode(QStringLiteral("item_sold_out")) ||
        failure->hasServiceCode(QStringLiteral("ingredient_sold_out")))
        co_await refreshMenu();
    checkoutMessage = failure->errorDescription();
    co_return std::unexpected(*failure);
}

rt::Task<CheckoutResult<QUrl>> AppStore::submitCheckout(CheckoutAttempt attempt) {
    const ServiceResult<APIClient::CheckoutResponse> answer = co_await client_->createCheckout(
        attempt.quoteID, attempt.idempotencyKey, attempt.pickupName, trimmedNonEmpty(attempt.email),
        trimmedNonEmpty(attempt.phone));
    if (!answer) co_return checkoutFailure(answer.error());
    // The id becomes a keychain account and later a request path: only the service's own shape is used.
    if (!isValidOrderID(answer->orderID)) co_return checkoutFailure(APIClientError::invalidResponse());

    // In the keychain before the order is recorded: a recorded order can always be looked up.
    if (std::expected<void, SecureStoreError> saved =
            co_await secureStore_->save(answer->lookupToken, answer->orderID);
        !saved)
        co_return checkoutFailure(afterTheOrderExists(saved.error()));
    lookupTokenFound_.insert(answer->orderID, true);

    const std::optional<QString> deviceToken = defaults.string(apnsTokenKey);
    if (readyAlertsEnabled && deviceToken && !deviceToken->isEmpty()) {
        bool confirmed = false;
        try {
            const ServiceResult<APIClient::NotificationChannelResult> push = co_await client_->updateNotificationPreferences(
                answer->orderID, answer->lookupToken, true, QStringLiteral("apns:") + *deviceToken);
            confirmed = push && push->pushReady && push->channels.push == u"enabled";
        } catch (const rt::Cancelled&) {
            // The order exists at the service now; keep it on this device rather than stop half way.
        }
        recordRemotePushOrder(confirmed, answer->orderID);
    }

    const PendingCheckout pending =
        PendingCheckout::fromAttempt(attempt, answer->orderID, answer->checkoutURL, answer->checkoutExpiresAt);
    upsertOrder(OrderRecord::fromPendingCheckout(pending, answer->status, answer->paymentStatus));
    persistOrders();

    if (isCaptured(answer->paymentStatus) && answer->status != OrderStatus::pendingPayment) {
        cart = QList<CartLine>{};
        persistCart(cart);
        clearPendingCheckout();
        clearCheckoutAttempt();
        co_return checkoutFailure(
            APIClientError::service(QStringLiteral("payment_already_confirmed"), message(answer->status)));
    }
    if (answer->status == OrderStatus::paymentFailed || answer->status == OrderStatus::expired ||
        answer->status == OrderStatus::cancelled) {
        clearPendingCheckout();
        clearCheckoutAttempt();
        co_return checkoutFailure(APIClientError::service(QStringLiteral("checkout_closed"), message(answer->status)));
    }
    pendingCheckout = pending;
    if (std::expected<void, SecureStoreError> kept = co_await persistPendingCheckout(); !kept)
        co_return checkoutFailure(afterTheOrderExists(kept.error()));
    clearCheckoutAttempt();
    if (answer->checkoutURL) co_return *answer->checkoutURL;
    co_return checkoutFailure(checkoutUnavailable(QStringLiteral(
        "That secure payment page is no longer available. Payment is not confirmed, and your bag remains saved.")));
}
