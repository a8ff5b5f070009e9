#pragma once
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>
#include <cstdint>
#include <deque>
#include <expected>
#include <memory>
#include <optional>
#include <vector>

#include "model/api_status.h"
#include "model/cart/cart_line.h"
#include "model/cart/saved_usual.h"
#include "model/checkout/checkout_attempt.h"
#include "model/checkout/customer_contact.h"
#include "model/checkout/pending_checkout.h"
#include "model/menu/menu_item.h"
#include "model/orders/order_record.h"
#include "model/pickup/pickup_availability.h"
#include "model/site/site_content.h"
#include "model/stored_list.h"
#include "platform/defaults/user_defaults.h"
#include "platform/observation/observable.h"
#include "platform/platform.h"
#include "platform/runtime/completion.h"
#include "platform/runtime/date.h"
#include "platform/runtime/task.h"
#include "service/service_urls.h"
#include "storage/secure_store_error.h"
#include "store/checkout_error.h"

class APIClient;
class SecureStore;

// The one application store: owns every piece of state shared between screens and operations, and persists
// it. Main thread only. Built once from the platform bundle; reads nothing persisted until restoreIfNeeded().
// The keychain may answer slowly: its operations are waits the store's tasks await, never a blocked window.
class AppStore final : public observation::ObservableObject {
public:
    // Stored keys and keychain accounts.
    static inline const QString favoritesKey = QStringLiteral("quenderhofs.connected.favorites");
    static inline const QString usualsKey = QStringLiteral("quenderhofs.connected.usuals.v1");
    static inline const QString readyAlertsKey = QStringLiteral("quenderhofs.connected.ready-alerts");
    static inline const QString apnsTokenKey = QStringLiteral("quenderhofs.connected.apns-token");
    static inline const QString remotePushOrdersKey = QStringLiteral("quenderhofs.connected.remote-push-orders");
    static inline const QString ordersKey = QStringLiteral("quenderhofs.connected.orders");
    static inline const QString cartKey = QStringLiteral("quenderhofs.connected.cart");
    static inline const QString legacyAttemptKey = QStringLiteral("quenderhofs.connected.checkout-attempt");
    static inline const QString legacyPendingKey = QStringLiteral("quenderhofs.connected.pending-checkout");
    static inline const QString attemptAccount = QStringLiteral("connected-checkout-attempt");
    static inline const QString pendingAccount = QStringLiteral("connected-pending-checkout");
    static inline const QString contactAccount = QStringLiteral("connected-customer-contact");
    static constexpr qsizetype retainedOrderLimit = 50;
    static constexpr qsizetype retainedUsualLimit = 100;
    static constexpr qsizetype cartLineLimit = 20;
    // The film link when the published site content names no usable one.
    static inline const QString defaultFilmURL = QStringLiteral("https://www.youtube.com/@quenderhofsdeli");

    explicit AppStore(const Platform& platform);
    ~AppStore() override;
    AppStore(const AppStore&) = delete;
    AppStore& operator=(const AppStore&) = delete;

    // A field of the store's state: every screen reads it, only the store's own operations change it.
    template <class T>
    using Field = observation::OwnedPublished<T, AppStore>;

