#include "model/identifiers.h"
#include "store/app_store.h"

namespace {

bool holdsOrder(const QList<OrderRecord>& orders, const QString& id) {
    return std::any_of(orders.begin(), orders.end(), [&](const OrderRecord& order) { return order.id == id; });
}

}  // namespace

void AppStore::dismissTransientPresentations() {
    isCartPresented = false;
    requestedMenuItem = std::nullopt;
    requestedOrderID = std::nullopt;
    transientPresentationRevision = QUuid::createUuid();
}

void AppStore::dismissTransientPresentationsKeeping(const QString& orderID) {
    isCartPresented = false;
    requestedMenuItem = std::nullopt;
    if (requestedOrderID.get() != orderID) requestedOrderID = std::nullopt;
    transientPresentationRevision = QUuid::createUuid();
}

void AppStore::openPaidOrder(const QString& orderID) {
    dismissTransientPresentationsKeeping(orderID);
    selectedTab = 2;
    if (requestedOrderID.get() != orderID) requestedOrderID = orderID;
}

rt::Task<bool> AppStore::handleIncomingURL(QString url) {
    const std::optional<AppLinkRoute> route = api.appLinkRoute(url);
    if (!route) co_return false;
    // A link can arrive before the start-up task has run.
    co_await restoreIfNeeded();

    switch (route->kind) {
    case AppLinkRoute::Kind::checkoutReturn: {
        // The order's screen, when a refresh that found the payment has opened it already, stays open.
        dismissTransientPresentationsKeeping(route->id);
        selectedTab = 2;
        const QString checking = QStringLiteral("Checking the ordering service for confirmed payment\u2026");
        checkoutMessage = route->result == AppLinkRoute::CheckoutResult::returned
                              ? checking
                              : QStringLiteral("Secure payment was closed. Check the order status before trying again.");
        const std::optional<QString> pendingID =
            pendingCheckout.get() ? std::optional<QString>(pendingCheckout.get()->orderID) : std::nullopt;
        co_await refreshPendingCheckout();
        if (!pendingID || *pendingID != route->id) co_await refreshOrder(route->id);
        // The check is over: its sentence goes with it unless an outcome has taken its place (an order the poll
        // had already settled leaves it standing otherwise, over every later checkout).
        if (checkoutMessage.get() == checking) checkoutMessage = std::nullopt;
        if (holdsOrder(orders, route->id) && requestedOrderID.get() != route->id) requestedOrderID = route->id;
        co_return true;
    }
    case AppLinkRoute::Kind::order:
        dismissTransientPresentations();
        selectedTab = 2;
        co_await refreshOrder(route->id);
        if (holdsOrder(orders, route->id)) requestedOrderID = route->id;
        co_return true;
    case AppLinkRoute::Kind::menuItem: {
        const MenuItem* item = menuItem(route->id);
        if (!item) co_return false;
        const MenuItem requested = *item;
        dismissTransientPresentations();
        selectedTab = 0;
        requestedMenuItem = requested;
        co_return true;
    }
    case AppLinkRoute::Kind::section:
        dismissTransientPresentations();
        selectedTab = route->tab == AppLinkRoute::Section::saved ? 1 : 3;
        co_return true;
    }
    co_return false;
}

rt::Task<void> AppStore::openOrderFromNotification(QString orderID) {
    if (!isValidOrderID(orderID)) co_return;
    // A tap can start the app: the order is only known once the persisted state is back.
    co_await restoreIfNeeded();
    dismissTransientPresentations();
    selectedTab = 2;
    co_await refreshOrder(orderID);
    if (holdsOrder(orders, orderID)) requestedOrderID = orderID;
}
