/*
 * Lists the store's orders, or an invitation to start one when there are none, below a panel with
 * the ready-alerts switch. The orders, the requested order id and the switch's value are read from
 * the store, while the screen holds the alert text and the flag for a change under way. Flipping
 * the switch calls toggleReadyAlerts(), which raises the flag and spawns a task; the task awaits
 * the store, then sets the alert text and lowers the flag. Bindings turn the optional id and the
 * optional text into the shown or hidden state of a screen and an alert.
 */
#include "screens/orders/orders_view.h"

#include "design/components/cart_toolbar_button.h"
#include "design/components/deli_value_row.h"
#include "design/components/empty_state.h"
#include "design/theme/style_terms.h"
#include "design/theme/theme_fonts.h"
#include "design/theme/theme_readers.h"
#include "platform/runtime/task_handle.h"
#include "platform/text/casing.h"
#include "platform/text/currency.h"
#include "platform/text/date_format.h"
#include "screens/orders/order_detail_view.h"
#include "screens/orders/order_presentation.h"
#include "store/app_store.h"
#include "ui/controls.h"
#include "ui/presentation.h"
#include "ui/scroll.h"
#include "ui/views.h"

AppStore& OrdersView::store() const { return environmentObject<AppStore>(); }

// Two routes lead to the order screen: the link value pushed by a row, and the binding over the
// store's requested id. The ready-alerts panel is a top inset rather than part of the content, so
// it is there for an empty list too and does not scroll away with the rows.
ui::View OrdersView::body() {
    AppStore& s = store();
    return ui::ZStack({ordersContent()})
        .navigationTitle(s.siteContent->navigationLabel(QStringLiteral("orders"), QStringLiteral("Orders")))
        .toolbar(toolbarContent())
        .toolbarHeight(CartToolbarButton::barHeight)
        .navigationBarTitleInline()
        .toolbarBackground(backgroundColor())
        .safeAreaInset(ui::Edge::top, readyAlertsPanel(), 0, ui::HAlign::center)
        .navigationDestination<OrderScreenLink>(
            [](const OrderScreenLink& link) { return ui::Screen<OrderDetailView>(link.orderID); })
        .navigationDestination(isShowingRequestedOrder(), [this] { return requestedOrderDestination(); })
        .alert(QStringLiteral("Ready alerts"), isShowingAlert(), alertActions(), alertMessageView());
}

ui::View OrdersView::ordersContent() {
    const bool empty = store().orders->isEmpty();
    return ui::ZStack({
        ui::ColorView(backgroundColor()).ignoresSafeArea(),
        empty ? ui::View(EmptyState(QStringLiteral("clock.arrow.circlepath"), QStringLiteral("No orders yet"),
                                    QStringLiteral("Your pickup orders and current status will appear here."),
                                    QStringLiteral("Start an order"), [this] { startOrderAction(); }))
              : ui::ScrollView(orderList(), ui::Axis::vertical, true),
    });
}

// Rows are keyed by order id, so ids must be unique within the list. The stack is lazy, which
// spares building rows far outside the visible part of a long history.
ui::View OrdersView::orderList() {
    return ui::LazyVStack(ui::HAlign::leading, 0,
                          {ui::ForEach(store().orders.get(), [](const OrderRecord& order) { return order.id; },
                                       [this](const OrderRecord& order) { return orderLink(order); })})
        .padding(ui::Edges::bottom, 28);
}

// The link carries only the id. The order screen finds the record itself, so it shows the store's
// current data and not the row's copy.
ui::View OrdersView::orderLink(const OrderRecord& order) const {
    return ui::NavigationLink(orderRow(order), OrderScreenLink{order.id}).buttonStyle(ui::plainButtonStyle());
}

ui::View OrdersView::orderRow(const OrderRecord& order) const {
    return ruledAlong(ui::HStack(ui::VAlign::top, 12, {orderRowContent(order)})
                          .padding(ui::EdgeInsets{14, 16, 14, 16})
                          .background(panelFill()),
                      ui::Edge::bottom, borderColor().opacity(0.58), thinStrokeWidth());
}

