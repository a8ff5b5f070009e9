#include "model/identifiers.h"
#include "platform/keychain/keychain_result.h"
#include "platform/text/graphemes.h"
#include "platform/text/trimming.h"
#include "storage/secure_store.h"
#include "storage/site_content_cache.h"
#include "store/app_store.h"
#include "store/keychain_text.h"

namespace {

bool isRestorableUsual(const SavedUsual& usual) {
    return !text::isBlank(usual.name) && text::graphemeCount(usual.name) <= SavedUsual::maxNameLength &&
           usual.line.quantity >= 1 && usual.line.quantity <= MenuItem::maxQuantity &&
           usual.line.optionIDs.size() <= MenuItem::maxOptionIDs &&
           text::graphemeCount(usual.line.note) <= MenuItem::maxNoteLength;
}

// An earlier version kept the record in the defaults store. A value already in the keychain wins; an adopted one
// is written to the keychain (the write starts now) and leaves the defaults store only once the keychain holds
// it, so a refused write is tried again next launch. Nothing to adopt: nothing to wait for.
template <class T, class Decode, class Accept, class Persist>
std::optional<AppStore::SecureSave> migrateLegacyRecord(defaults::UserDefaults& defaults, const QString& key,
                                                        observation::Published<std::optional<T>>& field, Decode decode,
                                                        Accept accept, Persist persist) {
    if (field.get()) {
        defaults.remove(key);
        return std::nullopt;
    }
    const std::optional<QByteArray> bytes = defaults.data(key);
    std::optional<T> legacy = bytes ? decodeStoredRecord(*bytes, decode) : std::nullopt;
    if (!legacy || !accept(*legacy)) {
        defaults.remove(key);
        return std::nullopt;
    }
    field = *legacy;
    return persist();
}

}  // namespace

rt::Task<void> AppStore::restoreIfNeeded() {
    if (!restoreBegun_) {
        restoreBegun_ = true;
        // At once, before anything else can run: nothing the customer does can come before it.
        restoreFromDefaults();
        // Not part of the calling task: a caller that goes away must not leave the restore half done.
        rt::spawn(platform_.executor, restoreFromKeychain(life_));
    }
    co_await restored();
}

rt::Task<void> AppStore::restored() {
    if (!restoreBegun_ || didRestore_) co_return;
    rt::Completion<void> ended;
    restoreWaiters_.push_back(ended);
    co_await ended;
}

void AppStore::restoreFromDefaults() {
    if (std::optional<SiteContentEnvelope> cached = loadCachedSiteContent(defaults)) {
        siteContent = cached->content;
        siteContentRevision = cached->revision;
        cached->content.theme.persist(defaults);
    } else {
        // No cache: clear every stored token so the screens draw with their built-in theme.
        SiteThemeSettings{}.persist(defaults);
    }

    // A stored value that is there but does not read hides its whole list, as a missing one would; it is
    // remembered so that the first save over it keeps it aside first.
    const auto unreadable = [this](const QString& key) {
        if (defaults.contains(key)) unreadableStored_.insert(key);
    };

    favoriteIDs = [&] {
        const std::optional<QStringList> ids = defaults.stringArray(favoritesKey);
        if (!ids) unreadable(favoritesKey);
        return ids ? QSet<QString>(ids->begin(), ids->end()) : QSet<QString>{};
    }();

    std::optional<QList<SavedUsual>> usuals;
    if (const std::optional<QByteArray> bytes = defaults.data(usualsKey)) usuals = decodeStoredList(*bytes, decodeSavedUsual);
    if (usuals) {
        // The cut comes before the checks: invalid entries among the first 100 are not replaced.
        QList<SavedUsual> kept;
        for (const SavedUsual& usual : usuals->mid(0, retainedUsualLimit))
            if (isRestorableUsual(usual)) kept.append(usual);
        savedUsuals = std::move(kept);
    } else {
        unreadable(usualsKey);
    }

    readyAlertsEnabled = defaults.boolean(readyAlertsKey);

    std::optional<QList<CartLine>> lines;
    if (const std::optional<QByteArray> bytes = defaults.data(cartKey)) lines = decodeStoredList(*bytes, decodeCartLine);
    if (lines) {
        cart = std::move(*lines);
    } else {
        unreadable(cartKey);
    }

    std::optional<QList<OrderRecord>> records;
    if (const std::optional<QByteArray> bytes = defaults.data(ordersKey)) records = decodeStoredList(*bytes, decodeOrderRecord);
    if (records) {
        orders = records->mid(0, retainedOrderLimit);
    } else {
        unreadable(ordersKey);
    }
}

