// The Orders tab through the test driver: the list as stored, its rows, the ready-alerts switch and the order
// screen the store requests.
#include <gtest/gtest-spi.h>

#include "platform/runtime/completion.h"
#include "platform/text/casing.h"
#include "platform/text/date_format.h"
#include "screens/screen_harness.h"
#include "screens/orders/order_presentation.h"
#include "screens/orders/orders_view.h"
#include "support/store_arranger.h"
#include "ui/presentation.h"

using testsupport::arrange;

namespace screentest {
namespace {

using namespace std::chrono_literals;

OrderRecord orderWithLines(const QString& id, QList<std::int64_t> quantities) {
    OrderRecord o = order(id);
    o.items.clear();
    for (std::int64_t q : quantities) o.items.append(line(QStringLiteral("club"), q));
    return o;
}

class OrdersTab : public ::testing::Test {
protected:
    ui::TestHost& showTab() {
        return h.show([] { return ui::Screen<OrdersView>(); });
    }
    const ui::Element* row(const QString& id) { return h.h().find(ui::byKey(id)).element(); }

    ScreenHarness h;
};

TEST_F(OrdersTab, WithoutOrdersTheEmptyStateSitsUnderThePinnedPanelAndLeadsToTheMenu) {
    arrange(h.st().selectedTab, 2);
    ui::TestHost& host = showTab();
    EXPECT_TRUE(host.exists(ui::byText("NO ORDERS YET")));
    EXPECT_TRUE(host.exists(ui::byText("Your pickup orders and current status will appear here.")));
    const ui::Rect panel = host.find(ui::byText("READY ALERTS")).frame();
    EXPECT_LT(panel.maxY(), host.find(ui::byText("NO ORDERS YET")).frame().y);
    EXPECT_TRUE(host.exists(ui::byRole(ui::Role::header, "Orders")));
    host.tap(ui::byText("START AN ORDER"));
    EXPECT_EQ(h.st().selectedTab.get(), 0);
    EXPECT_EQ(h.service.count(), 0);  // the tab never fetches orders itself
}

TEST_F(OrdersTab, RowsFollowTheStoredOrderAndReadAsTheRecordSays) {
    OrderRecord newest = orderWithLines(orderA, {2, 1, 3});
    newest.displayNumber = QStringLiteral("101");
    newest.createdAt = Date{787000000};
    newest.pickupEstimate = QStringLiteral("about 15 min");
    OrderRecord middle = orderWithLines(orderB, {1});
    middle.displayNumber = QStringLiteral("099");
    middle.promisedAt = Date{787003600};
    middle.pickupEstimate = QStringLiteral("never shown");
    OrderRecord oldest = order(orderC, OrderStatus::pendingPayment, PaymentStatus::pending);
    oldest.displayNumber = QStringLiteral("100");  // stored after 099: the list keeps the store's order
    oldest.pickupEstimate = QString();
    arrange(h.st().orders, QList<OrderRecord>{newest, middle, oldest});
    ui::TestHost& host = showTab();

    EXPECT_LT(row(orderA)->frame.y, row(orderB)->frame.y);
    EXPECT_LT(row(orderB)->frame.y, row(orderC)->frame.y);

    const auto in = [&](const QString& id, const QString& text) { return host.exists(ui::within(ui::byKey(id), ui::byText(text))); };
    EXPECT_TRUE(in(orderA, "ORDER #101"));
    EXPECT_TRUE(in(orderA, "$13.00"));
    EXPECT_TRUE(in(orderA, "RECEIVED"));
    EXPECT_TRUE(in(orderA, "PAID"));
    EXPECT_TRUE(in(orderA, "6 ITEMS / " + text::uppercased(text::abbreviatedDateTime(Date{787000000}))));
    EXPECT_TRUE(in(orderA, "PICKUP ESTIMATE / ABOUT 15 MIN"));
    EXPECT_TRUE(in(orderA, "Your order is confirmed."));
    EXPECT_TRUE(in(orderB, "1 ITEMS / " + text::uppercased(text::abbreviatedDateTime(middle.createdAt))));
    // A promised time wins over the estimate, and shows the time only.
    EXPECT_TRUE(in(orderB, "PICKUP / " + text::uppercased(text::shortTime(Date{787003600}))));
    EXPECT_TRUE(in(orderC, "PICKUP ESTIMATE / "));
    EXPECT_TRUE(in(orderC, "WAITING FOR PAYMENT"));
    EXPECT_TRUE(in(orderC, "PAYMENT PENDING"));
    EXPECT_EQ(host.find(ui::within(ui::byKey(orderC), ui::byText("PAYMENT PENDING"))).color(), muted());
    EXPECT_EQ(host.find(ui::within(ui::byKey(orderA), ui::byText("Your order is confirmed."))).lineLimit(), 2);

    // A changed record redraws its row in place.
    arrange(h.st().orders, [](QList<OrderRecord>& orders) { orders[0].status = OrderStatus::preparing; });
    host.settle();
    EXPECT_TRUE(in(orderA, "PREPARING"));
    EXPECT_TRUE(in(orderA, "The sandwiches are being made."));
}

// Every status and payment that decides a tile: its symbol, the tile's colour and the status title's colour.
TEST_F(OrdersTab, StatusSymbolAndColourTable) {
    struct Case {
        OrderStatus status;
        PaymentStatus payment;
        const char* symbol;
        ui::Color colour;
    };
    const Case cases[] = {
        {OrderStatus::pendingPayment, PaymentStatus::pending, "creditcard", accent()},
        {OrderStatus::pendingPayment, PaymentStatus::paid, "creditcard", accent()},
        {OrderStatus::paymentFailed, PaymentStatus::failed, "exclamationmark.triangle.fill", accent()},
        {OrderStatus::paymentFailed, PaymentStatus::paid, "exclamationmark.triangle.fill", accent()},
        {OrderStatus::expired, PaymentStatus::pending, "exclamationmark.triangle.fill", accent()},
        {OrderStatus::expired, PaymentStatus::paid, "exclamationmark.triangle.fill", muted()},
        {OrderStatus::received, PaymentStatus::paid, "checkmark", accent()},
        {OrderStatus::preparing, PaymentStatus::paid, "flame.fill", accent()},
        {OrderStatus::preparing, PaymentStatus::disputed, "exclamationmark.triangle.fill", accent()},
        {OrderStatus::ready, PaymentStatus::paid, "takeoutbag.and.cup.and.straw.fill", green()},
        {OrderStatus::ready, PaymentStatus::partiallyRefunded, "takeoutbag.and.cup.and.straw.fill", accent()},
        {OrderStatus::completed, PaymentStatus::paid, "checkmark.seal.fill", green()},
        {OrderStatus::completed, PaymentStatus::refunded, "checkmark.seal.fill", accent()},
        {OrderStatus::completed, PaymentStatus::disputed, "exclamationmark.triangle.fill", accent()},
        {OrderStatus::cancelled, PaymentStatus::paid, "xmark", muted()},
        {OrderStatus::cancelled, PaymentStatus::refunded, "xmark", accent()},
        {OrderStatus::cancelled, PaymentStatus::failed, "exclamationmark.triangle.fill", accent()},
    };
    QList<OrderRecord> orders;
    for (std::size_t i = 0; i < std::size(cases); ++i)
        orders.append(order(orderID(int(i)), cases[i].status, cases[i].payment));
    arrange(h.st().orders, orders);
    // Tall enough for every row at once.
    ui::TestHost& host = h.show([] { return ui::Screen<OrdersView>(); }, {390, 5000});

    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const OrderRecord& o = orders[qsizetype(i)];
        SCOPED_TRACE(rawValue(c.status).toStdString() + " / " + rawValue(c.payment).toStdString());
        EXPECT_EQ(statusColor(o), c.colour);
        const ui::Element* r = row(o.id);
        ASSERT_TRUE(r);
        EXPECT_EQ(symbolsBelow(r), (QStringList{QString::fromUtf8(c.symbol), "arrow.right"}));
        const ui::Element* tile = firstSymbol(r);
        EXPECT_EQ(tileColor(host, tile->frame, 48), c.colour);
        EXPECT_EQ(host.find(ui::within(ui::byKey(o.id), ui::byText(text::uppercased(title(c.status))))).color(), c.colour);
        const ui::Color badge = o.paymentNeedsAttention() ? accent() : muted();
        EXPECT_EQ(host.find(ui::within(ui::byKey(o.id), ui::byText(o.paymentBadgeText()))).color(), badge);
    }
}

TEST_F(OrdersTab, ARowOpensItsOrderScreen) {
    h.keep({order(orderA), order(orderB)});
    h.answer(orderA, "new", "paid");
    ui::TestHost& host = showTab();
    host.tap(ui::byKey(orderB));
    EXPECT_TRUE(host.exists(ui::byText("ORDER #11111111111111111111 / CURRENT STATUS")));
    EXPECT_TRUE(host.exists(ui::byRole(ui::Role::header, "Order status")));
    host.back();
    EXPECT_TRUE(host.exists(ui::byKey(orderA)));
    EXPECT_EQ(h.st().requestedOrderID.get(), std::nullopt);
}

TEST_F(OrdersTab, RefusedPermissionEndsOffWithTheStoresSentenceUntilOK) {
    h.notifier.authorization = notify::MemoryNotifier::Authorization::denied;
    ui::TestHost& host = showTab();
    const ui::Query toggle = ui::byLabel("Ready-for-pickup notifications");
    EXPECT_EQ(host.find(toggle).hint(), "Alerts you only after the kitchen confirms that an order is ready for pickup.");
    EXPECT_FALSE(host.find(toggle).isOn());
    EXPECT_TRUE(drawsSymbol(host, "bell"));
    EXPECT_EQ(host.findAll(ui::byText("Ready-for-pickup notifications")).size(), 0u);  // the label is hidden
    host.toggle(toggle);
    EXPECT_TRUE(host.exists(ui::byRole(ui::Role::alert, "Ready alerts")));
    EXPECT_TRUE(host.exists(ui::byText(
        "Notifications are off in this desktop's settings. Order status still remains available in the app.")));
    EXPECT_FALSE(h.st().readyAlertsEnabled.get());
    host.tap(ui::byText("OK"));
    EXPECT_EQ(host.presentationCount(), 0);
    EXPECT_FALSE(host.find(toggle).isOn());
    EXPECT_TRUE(host.find(toggle).isEnabled());

    // Granted: on, with the filled bell and no alert.
    h.notifier.authorization = notify::MemoryNotifier::Authorization::granted;
    host.toggle(toggle);
    EXPECT_TRUE(host.find(toggle).isOn());
    EXPECT_EQ(host.presentationCount(), 0);
    EXPECT_TRUE(drawsSymbol(host, "bell.fill"));
    EXPECT_FALSE(drawsSymbol(host, "bell"));
    EXPECT_EQ(host.findAll(ui::byRole(ui::Role::alert)).size(), 0u);
}

TEST_F(OrdersTab, TheSwitchIgnoresChangesWhileOneRuns) {
    // Switching off withdraws the open order's push preference: held, so the change stays in flight.
    h.keep({order(orderA, OrderStatus::preparing)});
    arrange(h.st().readyAlertsEnabled, true);
    h.service.on(QStringLiteral("PUT orders/") + orderA + QStringLiteral("/notifications"), ok(notificationJSON(false)));
    h.transport.setHolding(true);
    ui::TestHost& host = showTab();
    const ui::Query toggle = ui::byLabel("Ready-for-pickup notifications");
    host.toggle(toggle);
    EXPECT_FALSE(h.st().readyAlertsEnabled.get());
    EXPECT_EQ(h.transport.heldCount(), 1);
    EXPECT_FALSE(host.find(toggle).isEnabled());

    // A second change cannot be made, and one that still reaches the switch's setter is dropped.
    EXPECT_NONFATAL_FAILURE(host.toggle(toggle), "is disabled");
    const ui::Element* control = below(host.find(toggle).element(), ui::NodeKind::toggle);
    ASSERT_TRUE(control);
    control->as<ui::ToggleNode>().isOn.set(true);
    host.settle();
    EXPECT_EQ(h.notifier.authorizationRequests, 0);
    EXPECT_FALSE(h.st().readyAlertsEnabled.get());

    h.transport.releaseAll();
    host.settle();
    EXPECT_TRUE(host.find(toggle).isEnabled());
    EXPECT_FALSE(host.find(toggle).isOn());
    EXPECT_EQ(host.presentationCount(), 0);  // switching off has nothing to say
    EXPECT_EQ(h.service.count(QStringLiteral("PUT orders/") + orderA + QStringLiteral("/notifications")), 1);
}

// Asking for permission waits for the customer's answer, which comes when the test says.
class AnswerLaterNotifier final : public notify::Notifier {
public:
    rt::Task<bool> requestAuthorization() override {
        ++asked;
        co_return co_await answer;
    }
    rt::Task<bool> post(notify::NotificationRequest) override { co_return true; }
    rt::Completion<bool> answer;
    int asked = 0;
};

TEST(OrdersTabLifetime, AChangeThatOutlivesTheScreenWritesNothingIntoIt) {
    AnswerLaterNotifier notifier;
    ScreenHarness h(&notifier);
    auto shown = std::make_shared<bool>(true);
    ui::TestHost& host = h.show([shown] { return *shown ? ui::Screen<OrdersView>() : ui::Text("Elsewhere"); });
    host.toggle(ui::byLabel("Ready-for-pickup notifications"));
    ASSERT_EQ(notifier.asked, 1);

    // The screen goes while the customer is still being asked.
    *shown = false;
    host.tree().setNeedsRebuild();
    host.settle();
    ASSERT_TRUE(host.exists(ui::byText("Elsewhere")));
    notifier.answer.resolve(false);
    host.settle();
    EXPECT_FALSE(h.st().readyAlertsEnabled.get());  // the store's side of the change ran to its end

    // A new screen starts afresh: no alert from the old change, and the switch is free.
    *shown = true;
    host.tree().setNeedsRebuild();
    host.settle();
    EXPECT_EQ(host.presentationCount(), 0);
    EXPECT_TRUE(host.find(ui::byLabel("Ready-for-pickup notifications")).isEnabled());
}

TEST_F(OrdersTab, AtAccessibilitySizesThePanelStacksWithALabelledSwitch) {
    ui::TestHost& host = showTab();
    host.environment().dynamicTypeSize = ui::DynamicTypeSize::accessibility2;
    host.tree().setNeedsRebuild();
    host.settle();
    const ui::Rect label = host.find(ui::byText("Ready-for-pickup notifications")).frame();
    EXPECT_GT(label.y, host.find(ui::byText("READY ALERTS")).frame().maxY());
}

// An order requested by a link while a row's order screen is open goes on top of it, once; going back from it
// clears the request and shows the screen beneath.
TEST_F(OrdersTab, ARequestedOrderStacksOnTopOfAnOpenOrderScreenOnce) {
    h.keep({order(orderA), order(orderB)});
    h.answer(orderA, "new", "paid");
    h.answer(orderB, "preparing", "paid");
    arrange(h.st().selectedTab, 2);
    ui::TestHost& host = showTab();
    host.tap(ui::byKey(orderA));
    ASSERT_EQ(h.stackDepth(), 2);

    const auto openLink = [&](const QString& id) {
        EXPECT_TRUE(h.run(h.st().handleIncomingURL(QStringLiteral("quenderhofs-order://orders/") + id)));
        host.settle();
    };
    openLink(orderB);
    EXPECT_EQ(h.st().requestedOrderID.get(), orderB);
    EXPECT_EQ(h.stackDepth(), 3);
    EXPECT_TRUE(host.exists(ui::byText("ORDER #11111111111111111111 / CURRENT STATUS")));
    EXPECT_FALSE(host.exists(ui::byText("ORDER #0123456789ABCDEF0123 / CURRENT STATUS")));  // beneath

    // The same request again replaces the requested screen rather than stacking a second one.
    openLink(orderB);
    EXPECT_EQ(h.stackDepth(), 3);
    EXPECT_EQ(host.findAll(ui::byText("ORDER #11111111111111111111 / CURRENT STATUS")).size(), 1u);

    host.back();
    EXPECT_EQ(h.st().requestedOrderID.get(), std::nullopt);
    EXPECT_EQ(h.stackDepth(), 2);
    EXPECT_TRUE(host.exists(ui::byText("ORDER #0123456789ABCDEF0123 / CURRENT STATUS")));
    host.back();
    EXPECT_EQ(h.stackDepth(), 1);
    EXPECT_TRUE(host.exists(ui::byKey(orderB)));

    // A request for an order the device does not keep opens nothing.
    openLink(orderC);
    EXPECT_EQ(h.stackDepth(), 1);
    EXPECT_EQ(h.st().requestedOrderID.get(), std::nullopt);
}

// An order screen out of sight refreshes nothing: on a tab the customer left, or beneath a requested order's
// screen. Seen again, it starts a new loop with a refresh at once.
TEST_F(OrdersTab, AnOrderScreenOutOfSightStopsRefreshingUntilSeenAgain) {
    h.keep({order(orderA), order(orderB)});
    h.answer(orderA, "new", "paid");
    h.answer(orderB, "preparing", "paid");
    arrange(h.st().selectedTab, 2);
    auto s = h.shared;
    auto l = h.loader;
    h.host = std::make_unique<ui::TestHost>(
        h.executor,
        [s, l] {
            return ui::TabView(ui::bind(s->selectedTab, [s](int tab) { s->selectTab(tab); }),
                               {ui::Tab{0, "Menu", "list.bullet", ui::NavigationStack(ui::Text("Menu home"))},
                                ui::Tab{2, "Orders", "clock.arrow.circlepath",
                                        ui::NavigationStack(ui::Screen<OrdersView>())}})
                .environmentObject(s)
                .environmentObject(l);
        },
        ui::Size{390, 844});
    ui::TestHost& host = *h.host;
    host.settle();
    host.tap(ui::byKey(orderA));
    host.advance(5s);
    EXPECT_EQ(h.lookups(orderA), 2);

    // Another tab: no refresh however long the customer stays there.
    arrange(h.st().selectedTab, 0);
    host.settle();
    host.advance(60s);
    EXPECT_EQ(h.lookups(orderA), 2);
    arrange(h.st().selectedTab, 2);
    host.settle();
    EXPECT_EQ(h.lookups(orderA), 3);

    // Beneath a requested order's screen only the screen on top refreshes.
    EXPECT_TRUE(h.run(h.st().handleIncomingURL(QStringLiteral("quenderhofs-order://orders/") + orderB)));
    host.settle();
    const int bSeen = h.lookups(orderB);
    host.advance(20s);
    EXPECT_EQ(h.lookups(orderA), 3);
    EXPECT_EQ(h.lookups(orderB), bSeen + 4);
    host.back();
    EXPECT_EQ(h.lookups(orderA), 4);
    host.advance(60s);
    EXPECT_EQ(h.lookups(orderB), bSeen + 4);
}

}  // namespace
}  // namespace screentest