// Symbol and colour come from the same sources as the tile on the order screen, so an order looks
// alike in both places.
ui::View OrdersView::orderRowContent(const OrderRecord& order) const {
    return ui::Group({
        ui::SystemImage(order.statusSymbol())
            .font(ui::Font::headline())
            .foreground(onAccentColor())
            .frame(48, 48)
            .background(statusColor(order)),
        ui::VStack(ui::HAlign::leading, 4, {orderSummary(order)}),
        ui::SystemImage(QStringLiteral("arrow.right"))
            .font(ui::Font::system(bodyTextStyle()).bold())
            .foreground(accentColor())
            .padding(ui::Edges::top, 4),
    });
}

ui::View OrdersView::orderSummary(const OrderRecord& order) const {
    // Counts pieces, not lines: one line of 2 and one line of 1 give "3 ITEMS".
    std::int64_t itemCount = 0;
    for (const CartLine& line : order.items) itemCount += line.quantity;
    // The list shows the pickup time only; the order screen adds the day.
    const QString pickup = order.promisedAt ? QStringLiteral("PICKUP / ") + text::shortTime(*order.promisedAt)
                                            : QStringLiteral("PICKUP ESTIMATE / ") + order.pickupEstimate;
    return ui::Group({
        DeliValueRow(QStringLiteral("ORDER #") + order.displayNumber, text::formatUSD(order.totalCents),
                     displayFont(19), ui::Font::footnote().monospacedDigit().bold(), true),
        ui::Text(text::uppercased(title(order.status))).font(labelFont(12)).foreground(statusColor(order)),
        ui::Text(order.paymentBadgeText())
            .font(labelFont(11))
            .foreground(order.paymentNeedsAttention() ? accentColor() : mutedForegroundColor()),
        ui::Text(text::uppercased(QString::number(itemCount) + QStringLiteral(" ITEMS / ") +
                                  text::abbreviatedDateTime(order.createdAt)))
            .font(codeFont())
            .foreground(mutedForegroundColor())
            .fixedSize(false, true),
        ui::Text(text::uppercased(pickup)).font(codeFont()).foreground(accentColor()).fixedSize(false, true),
        ui::Text(message(order.status)).font(runningTextFont()).foreground(mutedForegroundColor()).lineLimit(2),
    });
}

// Goes by tab position, so a change in the order of the tabs has to be matched here.
void OrdersView::startOrderAction() { store().selectTab(0); }

std::vector<ui::ToolbarItem> OrdersView::toolbarContent() const {
    return {ui::ToolbarItem{ui::ToolbarPlacement::trailing, CartToolbarButton()}};
}

// At accessibility text sizes the switch moves below the header, where it has the full width;
// otherwise both share one row.
ui::View OrdersView::readyAlertsPanel() {
    const bool stacked = ui::isAccessibilitySize(environment().dynamicTypeSize);
    return ruledAlong((stacked ? readyAlertsStacked() : readyAlertsInline()).padding(12).background(panelFill()),
                      ui::Edge::bottom, borderColor(), thickRuleWidth());
}

ui::View OrdersView::readyAlertsStacked() {
    return ui::VStack(ui::HAlign::leading, 10,
                      {ui::HStack(ui::VAlign::center, 12, {readyAlertsHeader()}), readyAlertsToggle(true)});
}

// The switch goes without a visible label here, because the header in the same row already names
// it.
ui::View OrdersView::readyAlertsInline() {
    return ui::HStack(ui::VAlign::center, 12,
                      {ui::HStack(ui::VAlign::center, 12, {readyAlertsHeader()}), ui::Spacer(), readyAlertsToggle(false)});
}

ui::View OrdersView::readyAlertsHeader() const {
    return ui::Group({
        ui::SystemImage(store().readyAlertsEnabled.get() ? QStringLiteral("bell.fill") : QStringLiteral("bell"))
            .foreground(accentColor())
            .frame(34, 34)
            .background(backgroundColor()),
        ui::VStack(ui::HAlign::leading, 2, {readyAlertsText()}),
    });
}

ui::View OrdersView::readyAlertsText() const {
    return ui::Group({
        ui::Text(QStringLiteral("READY ALERTS")).font(labelFont(12)).accessibilityHeader(),
        ui::Text(QStringLiteral("Alerts are tied to the kitchen's ready status, never a timer."))
            .font(runningTextFont())
            .foreground(mutedForegroundColor())
            .fixedSize(false, true),
    });
}

