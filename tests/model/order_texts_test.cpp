/*
 * Pins the wording, symbols and amounts shown for an order, and the line that says when pickup
 * opens. Rows of status, total and refund are turned into records by the fixture's helper, and the
 * texts read from those records must match exactly. Amounts are formatted with the default
 * QLocale, which is shared by the whole process, so the fixture sets it before each test and
 * restores it afterwards.
 */
#include <gtest/gtest.h>

#include <QLocale>

#include "model/orders/order_record.h"
#include "model/pickup/pickup_opens_text.h"
#include "model_test_support.h"

namespace {

// Amounts follow the customer's locale; these tests read them as a US customer would.
class OrderTexts : public ::testing::Test {
protected:
    // The old default has to be read before it is replaced. Without the restore in TearDown, the
    // US locale, or the German one that the pickup test sets, would carry over into tests that run
    // later in the same process.
    void SetUp() override {
        saved_ = QLocale();
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    }
    void TearDown() override { QLocale::setDefault(saved_); }

    // Fills only the members that these texts depend on. The status is a starting value that tests
    // about statuses overwrite.
    static OrderRecord order(PaymentStatus payment, std::int64_t total, std::optional<std::int64_t> refunded) {
        OrderRecord o;
        o.id = "QD-0123456789ABCDEF0123";
        o.status = OrderStatus::received;
        o.paymentStatus = payment;
        o.totalCents = total;
        o.refundedCents = refunded;
        return o;
    }

private:
    QLocale saved_;
};

}  // namespace

TEST_F(OrderTexts, StatusTitlesMessagesAndSymbols) {
    struct Row {
        OrderStatus status;
        const char* title;
        const char* message;
        const char* symbol;
    };
    const Row rows[] = {
        {OrderStatus::pendingPayment, "Waiting for payment",
         "Finish secure payment before the order is sent to the kitchen.", "creditcard"},
        {OrderStatus::paymentFailed, "Payment needs attention",
         "No order was sent to the kitchen. Your bag is still saved.", "exclamationmark.triangle.fill"},
        {OrderStatus::expired, "Payment expired", "This payment session expired. Your bag is still saved.",
         "exclamationmark.triangle.fill"},
        {OrderStatus::received, "Received", "Your order is confirmed.", "checkmark"},
        {OrderStatus::preparing, "Preparing", "The sandwiches are being made.", "flame.fill"},
        {OrderStatus::ready, "Ready for pickup", "Head to the pickup counter.", "takeoutbag.and.cup.and.straw.fill"},
        {OrderStatus::completed, "Picked up", "This order is complete.", "checkmark.seal.fill"},
        {OrderStatus::cancelled, "Cancelled", "This order was cancelled.", "xmark"},
    };
    // Stops the test when a status is added without a row of its own; the loop alone would pass
    // without noticing.
    ASSERT_EQ(std::size(rows), allOrderStatuses.size());
    for (const auto& row : rows) {
        EXPECT_EQ(title(row.status), row.title);
        EXPECT_EQ(message(row.status), row.message);
        EXPECT_EQ(symbolName(row.status), row.symbol);
    }
}

TEST_F(OrderTexts, PaymentFlagsAndTheOrderSymbol) {
    struct Row {
        PaymentStatus payment;
        bool captured;
        bool attention;
    };
    // Captured means that the payment went through at some time, so refunded and partially
    // refunded payments still count. A disputed payment is both captured and in need of attention,
    // which shows that the two flags are independent.
    const Row rows[] = {
        {PaymentStatus::pending, false, false}, {PaymentStatus::paid, true, false},
        {PaymentStatus::failed, false, true},   {PaymentStatus::refunded, true, false},
        {PaymentStatus::partiallyRefunded, true, false}, {PaymentStatus::disputed, true, true},
    };
    for (const auto& row : rows) {
        auto o = order(row.payment, 1000, std::nullopt);
        // A ready order has a symbol of its own, so the warning triangle can only come from the
        // payment. With a status such as paymentFailed, the triangle would appear either way and
        // prove nothing.
        o.status = OrderStatus::ready;
        EXPECT_EQ(isCaptured(row.payment), row.captured) << rawValue(row.payment).toStdString();
        EXPECT_EQ(o.paymentNeedsAttention(), row.attention) << rawValue(row.payment).toStdString();
        EXPECT_EQ(o.statusSymbolName(),
                  row.attention ? "exclamationmark.triangle.fill" : "takeoutbag.and.cup.and.straw.fill");
        EXPECT_EQ(o.statusSymbol(), o.statusSymbolName());
        // Payment trouble changes the symbol but not the title, which follows the order status
        // alone.
        EXPECT_EQ(title(o.status), "Ready for pickup");
    }
}

TEST_F(OrderTexts, ClosedStatuses) {
    for (const auto status : allOrderStatuses) {
        // The payment is failed for every status, so the result must come from the order status: a
        // ready order with a failed payment is still open.
        auto o = order(PaymentStatus::failed, 0, std::nullopt);
        o.status = status;
        const bool closed = status == OrderStatus::completed || status == OrderStatus::cancelled ||
                            status == OrderStatus::expired || status == OrderStatus::paymentFailed;
        EXPECT_EQ(o.isClosed(), closed) << rawValue(status).toStdString();
    }
}

