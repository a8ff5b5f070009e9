/*
 * Draws one stored order as a scroll of sections and keeps its record fresh while the screen is
 * up. body() builds the tree and attaches the refresh loop; detailContent() takes one copy of the
 * record and passes it down by reference, so the sections built in one pass agree with each other.
 * The loop hands nothing to the screen directly: it asks the store to refresh, and the screen
 * reads the store's list whenever it is built. Containers and their contents are split between
 * methods, the inner ones returning a group that the outer ones lay out, pad and rule.
 */
#include "screens/orders/order_detail_view.h"

#include "design/panels/ruled_section_header.h"
#include "design/theme/style_terms.h"
#include "design/theme/theme_fonts.h"
#include "design/theme/theme_readers.h"
#include "platform/runtime/cancelled.h"
#include "platform/runtime/cancellation.h"
#include "platform/runtime/sleep.h"
#include "platform/text/casing.h"
#include "platform/text/currency.h"
#include "platform/text/date_format.h"
#include "screens/orders/order_presentation.h"
#include "store/app_store.h"
#include "ui/controls.h"
#include "ui/scroll.h"
#include "ui/views.h"

namespace {

// Searches from the front and returns the first match, or nullptr when the id is not in the list.
// The pointer refers to the store's own element, so it must not be kept across a co_await or a
// change to the orders.
const OrderRecord* storedOrder(const AppStore& store, const QString& id) {
    for (const OrderRecord& order : store.orders.get())
        if (order.id == id) return &order;
    return nullptr;
}

// Shared by the timeline steps and the item rows, so both lists keep the same faint divider.
ui::View lightRule(ui::View content) {
    return ruledAlong(std::move(content), ui::Edge::bottom, borderColor().opacity(0.58), thinStrokeWidth());
}

// Digits of equal width keep a quantity of 1 as wide as a quantity of 8, so the names beside them
// line up.
ui::Font quantityFont() { return ui::Font::subheadline().monospacedDigit().bold(); }

}  // namespace

AppStore& OrderDetailView::store() const { return environmentObject<AppStore>(); }

// Hands out a copy, so a caller may go on using the record after the store's list has changed.
std::optional<OrderRecord> OrderDetailView::order() const {
    const OrderRecord* found = storedOrder(store(), orderID);
    return found ? std::optional<OrderRecord>(*found) : std::nullopt;
}

// These are the statuses with no place on the timeline. Keep the list in step with timelineSteps:
// a status found in neither would reach the timeline with index 0 and light up the first step.
bool OrderDetailView::showsStatusCard(OrderStatus status) {
    return status == OrderStatus::pendingPayment || status == OrderStatus::paymentFailed ||
           status == OrderStatus::expired || status == OrderStatus::cancelled;
}

ui::View OrderDetailView::body() {
    // Bound to a local so that the task can capture the store and a copy of the id instead of
    // this.
    AppStore& s = store();
    return ui::ZStack({detailContent()})
        .navigationTitle(QStringLiteral("Order status"))
        .navigationBarTitleInline()
        .toolbarBackground(backgroundColor())
        .task([&s, id = orderID] { return pollStatus(s, id); });
}

// The id comes by value because the coroutine outlives the call that starts it and needs its own
// copy. The store is only referred to, so it must outlive the loop.
rt::Task<void> OrderDetailView::pollStatus(AppStore& store, QString orderID) {
    for (;;) {
        // Tested before the request, so a loop that has been cancelled does not start another
        // refresh.
        if (rt::isCancelled()) co_return;
        co_await store.refreshOrder(orderID);
        // Looked up again on each pass, since the refresh may have changed the list. The pointer
        // is used on the next line only, before the loop suspends again.
        const OrderRecord* order = storedOrder(store, orderID);
        if (!order || order->isClosed()) co_return;
        // Without a lookup token nothing can bring news of this order; asking again every 5 seconds would only
        // rewrite the store's message about it.
        if (!co_await store.canRefreshOrder(orderID)) co_return;
        try {
            // The pause starts after the refresh has finished, so this loop never has two
            // refreshes out at once. If the calls above take 2 seconds, refreshes start about 7
            // seconds apart.
            co_await rt::sleep(refreshInterval);
        } catch (const rt::Cancelled&) {
            // The screen went away during the pause: the next pass ends the loop.
        }
    }
}

// With no record for the id, only the background is drawn; the screen does not close itself.
ui::View OrderDetailView::detailContent() {
    // This local must stay alive until the tree is built, because the section methods below take
    // it by reference.
    const std::optional<OrderRecord> shown = order();
    return ui::ZStack({ui::ColorView(backgroundColor()).ignoresSafeArea(),
                       shown ? ui::ScrollView(detailStack(*shown), ui::Axis::vertical, true) : ui::View()});
}

// Spacing is 0 because the sections bring their own padding; this lets the filled panels and rules
// meet without gaps.
ui::View OrderDetailView::detailStack(const OrderRecord& order) {
    return ui::VStack(ui::HAlign::leading, 0, {detailSections(order)}).padding(ui::Edges::bottom, 18);
}