    // Published state, in the order screens meet it.
    Field<QList<MenuItem>> menu{this};
    Field<QList<CartLine>> cart{this};
    Field<QSet<QString>> favoriteIDs{this};
    Field<QList<SavedUsual>> savedUsuals{this};
    Field<QList<OrderRecord>> orders{this};
    Field<std::optional<CheckoutAttempt>> checkoutAttempt{this};
    Field<std::optional<PendingCheckout>> pendingCheckout{this};
    Field<CustomerContact> customerContact{this};
    Field<APIStatus> apiStatus{this, startStatus()};
    Field<std::optional<QString>> menuRevision{this};
    Field<bool> isRefreshingMenu{this, false};
    Field<QSet<QString>> refreshingOrderIDs{this};
    Field<std::optional<QString>> checkoutMessage{this};
    Field<bool> isCartPresented{this, false};
    Field<int> selectedTab{this, 0};
    Field<std::optional<MenuItem>> requestedMenuItem{this};
    Field<std::optional<QString>> requestedOrderID{this};
    Field<QUuid> transientPresentationRevision{this, QUuid::createUuid()};
    Field<bool> readyAlertsEnabled{this, false};
    Field<PickupAvailability> pickupAvailability{this, startPickupAvailability()};
    Field<std::optional<Date>> selectedPickupAt{this};
    Field<bool> isRefreshingPickupSlots{this, false};
    Field<SiteContent> siteContent{this};
    Field<std::optional<QString>> siteContentRevision{this};
    Field<bool> isRefreshingSiteContent{this, false};
    // True while a checkout start runs: a second start is refused, so one visit cannot quote or order twice.
    Field<bool> isStartingCheckout{this, false};

    // Sets any field to arrange a test's starting state; only the test support defines it.
    struct Arranger;

private:
    // The ordering service's client; the store's operations are the only callers of its requests.
    std::unique_ptr<const APIClient> client_;

public:
    // What screens read of the service: its addresses and the URLs of the site's pages and assets.
    const ServiceURLs& api;
    defaults::UserDefaults& defaults;

    static APIStatus startStatus();
    static APIStatus unavailableStatus();
    static PickupAvailability startPickupAvailability();
    static PickupAvailability fallbackPickupAvailability();

    // Persistence. Keychain writes start when asked and keep, per account, the order they were asked in; the
    // completion tells how the write ended.
    using SecureSave = rt::Completion<std::expected<void, SecureStoreError>>;
    template <class T>
    void persist(const QList<T>& value, const QString& key);
    void persistCart(const QList<CartLine>& lines) { persist(lines, cartKey); }
    // A missing, unreadable or ill-formed item reads as nothing.
    rt::Task<std::optional<CheckoutAttempt>> loadSecureAttempt(QString account);
    rt::Task<std::optional<PendingCheckout>> loadSecurePending(QString account);
    rt::Task<std::optional<CustomerContact>> loadSecureContact(QString account);
    SecureSave saveSecure(const CheckoutAttempt& attempt, const QString& account);
    SecureSave saveSecure(const PendingCheckout& pending, const QString& account);
    // Waits for a restore in progress first. For the contact account, a contact that could not be read at
    // start-up is never written back over the stored one (see the definition).
    rt::Task<std::expected<void, SecureStoreError>> saveSecureContact(CustomerContact contact, QString account);

    // Start-up. The restore runs once per process: the defaults store at once, the keychain's items as they come;
    // every later call waits for that first one to end. Keychain writes asked meanwhile wait for it too, so nothing
    // written at once (the contact, when the window loses focus) ever covers an item not yet read.
    rt::Task<void> restoreIfNeeded();
    rt::Task<void> migrateLegacyCheckoutState();
    rt::Task<void> bootstrap();
    // The window's start-up task: the start-up sequence, then menu and site content every 60 seconds on the
    // continuous clock until cancelled.
    rt::Task<void> runStartupTask();
    // Scene phases: becoming active refreshes; leaving it saves the contact at once.
    rt::Task<void> refreshOnBecomingActive();
    void saveContactOnLeavingActive();

    // Menu and site content.
    rt::Task<void> refreshMenu();
    rt::Task<void> refreshSiteContent();

    // Orders.
    rt::Task<void> refreshOrder(QString id);
    // Whether refreshOrder(id) can reach the service for this order: a well-formed id whose lookup token
    // the keychain gives. Screens that poll stop when it turns false, since nothing could refresh the order.
    // Answered from the last lookup of that token when there was one, so a poll asks the keychain once a pass.
    rt::Task<bool> canRefreshOrder(QString id);
    rt::Task<void> refreshPendingCheckout();
    void notifyIfReady(OrderStatus previousStatus, const OrderRecord& order);

