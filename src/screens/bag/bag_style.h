#pragma once

#include <QString>

#include "model/cart/cart_line.h"
#include "ui/view.h"

class AppStore;

// Texts and rows the bag and the checkout screen share.

// A line's total in dollars, or "Price to confirm" when the deli must confirm it or it cannot be represented.
QString lineTotalText(const CartLine& line);
// "ESTIMATED SUBTOTAL" with the subtotal, or "SUBTOTAL" / "Available after confirmation" while a price needs
// confirmation; both in the 14-point label font.
ui::View subtotalRow(const AppStore& store);
// `label` with the subtotal, or "PRICE CONFIRMATION NEEDED" / "Pending" while a price needs confirmation.
ui::View subtotalOrPendingRow(const AppStore& store, const QString& label);
