#include <chrono>

#include "platform/runtime/cancellation.h"
#include "platform/runtime/sleep.h"
#include "store/app_store.h"

namespace {

constexpr qsizetype startupOrderRefreshLimit = 8;
constexpr std::chrono::seconds refreshInterval{60};

}  // namespace

rt::Task<void> AppStore::bootstrap() {
    co_await restoreIfNeeded();
    // The refreshes swallow cancellation themselves; a cancelled start-up stops between them.
    co_await refreshMenu();
    if (rt::isCancelled()) co_return;
    co_await refreshSiteContent();
    if (rt::isCancelled()) co_return;

    const std::optional<QString> pendingID =
        pendingCheckout.get() ? std::optional<QString>(pendingCheckout.get()->orderID) : std::nullopt;
    co_await refreshPendingCheckout();

    // The list as it is now; refreshes one after another, never side by side.
    QStringList ids;
    for (const OrderRecord& order : orders->mid(0, startupOrderRefreshLimit)) ids.append(order.id);
    for (const QString& id : ids) {
        if (rt::isCancelled()) co_return;
        // Just refreshed above, even if that checkout has ended meanwhile.
        if (pendingID && id == *pendingID) continue;
        co_await refreshOrder(id);
    }
    if (rt::isCancelled()) co_return;
    co_await syncRemotePushPreferences(std::nullopt);
}

rt::Task<void> AppStore::runStartupTask() {
    co_await bootstrap();
    while (!rt::isCancelled()) {
        // Ends with Cancelled when the window goes away; nothing is refreshed after that.
        co_await rt::sleep(refreshInterval);
        co_await refreshMenu();
        co_await refreshSiteContent();
    }
}

rt::Task<void> AppStore::refreshOnBecomingActive() {
    co_await refreshMenu();
    co_await refreshSiteContent();
    co_await refreshPendingCheckout();
}

void AppStore::saveContactOnLeavingActive() {
    // Asked at once; written once a restore in progress has ended, so that what it writes is the contact the
    // keychain gave back (or the customer's newer one), never the empty one shown before it was read.
    rt::spawn(platform_.executor, saveContactWhenRestored(life_, std::nullopt));
}

rt::Task<void> AppStore::saveContactWhenRestored(std::weak_ptr<int> life, std::optional<CustomerContact> contact) {
    if (life.expired()) co_return;
    co_await restored();
    if (life.expired()) co_return;
    (void)co_await saveSecureContact(contact.value_or(customerContact.get()), contactAccount);
}
