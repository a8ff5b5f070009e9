#pragma once

#include "model/orders/order_record.h"
#include "ui/graphics/color.h"

// The colour of an order's status tile and status title, shared by the order list and the order screen (its
// symbol is OrderRecord::statusSymbol()). Read from the theme afresh at every call.
ui::Color statusColor(const OrderRecord& order);
