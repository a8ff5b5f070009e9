#pragma once

#include <QString>

#include "model/cart/cart_line.h"
#include "ui/view.h"

class AppStore;

// Texts, rows and the column the bag and the checkout screen share.

// On a wide window each band's content keeps to a centred column this wide, so a line's price stays beside its
// name and the contact fields keep a sensible length; the bands' fills and rules still span the window.
inline constexpr double bagColumnWidth = 640;
ui::View bagColumn(ui::View band);

// A line's total in dollars, or "Price to confirm" when the deli must confirm it or it cannot be represented.
QString lineTotalText(const CartLine& line);
// "ESTIMATED SUBTOTAL" with the subtotal, or "SUBTOTAL" / "Available after confirmation" while a price needs
// confirmation; both in the 14-point label font.
ui::View subtotalRow(const AppStore& store);
// `label` with the subtotal, or "PRICE CONFIRMATION NEEDED" / "Pending" while a price needs confirmation.
ui::View subtotalOrPendingRow(const AppStore& store, const QString& label);