    // What screens change directly, each through its one operation.
    // Navigation: the tab shown, the bag sheet, and the requests a tab answers by opening a screen.
    void selectTab(int tab);
    void presentBag();
    void dismissBag();
    void clearRequestedMenuItem();
    void clearRequestedOrder();
    // The checkout form: the customer's edit of the contact (capped, see CustomerContact), the pickup time chosen
    // (none: as soon as possible), and the message shown with the checkout.
    void editContact(const CustomerContact& contact);
    void choosePickup(std::optional<Date> promisedAt);
    void showCheckoutMessage(std::optional<QString> message);

    // Links and notifications.
    rt::Task<bool> handleIncomingURL(QString url);
    rt::Task<void> openOrderFromNotification(QString orderID);
    void dismissTransientPresentations();
    // A checkout found paid leads to its order, as the payment-return link does: transient presentations and
    // the bag sheet close and the Orders tab shows the order's screen. A screen already showing it stays.
    void openPaidOrder(const QString& orderID);

    // Ready alerts.
    rt::Task<std::optional<QString>> setReadyAlerts(bool enabled);
    rt::Task<void> syncRemotePushPreferences(std::optional<bool> enabled = std::nullopt);
    void recordRemotePushOrder(bool enabled, const QString& orderID);

    // Pickup slots.
    rt::Task<void> refreshPickupSlots();

    // The bag.
    // A line's total as the bag shows it: nothing when the deli must still confirm the price or the total
    // leaves the 64-bit range (either way the customer sees "Price to confirm").
    static std::optional<std::int64_t> confirmedLineTotalCents(const CartLine& line);
    std::int64_t cartItemCount() const;
    std::int64_t cartSubtotalCents() const;
    // True when any line's price is unconfirmed, or a line total or the subtotal overflows.
    bool cartNeedsPriceConfirmation() const;
    bool canCheckout() const;
    bool canEditCart() const;
    bool hasActiveCheckout() const { return !canEditCart(); }
    QUrl filmURL() const;
    // Puts a line its caller built into the bag: in the place of the first line whose id is `replacing` (its
    // position kept), or without one at the end. In this order: the lock is read, the line limit checked (for a
    // new line), the bag changed, then persisted. A refusal leaves the bag as it was and gives the message.
    std::optional<QString> placeLine(const CartLine& line, std::optional<QUuid> replacing = std::nullopt);
    void changeQuantity(const QUuid& lineID, std::int64_t by);
    void removeLine(const QUuid& id);
    void reorder(const OrderRecord& order);
    void repriceCart();

    // Checkout.
    rt::Task<CheckoutResult<QUrl>> beginCheckout(CustomerContact contact);
    rt::Task<CheckoutResult<QUrl>> submitCheckout(CheckoutAttempt attempt);
    SecureSave persistCheckoutAttempt();
    SecureSave persistPendingCheckout();
    // Forget the attempt or the pending checkout, in memory and in the keychain.
    void clearCheckoutAttempt();
    void clearPendingCheckout();
    void discardAttemptIfStale(const CheckoutError& error);
    void upsertOrder(const OrderRecord& order);
    std::optional<OrderRecord> orderFromPendingCheckout(const QString& id) const;

    // Favourites and usuals.
    void toggleFavorite(const QString& id);
    void clearFavorites();
    bool saveUsual(const QString& name, const CartLine& line, std::optional<QUuid> replacing = std::nullopt);
    void persistUsuals();
    bool renameUsual(const QUuid& id, const QString& name);
    void deleteUsual(const QUuid& id);
    std::optional<QString> updateUsual(const QUuid& id, std::int64_t quantity, const QStringList& optionIDs,
                                       const QString& note);
    std::optional<QString> addUsualToBag(const SavedUsual& usual);

    // The restore has ended, keychain included.
    bool didRestore() const { return didRestore_; }
    bool serviceOpen() const { return serviceOpen_; }

private:
    struct PushSyncTicket;
    class PushSyncTurn;

