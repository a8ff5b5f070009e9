// The checkout screen's pickup time chooser and its pending-payment panel with the poll.
#include <chrono>

#include "bag_screen_harness.h"
#include "platform/text/casing.h"
#include "platform/text/date_format.h"
#include "storage/secure_store.h"
#include "support/store_arranger.h"

using testsupport::arrange;

using namespace bagtest;
using namespace std::chrono_literals;
using ui::byRole;
using ui::byText;
using ui::byTextContaining;
using ui::Role;

namespace {

// Tests look this text up whole, so it has to match the screen's wording to the letter, including
// the spaces at the joins of the string pieces.
const QString estimateNotice = QStringLiteral(
    "The estimate currently reflects orders visible to this ordering service. Staff can add a rush delay or override "
    "it when counter, phone, or catering work is not connected.");
const QString checkStatus = QStringLiteral("CHECK PAYMENT STATUS");

// Times are minutes from one fixed instant, so no test depends on the day it runs. `promisedLater`
// counts from the start, not from that instant: slot(30, true, 10) starts 30 minutes in and is
// promised 40 minutes in. With the default 0 the two times are equal, and a test cannot tell which
// of them the screen used.
PickupSlot slot(double minutes, bool available = true, double promisedLater = 0) {
    PickupSlot s;
    s.startsAt = Date{787000000 + minutes * 60};
    s.promisedAt = s.startsAt.addingSeconds(promisedLater * 60);
    s.available = available;
    return s;
}

// The default mode is one in which the estimate notice shows. The recommendation, status message
// and external workload flag are left as the type sets them; a test that needs them fills them in
// on the returned value.
PickupAvailability availability(QList<PickupSlot> slots, QString mode = QStringLiteral("suggest")) {
    PickupAvailability a;
    a.mode = std::move(mode);
    a.slots = std::move(slots);
    return a;
}

// A row is titled by the promised time, not the start, and in capitals. Looking for a slot by its
// start time would miss any slot whose two times differ.
QString slotTitle(const PickupSlot& s) { return text::uppercased(text::shortTime(s.promisedAt)); }

// A checkout screen whose pickup section shows `shown` (the slot request answers with nothing new: it fails, so
// the test sets the availability after the screen has opened).
struct Chooser {
    explicit Chooser(const PickupAvailability& shown) {
        arrange(b.store->cart, QList<CartLine>{clubLine()});
        b.openCheckout();
        arrange(b.store->pickupAvailability, shown);
        // The arranged slots reach the screen only once it has settled, so this comes before any
        // test looks for a row.
        b.t().settle();
    }
    ui::TestHost& t() { return b.t(); }
    BagScreen b;
};

}  // namespace

// Nine slots: a closed one at 0, then open ones at 15 to 120 minutes. The five shown must be those
// at 15 to 75, which proves that closed slots are dropped before the list is cut to five; cutting
// first would leave only four rows.
TEST(PickupChooser, OffersAsapAndTheFirstFiveOpenSlots) {
    QList<PickupSlot> slots;
    slots.append(slot(0, false));
    for (int i = 1; i <= 8; ++i) slots.append(slot(15 * i));
    Chooser c(availability(slots));
    ui::TestHost& t = c.t();
    EXPECT_TRUE(t.exists(byText("PICKUP / QUENDERHOF'S DELI")));
    EXPECT_TRUE(t.exists(byText("418 S Main Street, Larkmeade, Texas")));
    EXPECT_TRUE(t.exists(byText("Estimated ready time / approximately 15 minutes")));
    EXPECT_TRUE(t.exists(byText("CHOOSE A PICKUP TIME")));
    EXPECT_TRUE(t.exists(byText("AS SOON AS POSSIBLE")));
    EXPECT_TRUE(t.exists(byText("The server will confirm the soonest honest pickup time before payment")));
    // The caption stands once in each slot row and not in the as-soon-as-possible row, so counting
    // it counts the slots on offer.
    EXPECT_EQ(t.findAll(byText("Available pickup time")).size(), 5u);
    EXPECT_FALSE(t.exists(byText(slotTitle(slots[0]))));
    for (int i = 1; i <= 5; ++i) EXPECT_TRUE(t.exists(byText(slotTitle(slots[i])))) << i;
    // slots[6], at 90 minutes, is the sixth open slot and so the first one past the cut.
    EXPECT_FALSE(t.exists(byText(slotTitle(slots[6]))));
    EXPECT_TRUE(t.exists(byText(estimateNotice)));

    // Only closed slots: the heading and the as-soon-as-possible row.
    arrange(c.b.store->pickupAvailability, availability({slot(0, false), slot(15, false)}));
    t.settle();
    EXPECT_TRUE(t.exists(byText("CHOOSE A PICKUP TIME")));
    EXPECT_TRUE(t.exists(byText("AS SOON AS POSSIBLE")));
    EXPECT_TRUE(t.findAll(byText("Available pickup time")).empty());
}

