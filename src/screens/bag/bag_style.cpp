/*
 * Turns the store's cent amounts into bag texts, putting words where a price is unconfirmed. A
 * line's text depends on that line's own total, while the subtotal rows depend on the whole cart.
 */
#include "screens/bag/bag_style.h"

#include "design/components/deli_value_row.h"
#include "design/theme/theme_fonts.h"
#include "platform/text/currency.h"
#include "store/app_store.h"

QString lineTotalText(const CartLine& line) {
    const std::optional<std::int64_t> total = AppStore::confirmedLineTotalCents(line);
    // Tests whether a total is present, not its value, so a total of 0 is still formatted as a
    // price.
    return total ? text::formatUSD(*total) : QStringLiteral("Price to confirm");
}

ui::View subtotalRow(const AppStore& store) {
    // One flag picks the label, the value and the row's last argument, so they cannot disagree.
    const bool unconfirmed = store.cartNeedsPriceConfirmation();
    return DeliValueRow(unconfirmed ? QStringLiteral("SUBTOTAL") : QStringLiteral("ESTIMATED SUBTOTAL"),
                        unconfirmed ? QStringLiteral("Available after confirmation")
                                    : text::formatUSD(store.cartSubtotalCents()),
                        labelFont(14), labelFont(14), !unconfirmed);
}

ui::View subtotalOrPendingRow(const AppStore& store, const QString& label) {
    const bool unconfirmed = store.cartNeedsPriceConfirmation();
    return DeliValueRow(unconfirmed ? QStringLiteral("PRICE CONFIRMATION NEEDED") : label,
                        unconfirmed ? QStringLiteral("Pending") : text::formatUSD(store.cartSubtotalCents()),
                        labelFont(14), labelFont(14), !unconfirmed);
}