TEST_F(OrderTexts, PaymentBadgesAndRefundAmounts) {
    struct Case {
        PaymentStatus payment;
        std::int64_t total;
        std::optional<std::int64_t> refunded;
        const char* badge;
    };
    // The refund shown is kept between zero and the order total: 2000 against a total of 1250
    // reads $12.50, and -5 reads $0.00. A missing refund is reported as unavailable, even for a
    // full refund, and is not filled in from the total. A disputed payment shows no amount in its
    // badge even when 500 is recorded.
    const Case cases[] = {
        {PaymentStatus::pending, 1250, std::nullopt, "PAYMENT PENDING"},
        {PaymentStatus::paid, 1250, 0, "PAID"},
        {PaymentStatus::failed, 1250, std::nullopt, "PAYMENT FAILED"},
        {PaymentStatus::disputed, 1250, 500, "PAYMENT DISPUTED"},
        {PaymentStatus::refunded, 1250, 2000, "REFUNDED \u00B7 $12.50"},
        {PaymentStatus::refunded, 1250, -5, "REFUNDED \u00B7 $0.00"},
        {PaymentStatus::refunded, 1250, std::nullopt, "REFUNDED \u00B7 AMOUNT UNAVAILABLE"},
        {PaymentStatus::partiallyRefunded, 1250, 500, "PARTIALLY REFUNDED \u00B7 $5.00"},
        {PaymentStatus::partiallyRefunded, 1250, std::nullopt, "PARTIALLY REFUNDED \u00B7 AMOUNT UNAVAILABLE"},
        {PaymentStatus::partiallyRefunded, 123456789, 123456789, "PARTIALLY REFUNDED \u00B7 $1,234,567.89"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(order(c.payment, c.total, c.refunded).paymentBadgeText(), QString::fromUtf8(c.badge)) << c.badge;
}

TEST_F(OrderTexts, PaymentExplanations) {
    const QString dispute = QStringLiteral(
        "The payment processor reported a dispute. Contact the deli or your card issuer with questions.");
    struct Case {
        PaymentStatus payment;
        std::int64_t total;
        std::optional<std::int64_t> refunded;
        std::optional<QString> explanation;
    };
    // The dispute text gains its refund sentence only when the amount left after limiting it to
    // the total is above zero. A missing refund, a refund of 0, and 500 against a total of 0,
    // which is limited to 0, therefore add nothing. For 9000 against 1250 the sentence says
    // $12.50. A paid order gives no explanation even with a refund of 100 recorded, because the
    // payment status decides.
    const Case cases[] = {
        {PaymentStatus::pending, 1250, std::nullopt, std::nullopt},
        {PaymentStatus::paid, 1250, 100, std::nullopt},
        {PaymentStatus::failed, 1250, std::nullopt, "Payment was not confirmed. Your saved order remains available."},
        {PaymentStatus::refunded, 1250, 1250, "The recorded refund covers this order's full payment."},
        {PaymentStatus::partiallyRefunded, 1250, 5,
         "The amount shown is the refund total recorded for this order."},
        {PaymentStatus::disputed, 1250, std::nullopt, dispute},
        {PaymentStatus::disputed, 1250, 0, dispute},
        {PaymentStatus::disputed, 0, 500, dispute},
        {PaymentStatus::disputed, 1250, 500, dispute + " Refunded to date: $5.00."},
        {PaymentStatus::disputed, 1250, 9000, dispute + " Refunded to date: $12.50."},
    };
    // A missing refund is printed as -1 on failure, which keeps it apart from the row whose refund
    // is 0.
    for (const auto& c : cases)
        EXPECT_EQ(order(c.payment, c.total, c.refunded).paymentExplanation(), c.explanation)
            << rawValue(c.payment).toStdString() << " " << c.refunded.value_or(-1);
}

// Two instants are needed because the offset changes with the season: 15:00 UTC less six hours is
// 9:00 CST, and 16:30 UTC less five hours is 11:30 CDT. A fixed offset would get one of them
// wrong.
TEST_F(OrderTexts, PickupOpeningInDeliTime) {
    // 2025-01-07 (a Tuesday) 15:00 UTC is 9:00 in Chicago standard time.
    const Date winterTuesday = Date::fromUnixSeconds(1736262000);
    EXPECT_EQ(pickupOpensText(winterTuesday), "Pickup opens Tue 9:00 AM CST");
    // 2025-07-04 (a Friday) 16:30 UTC is 11:30 in Chicago daylight time.
    EXPECT_EQ(pickupOpensText(Date::fromUnixSeconds(1751646600)), "Pickup opens Fri 11:30 AM CDT");
    // The customer's locale does not change the deli's own statement.
    QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
    EXPECT_EQ(pickupOpensText(winterTuesday), "Pickup opens Tue 9:00 AM CST");
}
