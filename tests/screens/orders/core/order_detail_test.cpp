// The order screen through the test driver: its sections for each kind of order, the refresh loop on virtual
// time, and REORDER ITEMS.
#include "platform/text/casing.h"
#include "platform/text/currency.h"
#include "platform/text/date_format.h"
#include "screens/orders/order_detail_view.h"
#include "screens/screen_harness.h"
#include "support/store_arranger.h"

using testsupport::arrange;

namespace screentest {
namespace {

using namespace std::chrono_literals;

const QString headerA = QStringLiteral("ORDER #0123456789ABCDEF0123 / CURRENT STATUS");

class OrderScreen : public ::testing::Test {
protected:
    ui::TestHost& showOrder(const QString& id = orderA, ui::Size window = {390, 1600}) {
        return h.show([id] { return ui::Screen<OrderDetailView>(id); }, window);
    }
    // The screen pushed from a list, so that going back takes it away.
    ui::TestHost& showPushable(const QString& id = orderA) {
        return h.show([shown = shown, id] {
            return ui::Text("Orders list").navigationDestination(ui::Binding<bool>::box(shown),
                                                                 [id] { return ui::Screen<OrderDetailView>(id); });
        });
    }
    // The timeline's rows as a person reads them: reached or not, and the texts.
    struct Step {
        bool reached = false;
        bool now = false;
        QStringList texts;
    };
    Step step(OrderStatus status) {
        Step s;
        const ui::Element* e = h.h().find(ui::byKey(rawValue(status))).element();
        const ui::Element* mark = firstSymbol(e);
        s.reached = mark && mark->as<ui::SymbolNode>().name == "checkmark";
        s.texts = textsBelow(e);
        s.now = s.texts.contains("NOW");
        return s;
    }