ui::View OrderDetailView::detailSections(const OrderRecord& order) {
    // There are five places in a fixed order. An order whose payment is not captured gets an empty
    // view in the last one, so the others do not shift.
    return ui::Group({
        statusHeader(order),
        ui::VStack(ui::HAlign::leading, 6, {paymentSection(order)}).padding(16),
        statusSection(order),
        ui::VStack(ui::HAlign::leading, 0, {itemsSection(order)})
            .padding(ui::EdgeInsets{0, 16, 8, 16})
            .background(panelFill()),
        isCaptured(order.paymentStatus) ? reorderButton(order) : ui::View(),
    });
}

ui::View OrderDetailView::statusHeader(const OrderRecord& order) const {
    // The padding comes before the background, so the panel fill also covers the 16 around the
    // text and tile.
    return ruledAlong(ui::HStack(ui::VAlign::bottom, std::nullopt, {statusHeaderRow(order)}).padding(16).background(panelFill()),
                      ui::Edge::bottom, borderColor(), thickRuleWidth());
}

ui::View OrderDetailView::statusHeaderRow(const OrderRecord& order) const {
    ui::View tile = ui::SystemImage(order.statusSymbol())
                        .font(ui::Font::title3().bold())
                        .foreground(onAccentColor())
                        .frame(58, 58)
                        .background(statusColor(order));
    return ui::Group({ui::VStack(ui::HAlign::leading, 3, {statusHeaderText(order)}), ui::Spacer(), tile});
}

// A promised time wins over the estimate. The estimate is free text from the record, so the whole
// line is uppercased at the end: "15 min" would show as "PICKUP ESTIMATE / 15 MIN".
ui::View OrderDetailView::statusHeaderText(const OrderRecord& order) const {
    // The order screen names the day as well as the time; the list shows the time only.
    const QString pickup =
        order.promisedAt ? QStringLiteral("PICKUP / ") + text::abbreviatedDateTime(*order.promisedAt)
                         : QStringLiteral("PICKUP ESTIMATE / ") + order.pickupEstimate;
    return ui::Group({
        ui::Text(QStringLiteral("ORDER #") + order.displayNumber + QStringLiteral(" / CURRENT STATUS"))
            .font(codeFont())
            .foreground(accentColor()),
        ui::Text(text::uppercased(title(order.status))).font(displayFont(34)).fixedSize(false, true).accessibilityHeader(),
        ui::Text(message(order.status)).font(runningTextFont()).foreground(mutedForegroundColor()).fixedSize(false, true),
        ui::Text(text::uppercased(pickup)).font(codeFont()).foreground(accentColor()).fixedSize(false, true),
    });
}

ui::View OrderDetailView::paymentSection(const OrderRecord& order) const {
    // One colour serves both the badge and the explanation, so a payment that needs attention
    // stands out in both lines.
    const ui::Color colour = order.paymentNeedsAttention() ? accentColor() : mutedForegroundColor();
    const std::optional<QString> explanation = order.paymentExplanation();
    return ui::Group({
        RuledSectionHeader(QString(), QStringLiteral("Payment")),
        ui::Text(order.paymentBadgeText()).font(labelFont(13)).foreground(colour),
        explanation ? ui::Text(*explanation).font(runningTextFont()).foreground(colour).fixedSize(false, true)
                    : ui::View(),
    });
}

// Chooses between the card and the timeline. The card must be tested first, because the index
// search below has no answer for a status outside timelineSteps.
ui::View OrderDetailView::statusSection(const OrderRecord& order) const {
    if (showsStatusCard(order.status))
        return ui::VStack(ui::HAlign::leading, 8, {statusCard(order)}).padding(16);
    int currentIndex = 0;
    // Turns the status into its position: ready matches timelineSteps[2], so currentIndex becomes
    // 2.
    for (std::size_t i = 0; i < timelineSteps.size(); ++i)
        if (timelineSteps[i] == order.status) currentIndex = int(i);
    return ui::VStack(ui::HAlign::leading, 0, {statusTimeline(currentIndex, order)})
        .padding(ui::EdgeInsets{0, 16, 8, 16});
}

ui::View OrderDetailView::statusCard(const OrderRecord& order) const {
    // Of the four statuses that lead here, only cancelled is headed "Status"; pending, failed and
    // expired orders are headed "Payment".
    const QString heading = order.status == OrderStatus::cancelled ? QStringLiteral("Status") : QStringLiteral("Payment");
    return ui::Group({
        RuledSectionHeader(QString(), heading),
        ui::Text(text::uppercased(title(order.status))).font(labelFont(13)),
        ui::Text(message(order.status)).font(runningTextFont()).foreground(mutedForegroundColor()).fixedSize(false, true),
    });
}

// Each step is identified by its status value rather than its position, so a step keeps its
// identity when the order moves on. The section header goes in first, ahead of the steps.
ui::View OrderDetailView::statusTimeline(int currentIndex, const OrderRecord& order) const {
    std::vector<ui::View> steps{RuledSectionHeader(QString(), QStringLiteral("Status"))};
    for (std::size_t i = 0; i < timelineSteps.size(); ++i)
        steps.push_back(timelineStep(int(i), timelineSteps[i], currentIndex, order).id(rawValue(timelineSteps[i])));
    return ui::Group(std::move(steps));
}

