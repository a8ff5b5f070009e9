#include "model/identifiers.h"
#include "platform/notify/notifier.h"
#include "platform/push/push_provider.h"
#include "platform/runtime/completion.h"
#include "service/api_client.h"
#include "service/wire/order_records.h"
#include "store/app_store.h"

// One place in the line of push-preference syncs. A ticket is granted the turn when the sync before it ends;
// from then on it owns the turn until its sync ends, whatever way that happens.
struct AppStore::PushSyncTicket {
    rt::Completion<void> ready;
    bool granted = false;
};

// Gives the turn on (or leaves the line) when the sync's frame goes, cancellation included.
class AppStore::PushSyncTurn {
public:
    PushSyncTurn(AppStore& store, std::shared_ptr<PushSyncTicket> ticket)
        : store_(store), ticket_(std::move(ticket)), life_(store.life_) {}
    ~PushSyncTurn() {
        if (life_.expired()) return;
        if (ticket_->granted) {
            store_.passPushSyncTurn();
        } else {
            std::erase(store_.pushSyncQueue_, ticket_);
        }
    }
    PushSyncTurn(const PushSyncTurn&) = delete;
    PushSyncTurn& operator=(const PushSyncTurn&) = delete;

private:
    AppStore& store_;
    std::shared_ptr<PushSyncTicket> ticket_;
    std::weak_ptr<void> life_;
};

void AppStore::passPushSyncTurn() {
    if (pushSyncQueue_.empty()) {
        pushSyncRunning_ = false;
        return;
    }
    std::shared_ptr<PushSyncTicket> next = pushSyncQueue_.front();
    pushSyncQueue_.pop_front();
    next->granted = true;
    next->ready.resolve();
}

rt::Task<std::optional<QString>> AppStore::setReadyAlerts(bool enabled) {
    if (!enabled) {
        readyAlertsEnabled = false;
        defaults.set(readyAlertsKey, false);
        co_await syncRemotePushPreferences(false);
        platform_.push.unregisterForRemote();
        defaults.remove(apnsTokenKey);
        defaults.set(remotePushOrdersKey, QStringList{});
        co_return std::nullopt;
    }

    std::optional<bool> granted;
    try {
        granted = co_await platform_.notifier.requestAuthorization();
    } catch (const notify::AuthorizationFailed&) {
        granted.reset();
    }
    if (!granted) {
        readyAlertsEnabled = false;
        defaults.set(readyAlertsKey, false);
        co_return QStringLiteral(
            "Notification permission could not be completed. Order status still remains available in the app.");
    }
    if (!*granted) {
        readyAlertsEnabled = false;
        defaults.set(readyAlertsKey, false);
        // The desktop's own notification settings are where the customer turns them back on.
        co_return QStringLiteral("Notifications are off in this desktop's settings. Order status still remains "
                                 "available in the app.");
    }
    readyAlertsEnabled = true;
    defaults.set(readyAlertsKey, true);
    platform_.push.registerForRemote();
    co_await syncRemotePushPreferences(true);
    co_return std::nullopt;
}

rt::Task<void> AppStore::syncRemotePushPreferences(std::optional<bool> enabled) {
    // Syncs never interleave: one that starts while another runs waits for it, so the service ends with the
    // state asked for last.
    auto ticket = std::make_shared<PushSyncTicket>();
    if (!pushSyncRunning_) {
        pushSyncRunning_ = true;
        ticket->granted = true;
    } else {
        pushSyncQueue_.push_back(ticket);
    }
    PushSyncTurn turn(*this, ticket);
    try {
        if (!ticket->granted) co_await ticket->ready;
        co_await syncRemotePushPreferencesInTurn(enabled);
    } catch (const rt::Cancelled&) {
        // Never fails to its caller; orders already sent keep what was recorded for them.
    }
}

rt::Task<void> AppStore::syncRemotePushPreferencesInTurn(std::optional<bool> enabled) {
    // Read when the turn comes, not when asked: the customer's choice may have changed while waiting.
    const bool wanted = enabled.value_or(readyAlertsEnabled);
    std::optional<QString> destination;
    if (wanted) {
        const std::optional<QString> token = defaults.string(apnsTokenKey);
        if (!token || token->isEmpty()) co_return;  // the token's arrival runs the sync again
        destination = QStringLiteral("apns:") + *token;
    }

    const QList<OrderRecord> newest = orders->mid(0, 20);
    for (const OrderRecord& order : newest) {
        switch (order.status) {
        case OrderStatus::completed:
        case OrderStatus::cancelled:
        case OrderStatus::expired:
        case OrderStatus::paymentFailed:
        case OrderStatus::ready:
            continue;
        default:
            break;
        }
        if (!isValidOrderID(order.id)) continue;
        const std::optional<QString> token = co_await lookupToken(order.id);
        if (!token) continue;
        bool confirmed = false;
        try {
            const ServiceResult<APIClient::NotificationChannelResult> answer =
                co_await client_->updateNotificationPreferences(order.id, *token, wanted, destination);
            confirmed = wanted && answer && answer->pushReady && answer->channels.push == u"enabled";
        } catch (const rt::Cancelled&) {
            // The order whose update was cancelled counts as unconfirmed. The sync stops here: orders not yet
            // reached keep what was recorded for them, or they would all alert twice.
            recordRemotePushOrder(false, order.id);
            throw;
        }
        recordRemotePushOrder(confirmed, order.id);
    }
}

void AppStore::recordRemotePushOrder(bool enabled, const QString& orderID) {
    const QStringList stored = defaults.stringArray(remotePushOrdersKey).value_or(QStringList{});
    QSet<QString> ids(stored.begin(), stored.end());
    if (enabled) {
        ids.insert(orderID);
    } else {
        ids.remove(orderID);
    }
    defaults.set(remotePushOrdersKey, QStringList(ids.begin(), ids.end()));
}
