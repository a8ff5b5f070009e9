#include "screens/orders/order_presentation.h"

#include "design/theme/theme_readers.h"

ui::Color statusColor(const OrderRecord& order) {
    if (order.paymentNeedsAttention()) return accentColor();
    // Only a plain paid payment earns the calm colours; refunds and pending payments keep the accent.
    if (order.paymentStatus == PaymentStatus::paid) {
        if (order.status == OrderStatus::expired || order.status == OrderStatus::cancelled)
            return mutedForegroundColor();
        if (order.status == OrderStatus::ready || order.status == OrderStatus::completed) return deliGreen();
    }
    return accentColor();
}