    ScreenHarness h;
    std::shared_ptr<bool> shown = std::make_shared<bool>(true);
};

TEST_F(OrderScreen, AnOrderWaitingForPaymentShowsTheCardAndNoReorder) {
    h.keep({order(orderA, OrderStatus::pendingPayment, PaymentStatus::pending)});
    h.answer(orderA, "pending_payment", "pending");
    ui::TestHost& host = showOrder();
    EXPECT_TRUE(host.exists(ui::byRole(ui::Role::header, "Order status")));
    EXPECT_TRUE(host.exists(ui::byText(headerA)));
    // The header and the card both name the status; the payment section and the card are both headed "Payment".
    EXPECT_EQ(host.findAll(ui::byText("WAITING FOR PAYMENT")).size(), 2u);
    EXPECT_EQ(host.findAll(ui::byText("Finish secure payment before the order is sent to the kitchen.")).size(), 2u);
    EXPECT_EQ(host.findAll(ui::byText("PAYMENT")).size(), 2u);
    EXPECT_EQ(host.find(ui::byText("PAYMENT PENDING")).color(), muted());
    EXPECT_FALSE(host.exists(ui::byText("NOW")));
    EXPECT_FALSE(host.exists(ui::byText("REORDER ITEMS")));
    EXPECT_TRUE(drawsSymbol(host, "creditcard"));
}

TEST_F(OrderScreen, ACancelledOrderIsHeadedStatus) {
    h.keep({order(orderA, OrderStatus::cancelled, PaymentStatus::refunded)});
    h.answer(orderA, "cancelled", "refunded");
    ui::TestHost& host = showOrder();
    EXPECT_TRUE(host.exists(ui::byText("STATUS")));
    EXPECT_EQ(host.findAll(ui::byText("CANCELLED")).size(), 2u);
    EXPECT_EQ(host.find(ui::byText("The recorded refund covers this order's full payment.")).color(), muted());
    EXPECT_TRUE(host.exists(ui::byText("REORDER ITEMS")));  // a refund is a captured payment
}

TEST_F(OrderScreen, TheTimelineMarksReachedStepsAndTheCurrentOne) {
    struct Case {
        OrderStatus status;
        const char* wire;
        int current;
    };
    for (const Case& c : {Case{OrderStatus::received, "new", 0}, Case{OrderStatus::ready, "ready", 2},
                          Case{OrderStatus::completed, "completed", 3}}) {
        SCOPED_TRACE(c.wire);
        h.keep({order(orderA, c.status)});
        h.answer(orderA, c.wire, "paid");
        showOrder();
        for (int i = 0; i < 4; ++i) {
            const OrderStatus s = OrderDetailView::timelineSteps[std::size_t(i)];
            const Step row = step(s);
            EXPECT_EQ(row.reached, i <= c.current) << i;
            EXPECT_EQ(row.now, i == c.current) << i;
            // Only the order's own status carries its message.
            EXPECT_EQ(row.texts.contains(message(s)), s == c.status) << i;
            EXPECT_EQ(h.h().find(ui::within(ui::byKey(rawValue(s)), ui::byText(text::uppercased(title(s))))).color(),
                      i <= c.current ? foreground() : muted());
        }
        EXPECT_FALSE(h.h().exists(ui::byText("WAITING FOR PAYMENT")));
    }
    // The ready example: "Ready for pickup" is current and says where to go.
    h.keep({order(orderA, OrderStatus::ready)});
    h.answer(orderA, "ready", "paid");
    showOrder();
    EXPECT_TRUE(step(OrderStatus::ready).texts.contains("Head to the pickup counter."));
    EXPECT_FALSE(step(OrderStatus::completed).reached);
}

TEST_F(OrderScreen, PaymentLinesHeaderAndItems) {
    OrderRecord disputed = order(orderA, OrderStatus::completed, PaymentStatus::disputed);
    disputed.refundedCents = 500;
    disputed.promisedAt = Date{787010000};
    CartLine plain = line(QStringLiteral("club"), 2);
    plain.name = QStringLiteral("Club");
    CartLine chosen = line(QStringLiteral("reuben"), 1);
    chosen.name = QStringLiteral("Reuben");
    chosen.selections = {QStringLiteral("Rye"), QStringLiteral("Swiss")};
    chosen.note = QStringLiteral("cut in half");
    disputed.items = {plain, chosen};
    h.keep({disputed});
    h.transport.setHolding(true);  // the screen shows the record as kept; the refresh never answers
    ui::TestHost& host = showOrder();

    const std::optional<ui::Rect> tile = symbolFrame(host, "exclamationmark.triangle.fill");
    ASSERT_TRUE(tile);
    EXPECT_EQ(tileColor(host, *tile, 58), accent());
    EXPECT_EQ(host.find(ui::byText("PAYMENT DISPUTED")).color(), accent());
    const QString explanation = QStringLiteral(
        "The payment processor reported a dispute. Contact the deli or your card issuer with questions. Refunded to "
        "date: $5.00.");
    EXPECT_EQ(host.find(ui::byText(explanation)).color(), accent());
    EXPECT_TRUE(host.exists(ui::byText("PICKUP / " + text::uppercased(text::abbreviatedDateTime(Date{787010000})))));
    EXPECT_TRUE(host.exists(ui::byText("ITEMS")));
    EXPECT_TRUE(host.exists(ui::byText(text::formatUSD(1300))));
    EXPECT_TRUE(host.exists(ui::byText("2 \u00D7")));
    EXPECT_TRUE(host.exists(ui::byText("CLUB")));
    EXPECT_TRUE(host.exists(ui::byText("REUBEN")));
    EXPECT_TRUE(host.exists(ui::byText("Rye / Swiss")));
    EXPECT_FALSE(host.exists(ui::byTextContaining("cut in half")));  // notes and prices stay off this screen
    EXPECT_TRUE(host.exists(ui::byText("REORDER ITEMS")));

    OrderRecord estimated = order(orderB, OrderStatus::preparing);
    estimated.pickupEstimate = QStringLiteral("about 12 min");
    h.keep({estimated});
    showOrder(orderB);
    EXPECT_TRUE(h.h().exists(ui::byText("PICKUP ESTIMATE / ABOUT 12 MIN")));
    EXPECT_EQ(h.h().find(ui::byText("PAID")).color(), muted());
}

// The loop refreshes at once, then 5 seconds after each refresh has returned (a slow one pushes the next back),
// follows the record as it changes, and ends at a closed status.
TEST_F(OrderScreen, TheLoopPausesFiveSecondsAfterEachRefreshUntilTheOrderCloses) {
    h.keep({order(orderA, OrderStatus::pendingPayment, PaymentStatus::pending)});
    h.answer(orderA, "pending_payment", "pending");
    h.transport.setDelay(3s);
    ui::TestHost& host = showOrder();
    EXPECT_EQ(h.lookups(orderA), 1);
    host.advance(3s);  // the answer arrives
    EXPECT_TRUE(h.st().refreshingOrderIDs->isEmpty());
    host.advance(4900ms);
    EXPECT_EQ(h.lookups(orderA), 1);
    h.answer(orderA, "new", "paid");
    host.advance(100ms);
    EXPECT_EQ(h.lookups(orderA), 2);
    EXPECT_FALSE(host.exists(ui::byText("REORDER ITEMS")));

    host.advance(3s);
    EXPECT_TRUE(step(OrderStatus::received).now);
    EXPECT_TRUE(host.exists(ui::byText("REORDER ITEMS")));  // the payment became captured
    h.answer(orderA, "cancelled", "refunded");
    host.advance(5s);
    EXPECT_EQ(h.lookups(orderA), 3);
    host.advance(3s);
    EXPECT_EQ(host.findAll(ui::byText("CANCELLED")).size(), 2u);
    host.advance(60s);
    EXPECT_EQ(h.lookups(orderA), 3);
    EXPECT_EQ(h.executor.pendingTimers(), 0u);
}

TEST_F(OrderScreen, AFailedRefreshKeepsTheRecordAndTriesAgain) {
    h.keep({order(orderA, OrderStatus::preparing)});
    h.service.on(ScreenHarness::orderRoute(orderA), unreachable());
    ui::TestHost& host = showOrder();
    for (int i = 0; i < 3; ++i) host.advance(5s);
    EXPECT_EQ(h.lookups(orderA), 4);
    EXPECT_TRUE(step(OrderStatus::preparing).now);
    EXPECT_FALSE(host.exists(ui::byTextContaining("Unable to refresh")));  // the store's message is not shown here
}

TEST_F(OrderScreen, AnOrderAlreadyFinalIsRefreshedOnce) {
    h.keep({order(orderA, OrderStatus::completed)});
    h.answer(orderA, "completed", "paid");
    ui::TestHost& host = showOrder();
    host.advance(30s);
    EXPECT_EQ(h.lookups(orderA), 1);
}

TEST_F(OrderScreen, LeavingTheScreenEndsTheLoopAndItsRequest) {
    h.keep({order(orderA, OrderStatus::preparing)});
    h.answer(orderA, "preparing", "paid");
    ui::TestHost& host = showPushable();
    ASSERT_TRUE(host.exists(ui::byText(headerA)));
    host.advance(2s);
    host.back();  // during the pause
    host.advance(30s);
    EXPECT_EQ(h.lookups(orderA), 1);

    // Shown again: a new loop starting with a refresh at once; leaving during that refresh cancels it.
    h.transport.setHolding(true);
    *shown = true;
    host.tree().setNeedsRebuild();
    host.settle();
    EXPECT_EQ(h.lookups(orderA), 2);
    host.back();
    EXPECT_EQ(h.transport.cancelledCount(), 1);
    EXPECT_TRUE(h.st().refreshingOrderIDs->isEmpty());
    h.transport.setHolding(false);
    host.advance(30s);
    EXPECT_EQ(h.lookups(orderA), 2);
    EXPECT_EQ(h.st().checkoutMessage.get(), std::nullopt);  // cancellation is silent
}

TEST_F(OrderScreen, AVanishedRecordLeavesTheBackgroundAndEndsTheLoop) {
    h.keep({order(orderA, OrderStatus::preparing)});
    h.answer(orderA, "preparing", "paid");
    ui::TestHost& host = showOrder();
    ASSERT_TRUE(host.exists(ui::byText(headerA)));
    arrange(h.st().orders, QList<OrderRecord>{});
    host.settle();
    EXPECT_FALSE(host.exists(ui::byText(headerA)));
    EXPECT_FALSE(host.exists(ui::byRole(ui::Role::scrollView)));
    EXPECT_TRUE(host.exists(ui::byRole(ui::Role::header, "Order status")));
    host.advance(5s);  // the next pass refreshes, finds no record and stops
    host.advance(60s);
    EXPECT_EQ(h.lookups(orderA), 2);
}

// Without a lookup token nothing can refresh the order: one pass, whose message the store writes once, and no
// loop that writes it again every 5 seconds.
TEST_F(OrderScreen, WithoutALookupTokenTheLoopStopsAfterItsFirstPass) {
    arrange(h.st().orders, QList<OrderRecord>{order(orderA, OrderStatus::preparing)});
    ui::TestHost& host = showOrder();
    EXPECT_EQ(h.st().checkoutMessage.get(),
              "Secure order lookup is unavailable on this device. Your bag and order reference are still saved.");
    arrange(h.st().checkoutMessage, QStringLiteral("Your order is confirmed."));
    host.advance(60s);
    EXPECT_EQ(h.st().checkoutMessage.get(), "Your order is confirmed.");
    EXPECT_EQ(h.service.count(), 0);
    EXPECT_EQ(h.executor.pendingTimers(), 0u);
    EXPECT_TRUE(host.exists(ui::byText(headerA)));  // the kept record still shows
}

TEST_F(OrderScreen, ReorderCopiesTheFirstTwentyLinesIntoTheBagUnderNewIDs) {
    OrderRecord big = order(orderA, OrderStatus::completed, PaymentStatus::paid);
    big.items.clear();
    for (int i = 0; i < 23; ++i) big.items.append(line(QStringLiteral("club"), 1 + i % 3));
    arrange(h.st().menu, QList<MenuItem>{item(QStringLiteral("club"))});
    h.keep({big});
    h.answer(orderA, "completed", "paid");
    ui::TestHost& host = showOrder(orderA, {390, 6000});
    host.tap(ui::byText("REORDER ITEMS"));

    const QList<CartLine> bag = h.st().cart.get();
    ASSERT_EQ(bag.size(), 20);
    for (int i = 0; i < 20; ++i) {
        EXPECT_NE(bag[i].id, big.items[i].id);
        EXPECT_EQ(bag[i].menuItemID, big.items[i].menuItemID);
        EXPECT_EQ(bag[i].quantity, big.items[i].quantity);
    }
    EXPECT_EQ(h.st().selectedTab.get(), 0);
    EXPECT_TRUE(h.st().isCartPresented.get());
    EXPECT_EQ(h.st().orders->first().items, big.items);  // the order keeps its lines

    // A second tap replaces the bag again.
    arrange(h.st().isCartPresented, false);
    host.tap(ui::byText("REORDER ITEMS"));
    ASSERT_EQ(h.st().cart->size(), 20);
    EXPECT_NE(h.st().cart->first().id, bag.first().id);

    // A checkout in progress locks the bag: the button changes nothing.
    const QList<CartLine> locked = h.st().cart.get();
    arrange(h.st().pendingCheckout, pending(orderB));
    arrange(h.st().selectedTab, 2);
    host.tap(ui::byText("REORDER ITEMS"));
    EXPECT_EQ(h.st().cart.get(), locked);
    EXPECT_EQ(h.st().selectedTab.get(), 2);
}

}  // namespace
}  // namespace screentest
