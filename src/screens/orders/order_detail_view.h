#pragma once

#include <QString>
#include <array>
#include <chrono>
#include <optional>

#include "model/cart/cart_line.h"
#include "model/orders/order_record.h"
#include "platform/runtime/task.h"
#include "ui/component.h"
#include "ui/view.h"

class AppStore;

// One kept order, chosen by its id: the status header, the payment lines, a status card or the four-step
// timeline, the ordered lines with the total and, for a captured payment, REORDER ITEMS. While shown it
// refreshes the order at once and then 5 seconds after each refresh until the order is closed or gone, or until
// nothing can refresh it any more. It keeps no state: everything follows the store's record.
class OrderDetailView final : public ui::Component {
public:
    static constexpr std::chrono::seconds refreshInterval{5};
    // The timeline's steps, in order; every other status shows the status card.
    static constexpr std::array timelineSteps{OrderStatus::received, OrderStatus::preparing, OrderStatus::ready,
                                              OrderStatus::completed};

    explicit OrderDetailView(QString orderID) : orderID(std::move(orderID)) {}

    const QString orderID;

    ui::View body() override;
    // The stored record with this id, looked up afresh at every use.
    std::optional<OrderRecord> order() const;
    static bool showsStatusCard(OrderStatus status);

    // The refresh loop. It holds nothing of the screen, so a screen that goes away while a refresh is out is
    // never touched again; its cancellation ends the loop at the next pass.
    static rt::Task<void> pollStatus(AppStore& store, QString orderID);

    ui::View detailContent();
    ui::View detailStack(const OrderRecord& order);
    ui::View detailSections(const OrderRecord& order);
    ui::View statusHeader(const OrderRecord& order) const;
    ui::View statusHeaderRow(const OrderRecord& order) const;
    ui::View statusHeaderText(const OrderRecord& order) const;
    ui::View paymentSection(const OrderRecord& order) const;
    ui::View statusSection(const OrderRecord& order) const;
    ui::View statusCard(const OrderRecord& order) const;
    ui::View statusTimeline(int currentIndex, const OrderRecord& order) const;
    ui::View timelineStep(int index, OrderStatus status, int currentIndex, const OrderRecord& order) const;
    ui::View timelineStepContent(int index, OrderStatus status, int currentIndex, const OrderRecord& order) const;
    ui::View timelineStepText(int index, OrderStatus status, int currentIndex, const OrderRecord& order) const;
    ui::View itemsSection(const OrderRecord& order) const;
    ui::View itemRow(const CartLine& line) const;
    ui::View itemRowContent(const CartLine& line) const;
    ui::View itemText(const CartLine& line) const;
    ui::View reorderButton(const OrderRecord& order);
    void reorderAction(const OrderRecord& order);

private:
    AppStore& store() const;
};
