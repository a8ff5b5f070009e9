#pragma once

#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "model/orders/order_record.h"
#include "platform/observation/observable.h"
#include "platform/runtime/task.h"
#include "ui/binding.h"
#include "ui/component.h"
#include "ui/view.h"

class AppStore;

namespace ui {
struct AlertAction;
struct ToolbarItem;
}  // namespace ui

// What an order row pushes: the order screen for that id.
struct OrderScreenLink {
    QString orderID;
    bool operator==(const OrderScreenLink&) const = default;
};

// The Orders tab: the kept orders as the store holds them, newest first, each row opening its order screen; the
// ready-alerts switch pinned at the top; the order screen the store requests (an app link, a tapped ready
// notification, a payment return) pushed on top of whatever is shown; and the outcome of a ready-alerts change in
// an alert. It never refreshes orders itself.
class OrdersView final : public ui::Component {
public:
    ui::View body() override;

    // Screen state.
    ui::Published<std::optional<QString>> alertMessage{this};
    ui::Published<bool> isUpdatingReadyAlerts{this, false};

    ui::View ordersContent();
    ui::View orderList();
    ui::View orderLink(const OrderRecord& order) const;
    ui::View orderRow(const OrderRecord& order) const;
    ui::View orderRowContent(const OrderRecord& order) const;
    ui::View orderSummary(const OrderRecord& order) const;
    void startOrderAction();
    std::vector<ui::ToolbarItem> toolbarContent() const;

    ui::View readyAlertsPanel();
    ui::View readyAlertsStacked();
    ui::View readyAlertsInline();
    ui::View readyAlertsHeader() const;
    ui::View readyAlertsText() const;
    ui::View readyAlertsToggle(bool labelShown);
    // The switch's setter: starts one change at a time and ignores the rest while it runs.
    void toggleReadyAlerts(bool enabled);
    // Awaits the store's answer; the result lands in this screen only while the screen still exists.
    rt::Task<void> applyReadyAlerts(bool enabled);
    static rt::Task<void> applyReadyAlerts(AppStore& store, OrdersView* screen, std::weak_ptr<int> alive, bool enabled);

    ui::Binding<bool> isShowingRequestedOrder();
    ui::View requestedOrderDestination();
    ui::Binding<bool> isShowingAlert();
    std::vector<ui::AlertAction> alertActions();
    QString alertMessageView() const;

private:
    AppStore& store() const;

    // The ready-alerts change outlives the screen; it holds this weakly.
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
};
