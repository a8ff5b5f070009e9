#pragma once

#include "ui/ui.h"

struct OrderRecord;

// The Orders tab's screen. For now the list of orders, and the order screen (number and status) presented
// while the store requests an order; closing it clears the request.
class OrdersView final : public ui::Component {
public:
    ui::View body() override;
    static ui::View orderScreen(const OrderRecord& order);
};