TEST(PickupChooser, ChoosingStoresThePromisedTimeAndAsapClearsIt) {
    const PickupSlot later = slot(30, true, 10);  // promised ten minutes after it starts
    PickupAvailability shown = availability({slot(15), later});
    // The recommendation carries the start time, 30 minutes in, while the row for the same slot
    // reads 40 minutes in. The checks below depend on that ten-minute gap to tell the two apart.
    shown.recommendedAt = later.startsAt;
    Chooser c(shown);
    ui::TestHost& t = c.t();
    EXPECT_TRUE(t.exists(byText(QStringLiteral("Current recommendation / ") + text::shortTime(later.startsAt))));
    EXPECT_FALSE(t.exists(byText(text::uppercased(text::shortTime(later.startsAt)))));
    t.tap(byText(slotTitle(later)));
    EXPECT_EQ(c.b.store->selectedPickupAt.get(), later.promisedAt);
    t.tap(byText(slotTitle(later)));  // again: stays chosen
    EXPECT_EQ(c.b.store->selectedPickupAt.get(), later.promisedAt);
    t.tap(byText("AS SOON AS POSSIBLE"));
    // No stored time is how the store expresses as soon as possible; there is no separate flag for
    // it.
    EXPECT_EQ(c.b.store->selectedPickupAt.get(), std::nullopt);
}

TEST(PickupChooser, SelectionMarksFollowTheStoredTime) {
    const PickupSlot first = slot(15);
    Chooser c(availability({first, slot(30)}));
    ui::TestHost& t = c.t();
    // Counts the filled check marks by symbol name, searching the screen afresh on each call so
    // that it sees the state after the latest settle. It tells how many rows are marked, not
    // which.
    const auto checked = [&] {
        std::size_t n = 0;
        for (const ui::Found& f : t.findAll(byRole(Role::symbol)))
            if (f.element() && f.element()->as<ui::SymbolNode>().name == QStringLiteral("checkmark.circle.fill")) ++n;
        return n;
    };
    EXPECT_EQ(checked(), 1u);  // as soon as possible
    arrange(c.b.store->selectedPickupAt, first.promisedAt);
    t.settle();
    // The count stays at one because the mark moves: had the as-soon-as-possible row kept its own,
    // there would be two.
    EXPECT_EQ(checked(), 1u);
    // 200 minutes is neither 15 nor 30, so no slot row matches, and since a time is stored the
    // as-soon-as-possible row is not marked either.
    arrange(c.b.store->selectedPickupAt, slot(200).promisedAt);  // matches no listed slot
    t.settle();
    EXPECT_EQ(checked(), 0u);
}

TEST(PickupChooser, EstimateNoticeAndStatusMessage) {
    // The notice needs both conditions: the mode is not exactly "off", and no external workload is
    // visible. "OFF" still shows it, so the comparison is case-sensitive, and "automatic" with
    // external workload shows that the flag alone hides it.
    struct Case {
        QString mode;
        bool external;
        bool notice;
    } cases[] = {{"suggest", false, true}, {"off", false, false}, {"OFF", false, true}, {"automatic", true, false},
                 {"off", true, false}};
    for (const Case& k : cases) {
        PickupAvailability shown = availability({slot(15)}, k.mode);
        shown.externalWorkloadVisible = k.external;
        Chooser c(shown);
        EXPECT_EQ(c.t().exists(byText(estimateNotice)), k.notice) << k.mode.toStdString() << k.external;
    }
    // A missing message and an empty one must look the same on screen.
    for (const std::optional<QString>& message : {std::optional<QString>(), std::optional<QString>(QString())}) {
        PickupAvailability shown = availability({slot(15)});
        shown.statusMessage = message;
        Chooser c(shown);
        // An empty text offers no words to search for, so the test compares the number of text
        // elements with that of a screen whose message was never set. An empty row would make the
        // first count larger.
        EXPECT_EQ(c.t().findAll(byRole(Role::text)).size(), Chooser(availability({slot(15)})).t().findAll(byRole(Role::text)).size());
    }
}