ui::View OrdersView::readyAlertsToggle(bool labelShown) {
    AppStore& s = store();
    // The switch shows the store's choice; only the store's answer changes it.
    const ui::Binding<bool> isOn{[&s] { return s.readyAlertsEnabled.get(); },
                                 [this](bool enabled) { toggleReadyAlerts(enabled); }};
    // Used as the visible label in the stacked layout and as the accessibility label in both, so
    // the bare inline switch still has a spoken name.
    const QString title = QStringLiteral("Ready-for-pickup notifications");
    ui::View toggle = labelShown ? ui::Toggle(ui::Text(title), isOn) : ui::Toggle(ui::View(), isOn).fixedSize();
    return toggle.font(labelFont(12))
        .accessibilityLabel(title)
        .accessibilityHint(
            QStringLiteral("Alerts you only after the kitchen confirms that an order is ready for pickup."))
        .disabled(isUpdatingReadyAlerts.get())
        .tint(accentColor());
}

// A change that arrives while another is under way is dropped, not queued.
void OrdersView::toggleReadyAlerts(bool enabled) {
    if (isUpdatingReadyAlerts) return;
    // Raised before the spawn, because the task starts later. If the task raised it, a second flip
    // in between would pass the check above and start a second change.
    isUpdatingReadyAlerts = true;
    rt::spawn(applyReadyAlerts(enabled));
}

// This overload has no co_await or co_return, so it is an ordinary function: it runs at once and
// returns the task made by the overload below.
rt::Task<void> OrdersView::applyReadyAlerts(bool enabled) {
    // The store and the handle are taken now: the task's body starts on a later turn, when this screen may be gone.
    return applyReadyAlerts(store(), this, life_, enabled);
}

// The screen is a plain pointer, valid only while alive has not expired, so it must not be touched
// after a co_await without a new check. The weak pointer does not prolong the screen's life. The
// store must outlive the task.
rt::Task<void> OrdersView::applyReadyAlerts(AppStore& store, OrdersView* screen, std::weak_ptr<int> alive,
                                            bool enabled) {
    const std::optional<QString> message = co_await store.setReadyAlerts(enabled);
    // The change runs to its end even when the screen has gone; only a screen that still exists takes the result.
    if (alive.expired()) co_return;
    // Assigned even when there is no message, which leaves the alert hidden. No co_await stands
    // between the check above and these two writes, so that one check covers both.
    screen->alertMessage = message;
    screen->isUpdatingReadyAlerts = false;
}

// Reduces the optional id to a yes or no. Setting true does nothing, since a bool cannot say which
// order to show; a request starts in the store.
ui::Binding<bool> OrdersView::isShowingRequestedOrder() {
    AppStore& s = store();
    return {[&s] { return s.requestedOrderID->has_value(); },
            [&s](bool shown) {
                // Closing the screen uses up the request. If the id stayed, the getter would go on
                // answering true and the destination would still count as shown.
                if (!shown) s.clearRequestedOrder();
            }};
}

ui::View OrdersView::requestedOrderDestination() {
    // The id serves both as the key and as the new screen's orderID. That field is const, so a
    // different order needs a new screen and cannot be swapped into the open one. Without a
    // request the destination is empty.
    const std::optional<QString>& id = store().requestedOrderID.get();
    // A newly requested order gets a screen of its own, above whatever the customer had opened.
    return id ? ui::KeyedScreen<OrderDetailView>(*id, *id) : ui::View();
}

// The alert is shown for as long as alertMessage holds a text. Dismissing it clears the text, so
// the next result can bring it up again.
ui::Binding<bool> OrdersView::isShowingAlert() {
    return {[this] { return alertMessage->has_value(); },
            [this](bool shown) {
                if (!shown) alertMessage = std::nullopt;
            }};
}

// Clears the same field as the binding's setter; whichever runs second finds it already empty and
// changes nothing.
std::vector<ui::AlertAction> OrdersView::alertActions() {
    return {ui::AlertAction{QStringLiteral("OK"), ui::ButtonRole::cancel, [this] { alertMessage = std::nullopt; }}};
}

// body() calls this on every build, also when there is no alert, so a missing message has to give
// an empty string.
QString OrdersView::alertMessageView() const { return alertMessage->value_or(QString()); }
