/*
 * Holds the rules for pricing the bag and for changing it. Edits first ask canEditCart, directly
 * or through bagRefusal, then change the observable cart and hand it to persistCart, so a refused
 * edit leaves both as they were. repriceCart marks each line as resolved or not against the
 * current menu; the price checks read that mark, and canCheckout stays false while a line is
 * unresolved.
 */
#include "storage/https_url.h"
#include "store/app_store.h"

namespace {

const QString kLockedMessage = QStringLiteral("Finish or resolve the current checkout before changing your bag.");
const QString kFullMessage = QStringLiteral("Online orders are limited to 20 item lines.");
const QString kLineGoneMessage = QStringLiteral("That line is no longer in your bag, so nothing was changed.");

}  // namespace

std::int64_t AppStore::cartItemCount() const {
    std::int64_t count = 0;
    for (const CartLine& line : cart.get()) count += line.quantity;
    return count;
}

// Only an explicit false withholds the total: a line whose pricingResolved was never set counts as
// priced.
std::optional<std::int64_t> AppStore::confirmedLineTotalCents(const CartLine& line) {
    if (line.pricingResolved == std::optional<bool>(false)) return std::nullopt;
    return line.lineTotalCents();
}

std::int64_t AppStore::cartSubtotalCents() const {
    // The bag's limits keep this far inside the range. A bag that was not made by the app reads as 0 rather than
    // as a wrapped amount, and it needs price confirmation, so no screen shows that 0 as a price.
    return subtotalCents(cart.get()).value_or(0);
}

bool AppStore::cartNeedsPriceConfirmation() const {
    // A total that leaves the 64-bit range is no price either: the deli must confirm it like an unpriced choice.
    const bool unresolvedLine = std::any_of(cart->begin(), cart->end(), [](const CartLine& line) {
        return !confirmedLineTotalCents(line).has_value();
    });
    return unresolvedLine || !subtotalCents(cart.get()).has_value();
}

bool AppStore::canCheckout() const {
    const APIStatus& status = apiStatus.get();
    return status.isConnected && status.acceptingOrders && status.checkoutEnabled && !cartNeedsPriceConfirmation();
}

// An attempt is set once a quote arrives and a pending checkout once the order exists. Either one
// locks the bag, so its lines cannot drift from what was quoted.
bool AppStore::canEditCart() const { return !checkoutAttempt.get() && !pendingCheckout.get(); }

QUrl AppStore::filmURL() const {
    if (std::optional<QUrl> url = httpsURL(siteContent->site.videoURL)) return *url;
    return QUrl(defaultFilmURL);
}

std::optional<QString> AppStore::bagRefusal(bool addsLine) const {
    if (!canEditCart()) return kLockedMessage;
    // Replacing a line does not lengthen the bag, so a full bag can still have its lines edited.
    if (addsLine && cart->size() >= cartLineLimit) return kFullMessage;
    return std::nullopt;
}

std::optional<QString> AppStore::placeLine(const CartLine& line, std::optional<QUuid> replacing) {
    if (std::optional<QString> refused = bagRefusal(!replacing)) return refused;
    if (replacing) {
        const auto it = std::find_if(cart->cbegin(), cart->cend(), [&](const CartLine& l) { return l.id == *replacing; });
        if (it == cart->cend()) return kLineGoneMessage;
        // Kept as an index because modifying a shared QList may detach it, which would leave the
        // iterator pointing into the old data.
        const qsizetype index = it - cart->cbegin();
        cart.modify([&](QList<CartLine>& lines) { lines[index] = line; });
    } else {
        if (cart->isEmpty()) startNewOrder();
        cart.modify([&](QList<CartLine>& lines) { lines.append(line); });
    }
    persistCart(cart);
    return std::nullopt;
}

void AppStore::changeQuantity(const QUuid& lineID, std::int64_t by) {
    if (!canEditCart()) return;
    const auto it = std::find_if(cart->begin(), cart->end(), [&](const CartLine& line) { return line.id == lineID; });
    if (it == cart->end()) return;
    const qsizetype index = it - cart->begin();
    cart.modify([&](QList<CartLine>& lines) {
        lines[index].quantity += by;
        // A line at quantity 1 changed by -1 reaches 0 and is removed, so no line stays with a
        // quantity below 1.
        if (lines[index].quantity < 1) lines.removeAt(index);
    });
    persistCart(cart);
}

void AppStore::removeLine(const QUuid& id) {
    if (!canEditCart()) return;
    QList<CartLine> lines = cart.get();
    lines.removeIf([&](const CartLine& line) { return line.id == id; });
    cart = std::move(lines);
    persistCart(cart);
}

void AppStore::reorder(const OrderRecord& order) {
    if (!canEditCart()) return;
    QList<CartLine> lines;
    for (const CartLine& line : order.items.mid(0, cartLineLimit)) {
        CartLine copy = line;
        // Lines are found by id when edited, so each copy gets its own rather than sharing one
        // with the past order.
        copy.id = QUuid::createUuid();
        lines.append(std::move(copy));
    }
    startNewOrder();
    cart = std::move(lines);
    // The copied prices date from the past order, so they are checked against today's menu. The
    // save below is still needed, since repriceCart does not save when nothing changed.
    repriceCart();
    persistCart(cart);
    selectedTab = 0;
    isCartPresented = true;
}

void AppStore::repriceCart() {
    if (!canEditCart() || cart->isEmpty()) return;
    // Repeated ids (possible only in the built-in catalogue) resolve to the first, as every look-up does.
    const QHash<QString, MenuItem> items = menuItemsByID(menu.get());
    const QList<CartLine> before = cart.get();
    QList<CartLine> after = before;
    for (CartLine& line : after) {
        const auto found = items.constFind(line.menuItemID);
        if (found == items.cend() || found->isSoldOut || found->selectionValidationMessage(line.optionIDs)) {
            // The line stays in the bag with its old unit price, but the mark blocks checkout
            // until a later repricing resolves it or the customer changes the bag.
            line.pricingResolved = false;
            continue;
        }
        const bool resolved = found->isPricingResolved(line.optionIDs);
        line.pricingResolved = resolved;
        if (!resolved) continue;
        // Never below 0, however large the discounts of the chosen options.
        if (const std::optional<std::int64_t> price = found->unitPriceCents(line.optionIDs)) {
            line.unitPriceCents = *price;
        } else {
            line.pricingResolved = false;
        }
    }
    // An unchanged bag is neither reassigned nor saved again.
    if (after == before) return;
    cart = std::move(after);
    persistCart(cart);
}