    Date now() const;
    const MenuItem* menuItem(const QString& id) const;
    // Closes transient presentations, except the order screen requested for `orderID` when it is the one shown:
    // a link and a refresh that both lead to one order open its screen once.
    void dismissTransientPresentationsKeeping(const QString& orderID);
    // Why the bag takes no change now (locked), or no further line (full); nothing when it does.
    std::optional<QString> bagRefusal(bool addsLine) const;
    // A bag started over (reordered, or filled again after a paid checkout emptied it) is a new order: the last
    // checkout's sentence is about another one.
    void startNewOrder() { checkoutMessage = std::nullopt; }
    void persistOrders() { persist(orders.get(), ordersKey); }
    // An order as the service reported it, defined beside its use so that the wire records stay out of here.
    struct FetchedOrder;
    void applyFetchedOrder(const FetchedOrder& fetched);
    rt::Task<void> refreshMenuUnlessCancelled();
    rt::Task<void> refreshOrderUnlessCancelled(QString id);
    APIStatus statusFrom(bool accepting, bool open, bool checkoutFlag, std::optional<Date> nextOpen,
                         std::int64_t prepMinutes) const;
    rt::Task<CheckoutResult<QUrl>> startNewCheckout(CustomerContact contact);
    CheckoutResult<QUrl> checkoutFailure(CheckoutError error);
    rt::Task<void> syncRemotePushPreferencesInTurn(std::optional<bool> enabled);
    void passPushSyncTurn();
    // Reads the order's lookup token and notes whether there was one.
    rt::Task<std::optional<QString>> lookupToken(QString orderID);
    void restoreFromDefaults();
    rt::Task<void> restoreFromKeychain(std::weak_ptr<int> life);
    // Waits while the restore is in progress; at once before it has begun and after it has ended.
    rt::Task<void> restored();
    // Saves `contact`, or the contact shown once a restore in progress has ended; a store gone by then saves nothing.
    rt::Task<void> saveContactWhenRestored(std::weak_ptr<int> life, std::optional<CustomerContact> contact);

    const Platform platform_;
    std::unique_ptr<SecureStore> secureStore_;
    bool restoreBegun_ = false;
    bool didRestore_ = false;
    std::vector<rt::Completion<void>> restoreWaiters_;
    // The customer changed the contact while the keychain's copy was still being read: theirs wins.
    bool contactEditedDuringRestore_ = false;
    // Per order id, whether its lookup token was there when last read or written.
    QHash<QString, bool> lookupTokenFound_;
    bool serviceOpen_ = false;
    // A failed menu refresh leaves the status unavailable while the revision stays; the next refresh then
    // downloads the menu again instead of trusting a status it no longer has.
    bool menuNeedsDownload_ = false;
    // The stored contact could not be read (keychain locked or unreachable): it must not be overwritten by
    // the empty contact shown meanwhile.
    bool contactUnreadable_ = false;
    // Stored lists that were there but could not be read at start-up: their stored value is kept aside before
    // the first save over it, so nothing the customer had is lost for good.
    QSet<QString> unreadableStored_;
    void keepAsideIfUnreadable(const QString& key);
    // Push-preference syncs run one at a time, in the order they were asked for.
    bool pushSyncRunning_ = false;
    std::deque<std::shared_ptr<PushSyncTicket>> pushSyncQueue_;
    // Guards and queued work watch this to learn that the store is gone.
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

template <class T>
void AppStore::persist(const QList<T>& value, const QString& key) {
    const QByteArray bytes = encodeStoredList(value);
    // An encoding failure writes nothing: the value stored earlier stays.
    if (bytes.isEmpty()) return;
    keepAsideIfUnreadable(key);
    defaults.set(key, bytes);
}

// The trimmed text when it is present, non-empty and at most maxLength user-perceived characters; otherwise
// the fallback as it is. Published texts override built-in ones by this rule.
QString trimmedText(const std::optional<QString>& text, const QString& fallback, qsizetype maxLength);
