#include "platform/keychain/keychain_result.h"
#include "platform/text/graphemes.h"
#include "platform/text/trimming.h"
#include "service/identifiers.h"
#include "store/app_store.h"

namespace {

bool isRestorableUsual(const SavedUsual& usual) {
    return !text::isBlank(usual.name) && text::graphemeCount(usual.name) <= SavedUsual::maxNameLength &&
           usual.line.quantity >= 1 && usual.line.quantity <= MenuItem::maxQuantity &&
           usual.line.optionIDs.size() <= MenuItem::maxOptionIDs &&
           text::graphemeCount(usual.line.note) <= MenuItem::maxNoteLength;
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

    favoriteIDs = [&] {
        const std::optional<QStringList> ids = defaults.stringArray(favoritesKey);
        return ids ? QSet<QString>(ids->begin(), ids->end()) : QSet<QString>{};
    }();

    if (const std::optional<QByteArray> bytes = defaults.data(usualsKey)) {
        if (std::optional<QList<SavedUsual>> usuals = decodeStoredList(*bytes, decodeSavedUsual)) {
            // The cut comes before the checks: invalid entries among the first 100 are not replaced.
            QList<SavedUsual> kept;
            for (const SavedUsual& usual : usuals->mid(0, retainedUsualLimit))
                if (isRestorableUsual(usual)) kept.append(usual);
            savedUsuals = std::move(kept);
        }
    }

    readyAlertsEnabled = defaults.boolean(readyAlertsKey);

    if (const std::optional<QByteArray> bytes = defaults.data(cartKey)) {
        if (std::optional<QList<CartLine>> lines = decodeStoredList(*bytes, decodeCartLine)) cart = std::move(*lines);
    }

    if (const std::optional<QByteArray> bytes = defaults.data(ordersKey)) {
        if (std::optional<QList<OrderRecord>> records = decodeStoredList(*bytes, decodeOrderRecord))
            orders = records->mid(0, retainedOrderLimit);
    }

    const keychain::ReadResult contactRead = secureStore_.readResult(contactAccount);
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
        checkoutAttempt = std::nullopt;
        secureStore_.remove(attemptAccount);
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

void AppStore::migrateLegacyCheckoutState() {
    if (checkoutAttempt.get()) {
        defaults.remove(legacyAttemptKey);
    } else if (const std::optional<QByteArray> bytes = defaults.data(legacyAttemptKey)) {
        if (std::optional<CheckoutAttempt> legacy = decodeStoredRecord(*bytes, decodeCheckoutAttempt)) {
            checkoutAttempt = *legacy;
            // A failed write keeps the key, so the next launch tries again.
            if (persistCheckoutAttempt()) defaults.remove(legacyAttemptKey);
        } else {
            defaults.remove(legacyAttemptKey);
        }
    } else {
        defaults.remove(legacyAttemptKey);
    }

    if (pendingCheckout.get()) {
        defaults.remove(legacyPendingKey);
    } else if (const std::optional<QByteArray> bytes = defaults.data(legacyPendingKey)) {
        std::optional<PendingCheckout> legacy = decodeStoredRecord(*bytes, decodePendingCheckout);
        if (legacy && isValidOrderID(legacy->orderID)) {
            pendingCheckout = *legacy;
            if (persistPendingCheckout()) defaults.remove(legacyPendingKey);
        } else {
            defaults.remove(legacyPendingKey);
        }
    } else {
        defaults.remove(legacyPendingKey);
    }
}