TEST(PickupChooser, LoadingShowsTheRefreshingRowAboveThePreviousMessages) {
    BagScreen b;
    arrange(b.store->cart, QList<CartLine>{clubLine()});
    b.h.service.on(QStringLiteral("GET pickup/slots"), storetest::ok(storetest::pickupJSON({storetest::slotJSON("2026-12-17T18:30:00Z", true)})));
    // Holding starts before the screen opens, so the slot request stays unanswered and the loading
    // state lasts long enough to be checked.
    b.h.transport.setHolding(true);
    PickupAvailability before = availability({slot(15)});
    before.statusMessage = QStringLiteral("Busy lunch rush");
    arrange(b.store->pickupAvailability, before);
    ui::TestHost& t = b.openCheckout();
    EXPECT_TRUE(t.exists(byText(QStringLiteral("Checking current pickup capacity\u2026"))));
    // Loading takes away the old slots to choose from, but the status message and the notice of
    // the previous answer stay in sight.
    EXPECT_FALSE(t.exists(byText("CHOOSE A PICKUP TIME")));
    EXPECT_TRUE(t.exists(byText("Busy lunch rush")));
    EXPECT_TRUE(t.exists(byText(estimateNotice)));
    // Holding ends before the release, so that requests sent from here on are answered too; the
    // settle then carries the slot answer to the screen.
    b.h.transport.setHolding(false);
    b.h.transport.releaseAll();
    t.settle();
    EXPECT_FALSE(t.exists(byText(QStringLiteral("Checking current pickup capacity\u2026"))));
    EXPECT_TRUE(t.exists(byText("CHOOSE A PICKUP TIME")));
}

TEST(PickupChooser, FailedLoadShowsTheFallbackMessageOnly) {
    BagScreen b;
    arrange(b.store->cart, QList<CartLine>{clubLine()});
    b.h.service.on(QStringLiteral("GET pickup/slots"), storetest::unreachable());
    ui::TestHost& t = b.openCheckout();
    EXPECT_TRUE(t.exists(byText("PICKUP / QUENDERHOF'S DELI")));
    EXPECT_TRUE(t.exists(byText("Current pickup slots could not be loaded. The deli will confirm the estimate before payment.")));
    EXPECT_FALSE(t.exists(byText("CHOOSE A PICKUP TIME")));
    // Nothing was loaded earlier, so there is no availability whose mode could call for the
    // notice.
    EXPECT_FALSE(t.exists(byText(estimateNotice)));
}

// ---- Pending payment ----

namespace {

// The store's pending order and the service's answer carry the same page and an unpaid status, so
// a refresh leaves the order pending and the poll goes on until a test changes the answer.
struct Payment {
    explicit Payment(std::optional<QString> url = paymentPage) {
        b.pendingPayment(orderA, url);
        b.h.service.on(b.orderRoute(), storetest::ok(storetest::orderJSON(orderA, "pending_payment", "pending", url)));
    }
    // Kept apart from the constructor because opening sends the first refresh at once: changes to
    // the store, the keychain or the transport that must precede it go between the two.
    ui::TestHost& open() { return b.openCheckout(); }
    // Counts requests when they are sent, so one that is still held is included.
    int refreshes(const QString& id = orderA) { return b.h.service.count(b.orderRoute(id)); }
    BagScreen b;
};

}  // namespace

TEST(PaymentPanel, ShowsTheOrderAndPollsAtOnceThenEveryFiveSecondsAfterEachRefresh) {
    Payment p;
    ui::TestHost& t = p.open();
    EXPECT_TRUE(t.exists(byText(QStringLiteral("ORDER / ") + orderA)));
    EXPECT_TRUE(t.exists(byText("CONFIRMED TOTAL")));
    EXPECT_TRUE(t.exists(byText("$13.00")));
    EXPECT_TRUE(t.exists(byText("Your bag is saved. The server does not send this order to the kitchen until the "
                                "payment provider confirms payment.")));
    EXPECT_TRUE(t.exists(byRole(Role::button, QStringLiteral("RETURN TO SECURE PAYMENT \u2197"))));
    EXPECT_EQ(p.refreshes(), 1);
    // 4.9 seconds is just short of the period, and the next 0.2 carry the clock to 5.1, past the
    // turn at 5.0.
    t.advance(4900ms);
    EXPECT_EQ(p.refreshes(), 1);
    t.advance(200ms);
    EXPECT_EQ(p.refreshes(), 2);
    // The period counts from the end of a refresh: a slow answer pushes the next one back.
    p.b.h.transport.setDelay(rt::Duration(3s));
    t.advance(5s);
    EXPECT_EQ(p.refreshes(), 3);
    // The third refresh left at about 10.0 seconds and its answer took until 13.0, so the fourth
    // is due at 18.0. This step ends at 17.1; a period counted from the start of a refresh would
    // have sent it at 15.0.
    t.advance(7s);
    EXPECT_EQ(p.refreshes(), 3);
    t.advance(1500ms);
    EXPECT_EQ(p.refreshes(), 4);
}