rt::Task<void> AppStore::restoreFromKeychain(std::weak_ptr<int> life) {
    // Asked together: the accounts' answers overlap.
    rt::Completion<keychain::ReadResult> contactRead = secureStore_->readResult(contactAccount);
    rt::Completion<std::optional<QString>> attemptRead = secureStore_->read(attemptAccount);
    rt::Completion<std::optional<QString>> pendingRead = secureStore_->read(pendingAccount);
    const keychain::ReadResult contactText = co_await contactRead;
    const std::optional<QString> attemptText = co_await attemptRead;
    const std::optional<QString> pendingText = co_await pendingRead;
    if (life.expired()) co_return;

    contactUnreadable_ = contactText.isUnavailable();
    if (!contactEditedDuringRestore_)
        customerContact = decodeKeychainText<CustomerContact>(contactText.valueIfFound(), decodeCustomerContact)
                              .value_or(CustomerContact{});

    checkoutAttempt = decodeKeychainText<CheckoutAttempt>(attemptText, decodeCheckoutAttempt);
    std::optional<PendingCheckout> pending = decodeKeychainText<PendingCheckout>(pendingText, decodePendingCheckout);
    // Its id would become a request path and a keychain account; one of another shape is not ours.
    if (pending && !isValidOrderID(pending->orderID)) pending.reset();
    pendingCheckout = std::move(pending);

    co_await migrateLegacyCheckoutState();
    if (life.expired()) co_return;

    if (pendingCheckout.get()) {
        // The pending checkout wins: the service has accepted it, so the attempt behind it is spent.
        const PendingCheckout held = *pendingCheckout.get();
        clearCheckoutAttempt();
        if (cart->isEmpty()) {
            cart = held.items;
            persistCart(cart);
        }
        const bool known = std::any_of(orders->begin(), orders->end(),
                                       [&](const OrderRecord& order) { return order.id == held.orderID; });
        if (!known) {
            if (std::optional<OrderRecord> record = orderFromPendingCheckout(held.orderID)) {
                upsertOrder(*record);
                persistOrders();
            }
        }
    } else if (checkoutAttempt.get() && cart->isEmpty()) {
        // A quote was taken but never confirmed: show its lines again; the attempt keeps the bag locked.
        cart = checkoutAttempt.get()->items;
        persistCart(cart);
    }

    didRestore_ = true;
    for (rt::Completion<void>& waiter : std::exchange(restoreWaiters_, {})) waiter.resolve();
}

void AppStore::keepAsideIfUnreadable(const QString& key) {
    if (!unreadableStored_.remove(key)) return;
    // Once: whether or not it could be kept, the next saves write over what is stored then.
    (void)defaults.keepAside(key);
}

rt::Task<void> AppStore::migrateLegacyCheckoutState() {
    // Both writes start before either is awaited; each key leaves the defaults store once its item is kept.
    std::optional<SecureSave> attempt = migrateLegacyRecord(
        defaults, legacyAttemptKey, checkoutAttempt, decodeCheckoutAttempt, [](const CheckoutAttempt&) { return true; },
        [this] { return persistCheckoutAttempt(); });
    std::optional<SecureSave> pending = migrateLegacyRecord(
        defaults, legacyPendingKey, pendingCheckout, decodePendingCheckout,
        [](const PendingCheckout& pending) { return isValidOrderID(pending.orderID); },
        [this] { return persistPendingCheckout(); });
    const std::weak_ptr<int> life = life_;
    if (attempt) {
        const std::expected<void, SecureStoreError> kept = co_await *attempt;
        if (kept && !life.expired()) defaults.remove(legacyAttemptKey);
    }
    if (pending) {
        const std::expected<void, SecureStoreError> kept = co_await *pending;
        if (kept && !life.expired()) defaults.remove(legacyPendingKey);
    }
}