ui::View OrderDetailView::timelineStep(int index, OrderStatus status, int currentIndex, const OrderRecord& order) const {
    return lightRule(ui::HStack(ui::VAlign::top, 12, {timelineStepContent(index, status, currentIndex, order)})
                         .padding(ui::Edges::vertical, 10));
}

ui::View OrderDetailView::timelineStepContent(int index, OrderStatus status, int currentIndex,
                                              const OrderRecord& order) const {
    // Earlier steps count as reached along with the current one. With currentIndex 2, steps 0 to 2
    // get the green checkmark, step 3 keeps the muted square, and only step 2 is marked NOW.
    const bool reached = index <= currentIndex;
    ui::View tile = outlined(ui::SystemImage(reached ? QStringLiteral("checkmark") : QStringLiteral("square"))
                                 .font(ui::Font::system(bodyTextStyle()).bold())
                                 .foreground(reached ? onAccentColor() : mutedForegroundColor())
                                 .frame(36, 36)
                                 .background(reached ? deliGreen() : panelFill()),
                             reached ? deliGreen() : borderColor().opacity(0.58), thinStrokeWidth());
    return ui::Group({
        tile,
        ui::VStack(ui::HAlign::leading, 3, {timelineStepText(index, status, currentIndex, order)})
            .padding(ui::Edges::top, 2),
        ui::Spacer(),
        index == currentIndex ? ui::Text(QStringLiteral("NOW")).font(labelFont(9)).foreground(accentColor()) : ui::View(),
    });
}

// The message appears under the step that equals the order's own status. Since timelineSteps holds
// each status once, that is the same step that carries NOW.
ui::View OrderDetailView::timelineStepText(int index, OrderStatus status, int currentIndex,
                                           const OrderRecord& order) const {
    const bool reached = index <= currentIndex;
    return ui::Group({
        ui::Text(text::uppercased(title(status)))
            .font(labelFont(13))
            .foreground(reached ? foregroundColor() : mutedForegroundColor()),
        status == order.status
            ? ui::Text(message(order.status)).font(runningTextFont()).foreground(mutedForegroundColor()).fixedSize(false, true)
            : ui::View(),
    });
}

ui::View OrderDetailView::itemsSection(const OrderRecord& order) const {
    // The total is the record's own figure, not a sum of the rows. Rows are keyed by line id, so
    // two lines with the same name and choices remain separate rows.
    return ui::Group({
        RuledSectionHeader(QString(), QStringLiteral("Items"), text::formatUSD(order.totalCents)),
        ui::ForEach(order.items, [](const CartLine& line) { return line.id.toString(); },
                    [this](const CartLine& line) { return itemRow(line); }),
    });
}

ui::View OrderDetailView::itemRow(const CartLine& line) const {
    return lightRule(ui::HStack(ui::VAlign::top, 10, {itemRowContent(line)}).padding(ui::Edges::vertical, 10));
}

ui::View OrderDetailView::itemRowContent(const CartLine& line) const {
    // A quantity of 2 reads "2 ×". The trailing spacer pushes the number and the text to the
    // leading side.
    return ui::Group({
        ui::Text(QString::number(line.quantity) + QStringLiteral(" \u00D7")).font(quantityFont()),
        ui::VStack(ui::HAlign::leading, 2, {itemText(line)}),
        ui::Spacer(),
    });
}

// Choices are joined into one line, such as "Rye / Mustard"; a line without choices shows the name
// alone.
ui::View OrderDetailView::itemText(const CartLine& line) const {
    return ui::Group({
        ui::Text(text::uppercased(line.name)).font(labelFont(13)).fixedSize(false, true),
        line.selections.isEmpty() ? ui::View()
                                  : ui::Text(line.selections.join(QStringLiteral(" / ")))
                                        .font(runningTextFont())
                                        .foreground(mutedForegroundColor())
                                        .fixedSize(false, true),
    });
}

ui::View OrderDetailView::reorderButton(const OrderRecord& order) {
    ui::View label = outlined(ui::Text(QStringLiteral("REORDER ITEMS"))
                                  .font(labelFont(14))
                                  .foreground(accentColor())
                                  .frame(ui::FrameLimits{.maxWidth = ui::infinity, .minHeight = 54})
                                  .padding(ui::Edges::vertical, 8)
                                  .background(panelFill()),
                              accentColor(), themeBorderWidth());
    // The handler captures the order by value: the reference points to a local of detailContent(),
    // which is gone by the time the button is pressed.
    return ui::Button(label.contentShape(), [this, order] { reorderAction(order); })
        .buttonStyle(ui::plainButtonStyle())
        .padding(16);
}

// Passes on the record the button was built with; it is not looked up again here.
void OrderDetailView::reorderAction(const OrderRecord& order) { store().reorder(order); }
