#include "model/identifiers.h"
#include "platform/notify/notifier.h"
#include "platform/runtime/executor.h"
#include "service/api_client.h"
#include "service/wire/order_records.h"
#include "store/app_store.h"
#include "store/overlap_guard.h"

namespace {

rt::Task<void> postNotification(notify::Notifier& notifier, notify::NotificationRequest request) {
    // Fire and forget: whether the system showed it is not observed.
    co_await notifier.post(std::move(request));
}

}  // namespace

struct AppStore::FetchedOrder {
    const APIClient::RemoteOrder& remote;
};

rt::Task<void> AppStore::refreshOrder(QString id) {
    try {
        co_await refreshOrderUnlessCancelled(std::move(id));
    } catch (const rt::Cancelled&) {
        // Silent: only the id leaves the set of refreshes in flight.
    }
}

rt::Task<bool> AppStore::canRefreshOrder(QString id) {
    if (!isValidOrderID(id)) co_return false;
    if (const auto found = lookupTokenFound_.constFind(id); found != lookupTokenFound_.cend()) co_return *found;
    co_return (co_await lookupToken(id)).has_value();
}

rt::Task<void> AppStore::refreshOrderUnlessCancelled(QString id) {
    if (refreshingOrderIDs->contains(id)) co_return;  // the refresh in flight brings the same answer
    // Whatever it came from, an id of another shape never becomes a keychain account or a request path.
    if (!isValidOrderID(id)) co_return;
    // The pending checkout this order may belong to is only known once the keychain has been read.
    co_await restored();
    if (refreshingOrderIDs->contains(id)) co_return;
    // Held from here on: a second refresh asked while the keychain answers is dropped, not run beside it.
    IDOverlapGuard guard(refreshingOrderIDs, id, life_);
    const std::optional<QString> token = co_await lookupToken(id);
    if (!token) {
        checkoutMessage = QStringLiteral(
            "Secure order lookup is unavailable on this device. Your bag and order reference are still saved.");
        co_return;
    }
    const ServiceResult<APIClient::RemoteOrder> fetched = co_await client_->fetchOrder(id, *token);
    if (!fetched) {
        checkoutMessage =
            QStringLiteral("Unable to refresh the order yet. Your bag and last known status are saved.");
        co_return;
    }
    // Other work ran while the request was out: everything below reads the store afresh.
    applyFetchedOrder(FetchedOrder{*fetched});
}

void AppStore::applyFetchedOrder(const FetchedOrder& fetched) {
    const APIClient::RemoteOrder& remote = fetched.remote;
    const QString& id = remote.id;
    std::optional<OrderRecord> found;
    for (const OrderRecord& order : orders.get()) {
        if (order.id == id) {
            found = order;
            break;
        }
    }
    if (!found) found = orderFromPendingCheckout(id);
    if (!found) return;  // neither kept nor pending here: not this device's order

    OrderRecord record = *found;
    const OrderStatus previousStatus = record.status;
    record.status = remote.status;
    record.paymentStatus = remote.paymentStatus;
    record.subtotalCents = remote.subtotalCents;
    record.totalCents = remote.totalCents;
    record.refundedCents = remote.refundedCents;
    record.pickupEstimate = OrderRecord::pickupEstimateText(remote.promisedMinutes);
    upsertOrder(record);
    notifyIfReady(previousStatus, record);
    apiStatus.modify([](APIStatus& status) { status.isConnected = true; });
    persistOrders();

    if (pendingCheckout.get() && pendingCheckout.get()->orderID == id) {
        PendingCheckout updated = *pendingCheckout.get();
        updated.checkoutURL = remote.checkoutURL;
        updated.checkoutExpiresAt = remote.checkoutExpiresAt;
        pendingCheckout = updated;
        (void)persistPendingCheckout();  // the in-memory value stands even when the keychain refuses
        if (remote.status == OrderStatus::pendingPayment) {
            const QString noPage = QStringLiteral(
                "That secure payment page is no longer available. Payment is not confirmed, and your bag remains "
                "saved.");
            // A page offered again clears only this refresh's own sentence: any other (the page could not be
            // opened, say) still holds until the customer acts or the order moves on.
            if (!remote.checkoutURL) {
                checkoutMessage = noPage;
            } else if (checkoutMessage.get() == noPage) {
                checkoutMessage = std::nullopt;
            }
        }
    }

    if (!pendingCheckout.get() || pendingCheckout.get()->orderID != id) return;
    const bool closed = remote.status == OrderStatus::paymentFailed || remote.status == OrderStatus::expired ||
                        remote.status == OrderStatus::cancelled;
    if (isCaptured(remote.paymentStatus) && remote.status != OrderStatus::pendingPayment) {
        cart = QList<CartLine>{};
        persistCart(cart);
        clearPendingCheckout();
        checkoutMessage = message(remote.status);
        // The customer who just paid is shown the order, not an empty checkout.
        openPaidOrder(id);
    } else if (closed) {
        clearPendingCheckout();
        checkoutMessage = message(remote.status);
    }
}

rt::Task<void> AppStore::refreshPendingCheckout() {
    if (!pendingCheckout.get()) co_return;
    co_await refreshOrder(pendingCheckout.get()->orderID);
}

void AppStore::notifyIfReady(OrderStatus previousStatus, const OrderRecord& order) {
    if (!readyAlertsEnabled) return;
    if (previousStatus == OrderStatus::ready) return;
    if (order.status != OrderStatus::ready) return;
    if (!isCaptured(order.paymentStatus)) return;
    // The service pushes "ready" itself for these orders.
    if (defaults.stringArray(remotePushOrdersKey).value_or(QStringList{}).contains(order.id)) return;
    notify::NotificationRequest request{
        QStringLiteral("quenderhofs-ready-") + order.id,
        QStringLiteral("Order #") + order.displayNumber + QStringLiteral(" is ready"),
        QStringLiteral("Pick it up at Quenderhof's Deli, 418 S Main Street."),
        true,
    };
    rt::spawn(platform_.executor, postNotification(platform_.notifier, std::move(request)));
}