TEST(PaymentPanel, CheckPaymentStatusIsOffWhileARefreshRunsAndStartsOneWhenOn) {
    Payment p;
    p.b.h.transport.setHolding(true);
    ui::TestHost& t = p.open();
    EXPECT_FALSE(t.find(byRole(Role::button, checkStatus)).isEnabled());  // the poll's first refresh is out
    p.b.h.transport.setHolding(false);
    p.b.h.transport.releaseAll();
    t.settle();
    ASSERT_TRUE(t.find(byRole(Role::button, checkStatus)).isEnabled());
    // Held again so that the refresh started by the tap stays under way while the button and the
    // poll are checked.
    p.b.h.transport.setHolding(true);
    t.tap(byRole(Role::button, checkStatus));
    EXPECT_EQ(p.refreshes(), 2);
    EXPECT_FALSE(t.find(byRole(Role::button, checkStatus)).isEnabled());
    // The poll's turn comes while that refresh runs: the store sends no second request.
    t.advance(6s);
    EXPECT_EQ(p.refreshes(), 2);
    p.b.h.transport.setHolding(false);
    p.b.h.transport.releaseAll();
    t.settle();
    EXPECT_TRUE(t.find(byRole(Role::button, checkStatus)).isEnabled());
}

TEST(PaymentPanel, MissingPageAndExpiryAndTheStoresMessage) {
    Payment noPage(std::nullopt);
    // The edit works on the pending order in place, which the constructor has already put there;
    // without one, the dereference would be invalid.
    arrange(noPage.b.store->pendingCheckout,
            [](std::optional<PendingCheckout>& p) { p->checkoutExpiresAt = std::nullopt; });
    ui::TestHost& t = noPage.open();
    EXPECT_FALSE(t.exists(byTextContaining("RETURN TO SECURE PAYMENT")));
    EXPECT_TRUE(t.exists(byText("The payment page is no longer available. Check status below; your bag will remain "
                                "saved unless the server confirms payment.")));
    EXPECT_TRUE(t.exists(byRole(Role::button, checkStatus)));
    EXPECT_FALSE(t.exists(byTextContaining("Secure payment link expires")));

    // An expiry long past still shows, with the way back to the page; so does the store's message.
    Payment past;
    const Date expired = Date{700000000};
    arrange(past.b.store->pendingCheckout, [&](std::optional<PendingCheckout>& p) { p->checkoutExpiresAt = expired; });
    past.b.h.transport.setHolding(true);  // a refresh would bring the service's own expiry
    ui::TestHost& u = past.open();
    EXPECT_TRUE(u.exists(byText(QStringLiteral("Secure payment link expires ") + text::abbreviatedDateTime(expired) + u'.')));
    EXPECT_TRUE(u.exists(byRole(Role::button, QStringLiteral("RETURN TO SECURE PAYMENT \u2197"))));
    // The message is put in the store directly, since the held transport lets no refresh end and
    // produce one.
    arrange(past.b.store->checkoutMessage,
            QStringLiteral("Unable to refresh the order yet. Your bag and last known status are saved."));
    u.settle();
    EXPECT_TRUE(u.exists(byText("Unable to refresh the order yet. Your bag and last known status are saved.")));
}

TEST(PaymentPanel, ReturnToPaymentReopensThePageOrSaysItCouldNot) {
    Payment p;
    ui::TestHost& t = p.open();
    t.tap(byRole(Role::button, QStringLiteral("RETURN TO SECURE PAYMENT \u2197")));
    ASSERT_EQ(t.openedURLs().size(), 1u);
    EXPECT_EQ(t.openedURLs().front(), QUrl(paymentPage));
    EXPECT_FALSE(p.b.store->checkoutMessage.get());
    // From here the host refuses to open pages, which leads the same button to the failure
    // message. The pending order must survive that, so the customer can try again.
    t.setAcceptsURLs(false);
    t.tap(byRole(Role::button, QStringLiteral("RETURN TO SECURE PAYMENT \u2197")));
    EXPECT_TRUE(t.exists(byText("The secure payment page could not be opened. Your bag and checkout are saved.")));
    EXPECT_TRUE(p.b.store->pendingCheckout.get());
}

