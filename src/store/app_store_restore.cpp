#include "model/identifiers.h"
#include "platform/keychain/keychain_result.h"
#include "platform/text/graphemes.h"
#include "platform/text/trimming.h"
#include "storage/secure_store.h"
#include "storage/site_content_cache.h"
#include "store/app_store.h"

namespace {

bool isRestorableUsual(const SavedUsual& usual) {
    return !text::isBlank(usual.name) && text::graphemeCount(usual.name) <= SavedUsual::maxNameLength &&
           usual.line.quantity >= 1 && usual.line.quantity <= MenuItem::maxQuantity &&
           usual.line.optionIDs.size() <= MenuItem::maxOptionIDs &&
           text::graphemeCount(usual.line.note) <= MenuItem::maxNoteLength;
}

// An earlier version kept the record in the defaults store. A value already in the keychain wins; an adopted one
// leaves the defaults store only once the keychain holds it, so a refused write is tried again next launch.
template <class T, class Decode, class Accept, class Persist>
void migrateLegacyRecord(defaults::UserDefaults& defaults, const QString& key, observation::Published<std::optional<T>>& field,
                         Decode decode, Accept accept, Persist persist) {
    if (field.get()) {
        defaults.remove(key);
        return;
    }
    const std::optional<QByteArray> bytes = defaults.data(key);
    std::optional<T> legacy = bytes ? decodeStoredRecord(*bytes, decode) : std::nullopt;
    if (!legacy || !accept(*legacy)) {
        defaults.remove(key);
        return;
    }
    field = *legacy;
    if (persist()) defaults.remove(key);
}

}  // namespace

void AppStore::restoreIfNeeded() {
    if (didRestore_) return;
    didRestore_ = true;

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

    const keychain::ReadResult contactRead = secureStore_->readResult(contactAccount);
    contactUnreadable_ = contactRead.isUnavailable();
    customerContact = loadSecureContact(contactAccount).value_or(CustomerContact{});

    checkoutAttempt = loadSecureAttempt(attemptAccount);
    std::optional<PendingCheckout> pending = loadSecurePending(pendingAccount);
    // Its id would become a request path and a keychain account; one of another shape is not ours.
    if (pending && !isValidOrderID(pending->orderID)) pending.reset();
    pendingCheckout = std::move(pending);

    migrateLegacyCheckoutState();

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
}

void AppStore::keepAsideIfUnreadable(const QString& key) {
    if (!unreadableStored_.remove(key)) return;
    // Once: whether or not it could be kept, the next saves write over what is stored then.
    (void)defaults.keepAside(key);
}

void AppStore::migrateLegacyCheckoutState() {
    migrateLegacyRecord(
        defaults, legacyAttemptKey, checkoutAttempt, decodeCheckoutAttempt, [](const CheckoutAttempt&) { return true; },
        [this] { return persistCheckoutAttempt().has_value(); });
    migrateLegacyRecord(
        defaults, legacyPendingKey, pendingCheckout, decodePendingCheckout,
        [](const PendingCheckout& pending) { return isValidOrderID(pending.orderID); },
        [this] { return persistPendingCheckout().has_value(); });
}
