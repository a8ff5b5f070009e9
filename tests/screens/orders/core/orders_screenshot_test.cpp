// The Orders tab and the order screen drawn offscreen into PNG files at phone and desktop size.
#include "screens/screen_screenshot.h"
#include "support/store_arranger.h"

using testsupport::arrange;

namespace screentest {
namespace {

// Three kept orders of a lunch rush: one being made, one waiting for payment, one cancelled and refunded.
QList<OrderRecord> lunchOrders() {
    // The lines are built once and copied into the orders below, so beef and soup each appear in
    // more than one order.
    CartLine reuben = line(QStringLiteral("reuben"), 2, 1450);
    reuben.name = QStringLiteral("Reuben");
    reuben.selections = {QStringLiteral("Rye"), QStringLiteral("Russian dressing"), QStringLiteral("Swiss")};
    CartLine beef = line(QStringLiteral("italian-beef"), 1, 1195);
    beef.name = QStringLiteral("Italian Beef");
    beef.selections = {QStringLiteral("Hot giardiniera"), QStringLiteral("Dipped")};
    CartLine soup = line(QStringLiteral("soup"), 1, 650);
    soup.name = QStringLiteral("Chicken Noodle Soup");

    // order() supplies a complete record, and the assignments after it replace only what the
    // pictures should show. The display number is what the screens print, as in "ORDER #1042".
    OrderRecord preparing = order(orderA, OrderStatus::preparing, PaymentStatus::paid);
    preparing.displayNumber = QStringLiteral("1042");
    preparing.items = {reuben, beef, soup};
    preparing.totalCents = 5237;
    preparing.createdAt = Date{787000000};
    // A promised time and a pickup estimate give different pickup lines on the order screen, so
    // this order has the first and the other two have the second. The dates are constants, which
    // keeps the records the same from run to run.
    preparing.promisedAt = Date{787001500};

    OrderRecord waiting = order(orderB, OrderStatus::pendingPayment, PaymentStatus::pending);
    waiting.displayNumber = QStringLiteral("1043");
    waiting.items = {beef};
    waiting.totalCents = 1291;
    waiting.createdAt = Date{787000600};
    waiting.pickupEstimate = QStringLiteral("about 15 min");

    OrderRecord cancelled = order(orderC, OrderStatus::cancelled, PaymentStatus::refunded);
    cancelled.displayNumber = QStringLiteral("1039");
    cancelled.items = {soup, soup};
    // Both entries are copies of the same line and share its id. A fresh one makes them two
    // distinct lines of the order.
    cancelled.items[1].id = QUuid::createUuid();
    cancelled.totalCents = 1404;
    // Equal to the total, so this is a full refund and not a partial one.
    cancelled.refundedCents = 1404;
    cancelled.createdAt = Date{786990000};
    cancelled.pickupEstimate = QStringLiteral("12 min");
    return {preparing, waiting, cancelled};
}

// Every test takes its picture of the whole app shell, so what appears is decided by the store
// alone: the tests arrange its values first and shoot afterwards.
class OrdersScreenshot : public ::testing::TestWithParam<WindowSize> {
protected:
    void SetUp() override {
        // Index 2 is the Orders tab. Without it the shell would not be told to open there, and the
        // list tests request no order that could lead to it.
        arrange(h.st().selectedTab, 2);
        arrange(h.st().apiStatus, APIStatus{true, QStringLiteral("Open for pickup"), true, true, std::nullopt, 15});
    }
    ScreenHarness h;
};

TEST_P(OrdersScreenshot, TheListOfOrders) {
    arrange(h.st().orders, lunchOrders());
    const Shot shot = shootShell(h, QStringLiteral("orders-list"), GetParam());
    // Stops here when no picture was made, before the painted texts are examined.
    ASSERT_FALSE(shot.image.isNull());
    for (const char* text : {"READY ALERTS", "ORDER #1042", "PREPARING", "WAITING FOR PAYMENT", "PAYMENT PENDING"})
        EXPECT_TRUE(shot.texts.contains(QString::fromUtf8(text))) << text;
}

// No orders are arranged, so the list shows its empty block with the button to start one. The
// alerts section is expected with or without orders.
TEST_P(OrdersScreenshot, NoOrdersYet) {
    const Shot shot = shootShell(h, QStringLiteral("orders-empty"), GetParam());
    for (const char* text : {"READY ALERTS", "NO ORDERS YET", "START AN ORDER"})
        EXPECT_TRUE(shot.texts.contains(QString::fromUtf8(text))) << text;
}

TEST_P(OrdersScreenshot, AnOrderPaidAndBeingPrepared) {
    arrange(h.st().orders, lunchOrders());
    // Requesting an id makes the shell open that order's screen instead of stopping at the list.
    // The id has to belong to one of the orders arranged just before.
    arrange(h.st().requestedOrderID, orderA);
    const Shot shot = shootShell(h, QStringLiteral("order-preparing"), GetParam());
    for (const char* text : {"ORDER #1042 / CURRENT STATUS", "PREPARING", "NOW", "PAID", "REUBEN"})
        EXPECT_TRUE(shot.texts.contains(QString::fromUtf8(text))) << text;
}

TEST_P(OrdersScreenshot, AnOrderWaitingForPayment) {
    arrange(h.st().orders, lunchOrders());
    arrange(h.st().requestedOrderID, orderB);
    const Shot shot = shootShell(h, QStringLiteral("order-waiting-for-payment"), GetParam());
    for (const char* text : {"ORDER #1043 / CURRENT STATUS", "WAITING FOR PAYMENT", "PAYMENT PENDING"})
        EXPECT_TRUE(shot.texts.contains(QString::fromUtf8(text))) << text;
    // Reordering is offered once a payment has been captured, and this one is still pending.
    EXPECT_FALSE(shot.texts.contains("REORDER ITEMS"));
}

TEST_P(OrdersScreenshot, ACancelledOrder) {
    arrange(h.st().orders, lunchOrders());
    arrange(h.st().requestedOrderID, orderC);
    const Shot shot = shootShell(h, QStringLiteral("order-cancelled"), GetParam());
    // A cancelled order has no timeline of steps to follow, so its section is headed "STATUS" and
    // no "NOW" mark is looked for.
    for (const char* text : {"ORDER #1039 / CURRENT STATUS", "CANCELLED", "STATUS"})
        EXPECT_TRUE(shot.texts.contains(QString::fromUtf8(text))) << text;
}

// Runs each test above once per size, with the size's name at the end of the test's name.
INSTANTIATE_TEST_SUITE_P(Sizes, OrdersScreenshot, ::testing::ValuesIn(screenshotSizes),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace screentest