TEST(PaymentPanel, PaidOrderEndsThePollAndTheScreenLeavesThePendingState) {
    Payment p;
    ui::TestHost& t = p.open();
    // Changed only after opening: the first refresh has already found the order unpaid, and it is
    // the poll's own second one that learns of the payment.
    p.b.h.service.on(p.b.orderRoute(), storetest::ok(storetest::orderJSON(orderA, "new", "paid")));
    t.advance(5s);
    EXPECT_EQ(p.refreshes(), 2);
    EXPECT_FALSE(p.b.store->pendingCheckout.get());
    EXPECT_TRUE(p.b.store->cart->isEmpty());
    EXPECT_FALSE(t.exists(byText("PAYMENT HAS NOT BEEN CONFIRMED")));
    EXPECT_TRUE(t.exists(byText("REVIEW ORDER")));
    // Thirty seconds would hold six more turns if the poll were still running.
    t.advance(30s);
    EXPECT_EQ(p.refreshes(), 2);
}

TEST(PaymentPanel, LeavingCancelsThePollButARefreshUnderWayFinishesInTheStore) {
    Payment p;
    ui::TestHost& t = p.open();
    ASSERT_EQ(p.refreshes(), 1);
    p.b.h.service.on(p.b.orderRoute(), storetest::ok(storetest::orderJSON(orderA, "new", "paid")));
    p.b.h.transport.setHolding(true);
    t.advance(5s);
    ASSERT_EQ(p.refreshes(), 2);
    // Makes sure the second refresh is really under way when the screen is left; otherwise the
    // checks below would prove nothing about it.
    ASSERT_EQ(p.b.h.transport.heldCount(), 1);
    t.back();  // to the bag: the panel and its poll go
    p.b.h.transport.setHolding(false);
    p.b.h.transport.releaseAll();
    t.settle();
    // The panel's end stops the waiting for the next turn, not the request already sent, so a
    // payment confirmed at that moment is not lost.
    EXPECT_EQ(p.b.h.transport.cancelledCount(), 0);
    EXPECT_FALSE(p.b.store->pendingCheckout.get());  // the answer reached the store
    EXPECT_TRUE(p.b.store->cart->isEmpty());
    t.advance(30s);
    EXPECT_EQ(p.refreshes(), 2);
}

TEST(PaymentPanel, ClosingTheSheetStopsThePoll) {
    Payment p;
    ui::TestHost& t = p.open();
    // One turn is let through first, to show that the poll was running before the sheet closed.
    t.advance(5s);
    ASSERT_EQ(p.refreshes(), 2);
    p.b.sheet->isPresented = false;
    t.settle();
    t.advance(60s);
    EXPECT_EQ(p.refreshes(), 2);
}

TEST(PaymentPanel, AnotherPendingOrderRestartsThePollForIt) {
    Payment p;
    ui::TestHost& t = p.open();
    ASSERT_EQ(p.refreshes(), 1);
    // The new order needs its own lookup token before it becomes pending, or its poll would stop
    // without sending a request.
    p.b.h.putSecure(orderB, QStringLiteral("token-") + orderB);
    p.b.h.service.on(p.b.orderRoute(orderB), storetest::ok(storetest::orderJSON(orderB, "pending_payment", "pending", paymentPage)));
    arrange(p.b.store->pendingCheckout, storetest::pending(orderB));
    t.settle();
    // The new order is refreshed at once and does not wait out what remains of the first order's
    // five seconds.
    EXPECT_EQ(p.refreshes(orderB), 1);
    EXPECT_TRUE(t.exists(byText(QStringLiteral("ORDER / ") + orderB)));
    t.advance(5100ms);
    EXPECT_EQ(p.refreshes(orderB), 2);
    // Still one: the first order's poll ended when the pending order changed, rather than running
    // beside the new one.
    EXPECT_EQ(p.refreshes(orderA), 1);
}

// Nothing can refresh an order without its lookup token: the poll says so once, through the store, and stops.
TEST(PaymentPanel, PollStopsWhenNothingCanRefreshTheOrder) {
    Payment p;
    (void)p.b.h.run(p.b.h.keychain.remove(SecureStore::serviceName, orderA));
    ui::TestHost& t = p.open();
    EXPECT_TRUE(t.exists(byText("Secure order lookup is unavailable on this device. Your bag and order reference are "
                                "still saved.")));
    // Cleared so that a further turn of the poll would show itself by setting the message again.
    arrange(p.b.store->checkoutMessage, std::nullopt);
    t.advance(30s);
    EXPECT_FALSE(p.b.store->checkoutMessage.get());
    // Without the token the refresh ends before any request is sent, so not even the first one
    // reaches the service.
    EXPECT_EQ(p.refreshes(), 0);
    EXPECT_TRUE(t.exists(byRole(Role::button, checkStatus)));
}
