/*
 * Follows a checkout from the customer's tap to the stored result, with a scripted service and a
 * keychain that can be told to refuse. A start returns the page of a pending checkout if there is
 * one, else resubmits a held attempt, and only otherwise checks readiness, asks for a quote,
 * stores an attempt and submits it. The attempt carries the idempotency key and is kept until its
 * outcome is recorded, so a retry cannot place the order twice. The tests compare memory,
 * keychain, defaults and the list of requests sent, because the four must agree after each
 * success, refusal or interruption.
 */
#include "platform/net/rfc3339.h"
#include "platform/text/whole_match.h"
#include "storage/secure_store.h"
#include "store_harness.h"
#include "support/store_arranger.h"

using testsupport::arrange;

using namespace storetest;

namespace {

// Method and path together name a route. The same text registers a scripted answer and appears in
// the list of requests sent, so both uses have to match exactly.
const QString quotes = QStringLiteral("POST quotes");
const QString checkouts = QStringLiteral("POST checkouts");
const CustomerContact ada{QStringLiteral("Ada"), QStringLiteral("ada@example.com"), QString()};
// What a keychain refusal says once the service has made the order.
const QString orderMayBePlaced = QStringLiteral(
    "Secure order lookup could not be saved on this device. Your order may already be placed; retrying checkout "
    "uses the same order key and will not place it twice.");

// Gives an empty string for a success and also for an error that did not come from the service,
// such as a keychain refusal.
QString serviceCode(const CheckoutResult<QUrl>& result) {
    if (result || !result.error().serviceError()) return {};
    return result.error().serviceError()->code;
}

// A connected service that takes checkouts, and a bag of one confirmed line.
class StoreCheckout : public ::testing::Test {
protected:
    // Call this before begin: without the status and the bag a new checkout is refused before
    // anything is sent. The answers set with "on" stay in force for repeated requests, and a test
    // can override one of them for a single request with "once".
    AppStore& ready() {
        AppStore& s = h.make();
        arrange(s.apiStatus, APIStatus{true, "Online ordering connected", true, true, std::nullopt, 15});
        arrange(s.cart, QList<CartLine>{line("club", 2, 1200)});
        h.service.on(quotes, ok(quoteJSON()));
        h.service.on(checkouts, ok(checkoutJSON(orderA)));
        return s;
    }
    // Runs the whole start to its end before returning, so a test that needs to look at a checkout
    // halfway starts the task by itself.
    CheckoutResult<QUrl> begin(AppStore& s, CustomerContact contact = ada) {
        return h.run(s.beginCheckout(std::move(contact)));
    }
    // Counts submissions only, so index 1 is the second checkout request however many quotes or
    // other requests came between.
    QString sentKey(int index) const { return body(h.service.requests(checkouts).at(index))["idempotency_key"].get<std::string>().c_str(); }
    StoreHarness h;
};

}  // namespace

// Covers the full path of a first checkout. The quote's total and the attempt's key end up in the
// pending checkout, the order is recorded as awaiting payment, and the attempt disappears once the
// pending checkout has taken its place.
TEST_F(StoreCheckout, NewCheckoutQuotesStoresAnAttemptAndEndsPendingPayment) {
    AppStore& s = ready();
    const Date chosen = *net::parseRFC3339(u"2026-12-17T18:30:00Z");
    arrange(s.selectedPickupAt, chosen);
    // An old message is put there so that its removal by the new start can be seen.
    arrange(s.checkoutMessage, QString("old message"));
    const CheckoutResult<QUrl> result = begin(s);

    // The text after the check is evaluated only on failure, so reading the error there is fine
    // even though a success has none.
    ASSERT_TRUE(result) << result.error().errorDescription().toStdString();
    EXPECT_EQ(result->toString(), paymentPage);
    EXPECT_EQ(h.service.routes(), (QStringList{quotes, checkouts}));
    const json::Value quoted = body(h.service.requests(quotes).first());
    EXPECT_EQ(quoted["items"].size(), 1u);
    EXPECT_EQ(quoted["items"][0]["quantity"], 2);
    // The chosen time is sent in UTC with milliseconds, although it was given without them.
    EXPECT_EQ(quoted["requested_pickup_at"], "2026-12-17T18:30:00.000Z");
    const json::Value sent = body(h.service.requests(checkouts).first());
    EXPECT_EQ(sent["quote_id"], "Q-1");
    EXPECT_EQ(sent["pickup_name"], "Ada");
    // Ada has no phone number, and an empty one is left out of the request instead of being sent
    // as an empty string.
    EXPECT_FALSE(sent.contains("phone"));
    // The key is a UUID in capitals without braces. QUuid's own text form has lower case and
    // braces, so the store has to convert it.
    EXPECT_TRUE(text::matchesWhole(u"[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}", sentKey(0)));

    EXPECT_FALSE(s.checkoutAttempt.get());
    EXPECT_FALSE(h.hasSecure(AppStore::attemptAccount));
    ASSERT_TRUE(s.pendingCheckout.get());
    // The pending checkout keeps the key that was sent, which ties it to the order the service
    // made.
    EXPECT_EQ(s.pendingCheckout.get()->idempotencyKey, sentKey(0));
    EXPECT_EQ(s.pendingCheckout.get()->totalCents, 1300);
    EXPECT_EQ(h.secure(AppStore::pendingAccount), recordText(*s.pendingCheckout.get()));
    // The token for looking up an order is kept in the keychain under the order's own id, apart
    // from the order record in the defaults.
    EXPECT_EQ(h.secure(orderA), "token-" + orderA);
    ASSERT_EQ(s.orders->size(), 1);
    EXPECT_EQ(s.orders->first().status, OrderStatus::pendingPayment);
    EXPECT_EQ(s.orders->first().pickupEstimate, "15 min");
    EXPECT_EQ(s.orders->first().refundedCents, 0);
    EXPECT_EQ(decodeStoredList(*h.defaults.data(AppStore::ordersKey), decodeOrderRecord), s.orders.get());
    EXPECT_FALSE(s.checkoutMessage.get());
    // The bag is locked but not emptied: the payment is still open, and the customer needs the
    // contents back if it falls through.
    EXPECT_FALSE(s.canEditCart());
    EXPECT_EQ(s.cart->size(), 1);
    EXPECT_FALSE(s.isStartingCheckout.get());
}

TEST_F(StoreCheckout, PendingCheckoutAnswersWithItsPageAndNothingIsSent) {
    AppStore& s = ready();
    arrange(s.pendingCheckout, pending(orderA));
    arrange(s.checkoutMessage, QString("old"));
    // The contact is blank and would fail the readiness check, so getting the page shows that the
    // pending checkout is looked at first.
    const CheckoutResult<QUrl> result = begin(s, CustomerContact{});
    EXPECT_EQ(result->toString(), paymentPage);
    EXPECT_FALSE(s.checkoutMessage.get());

    // The same pending checkout without a page must not lead to a new order. The start fails
    // instead and points the customer to the payment status.
    arrange(s.pendingCheckout, pending(orderA, std::nullopt));
    const CheckoutResult<QUrl> none = begin(s);
    EXPECT_EQ(serviceCode(none), "checkout_unavailable");
    EXPECT_EQ(none.error().errorDescription(),
              "That secure payment page is no longer available. Check payment status; your bag remains saved.");
    // The explanation travels in the returned error only; the store's own message stays clear.
    EXPECT_FALSE(s.checkoutMessage.get());
    EXPECT_EQ(h.service.count(), 0);
}

// These checks run before the quote, in a fixed order: accepting orders, then the name, then the
// bag, then the prices. A row shows the order by having a second fault that a later check would
// report.
TEST_F(StoreCheckout, ReadinessChecksInOrder) {
    struct Case {
        const char* what;
        bool accepting;
        QString name;
        bool emptyBag, unconfirmed;
        QString code;  // empty: not configured
    } cases[] = {
        {"not accepting orders", false, "Ada", false, false, ""},
        {"blank name before the empty bag", true, " \n ", true, false, "invalid_pickup_name"},
        {"empty bag before the price check", true, "Ada", true, true, "empty_order"},
        {"a line needs the deli's price", true, "Ada", false, true, "price_confirmation_required"},
    };
    for (const Case& c : cases) {
        StoreHarness fresh;
        AppStore& s = fresh.make();
        arrange(s.apiStatus, APIStatus{true, "", c.accepting, true, std::nullopt, 15});
        CartLine l = line();
        if (c.unconfirmed) l.pricingResolved = false;
        // The bag is left as the new store has it when the row asks for an empty one.
        if (!c.emptyBag) arrange(s.cart, QList<CartLine>{l});
        const CheckoutResult<QUrl> result = fresh.run(s.beginCheckout(CustomerContact{c.name, "", ""}));
        ASSERT_FALSE(result) << c.what;
        if (c.code.isEmpty()) {
            EXPECT_EQ(result.error(), CheckoutError(APIClientError::notConfigured())) << c.what;
            EXPECT_EQ(result.error().errorDescription(), "Online checkout is not connected yet. Your bag is saved.");
        } else {
            EXPECT_EQ(serviceCode(result), c.code) << c.what;
        }
        // A readiness refusal leaves no trace: no message in the store, no request and no contact
        // in the keychain. The caller has only the returned error to show.
        EXPECT_FALSE(s.checkoutMessage.get()) << c.what;
        EXPECT_EQ(fresh.service.count(), 0) << c.what;
        EXPECT_FALSE(fresh.hasSecure(AppStore::contactAccount)) << c.what;
    }
}

TEST_F(StoreCheckout, ContactIsTrimmedStoredAndCarriedByTheAttempt) {
    AppStore& s = ready();
    // Replaces the good answer from ready. A success would clear the attempt, and the lines below
    // need it to still be there.
    h.service.on(checkouts, timedOut());
    (void)begin(s, CustomerContact{"  Ada Lovelace \n", " ada@example.com ", ""});
    EXPECT_EQ(s.customerContact.get(), (CustomerContact{"Ada Lovelace", "ada@example.com", ""}));
    // The keychain holds the trimmed contact, the same one that is in memory, so a later start
    // begins with clean values.
    EXPECT_EQ(h.secure(AppStore::contactAccount), recordText(s.customerContact.get()));
    ASSERT_TRUE(s.checkoutAttempt.get());
    EXPECT_EQ(s.checkoutAttempt.get()->pickupName, "Ada Lovelace");
    EXPECT_EQ(s.checkoutAttempt.get()->email, "ada@example.com");
    // An empty phone becomes an absent one in the attempt, while the contact keeps it as an empty
    // string.
    EXPECT_FALSE(s.checkoutAttempt.get()->phone);
    EXPECT_EQ(s.checkoutAttempt.get()->totalCents, 1300);
    EXPECT_TRUE(s.checkoutAttempt.get()->promisedAt);
}

// After a time-out nobody knows whether the service made the order. The attempt is therefore kept,
// and the same key goes out again so that the service can recognise the order.
TEST_F(StoreCheckout, TimeOutKeepsTheAttemptAndTheRetryReusesItsKey) {
    AppStore& s = ready();
    // Only the first submission times out; the retry gets the standing answer from ready.
    h.service.once(checkouts, timedOut());
    const CheckoutResult<QUrl> first = begin(s);
    ASSERT_FALSE(first);
    EXPECT_EQ(s.checkoutMessage.get(),
              "The ordering service did not respond in time. Your bag is saved; retrying checkout will use the same "
              "order key.");
    ASSERT_TRUE(s.checkoutAttempt.get());
    // The attempt is in the keychain as well as in memory, so the key outlives the app being
    // closed at this point.
    EXPECT_EQ(h.secure(AppStore::attemptAccount), recordText(*s.checkoutAttempt.get()));
    EXPECT_FALSE(s.canEditCart());

    // Resumed without a quote, whatever the contact now says.
    const CheckoutResult<QUrl> retry = begin(s, CustomerContact{});
    ASSERT_TRUE(retry);
    // One quote and two submissions: a new quote would mean a new attempt with another key.
    EXPECT_EQ(h.service.routes(), (QStringList{quotes, checkouts, checkouts}));
    EXPECT_EQ(sentKey(0), sentKey(1));
    EXPECT_FALSE(s.checkoutAttempt.get());
}

TEST_F(StoreCheckout, EachNewQuoteGetsItsOwnKey) {
    AppStore& s = ready();
    ASSERT_TRUE(begin(s));
    // Without this the second start would only return the page of the first checkout and send
    // nothing.
    arrange(s.pendingCheckout, std::nullopt);  // settled meanwhile
    ASSERT_TRUE(begin(s));
    EXPECT_NE(sentKey(0), sentKey(1));
}

// A held attempt goes out with its own key and quote. The blank contact does not stop it, because
// the readiness checks belong to new checkouts.
TEST_F(StoreCheckout, StoredAttemptIsSubmittedAsItWas) {
    AppStore& s = ready();
    arrange(s.checkoutAttempt, attempt("KEY-FROM-BEFORE"));
    const CheckoutResult<QUrl> result = begin(s, CustomerContact{});
    ASSERT_TRUE(result);
    EXPECT_EQ(h.service.routes(), QStringList{checkouts});
    EXPECT_EQ(sentKey(0), "KEY-FROM-BEFORE");
    EXPECT_EQ(body(h.service.requests().first())["quote_id"], "Q-OLD");
}

TEST_F(StoreCheckout, StaleQuoteAnswers) {
    AppStore& s = ready();
    // The quote itself fails here, so no attempt has been made yet and there is nothing to drop.
    h.service.once(quotes, serviceError("quote_expired", "That quote expired. Your bag is saved."));
    EXPECT_EQ(serviceCode(begin(s)), "quote_expired");
    EXPECT_FALSE(s.checkoutAttempt.get());
    EXPECT_EQ(s.checkoutMessage.get(), "That quote expired. Your bag is saved.");

    // Sold out at checkout: the attempt goes (memory and keychain), the menu is refreshed, then the message.
    h.service.once(checkouts, serviceError("item_sold_out", "The club is sold out."));
    // A sold-out answer makes the store load the configuration and the menu again, so both routes
    // need an answer.
    h.service.on("GET config", ok(configJSON("r1")));
    h.service.on("GET menu", ok(menuJSON({})));
    EXPECT_EQ(serviceCode(begin(s)), "item_sold_out");
    EXPECT_FALSE(s.checkoutAttempt.get());
    EXPECT_FALSE(h.hasSecure(AppStore::attemptAccount));
    EXPECT_TRUE(s.canEditCart());
    // Skips the first entry, the quote that failed above. The order matters: the menu is fetched
    // only after the submission was refused.
    EXPECT_EQ(h.service.routes().mid(1), (QStringList{quotes, checkouts, "GET config", "GET menu"}));
    // The service's sentence is still there after the refresh, so the customer learns why the
    // checkout stopped.
    EXPECT_EQ(s.checkoutMessage.get(), "The club is sold out.");
}

// A checkout writes to the keychain at three points, and what may be said depends on which one
// fails. Before the submission it is true that no order was made. After it the order may exist, so
// the attempt has to stay for a retry.
TEST_F(StoreCheckout, KeychainRefusals) {
    {
        // The attempt cannot be kept: nothing is submitted and the bag stays editable.
        AppStore& s = ready();
        // The refusal is set per account, which lets one write fail while the others go through.
        h.refusingKeychain.refused = {AppStore::attemptAccount};
        const CheckoutResult<QUrl> result = begin(s);
        ASSERT_FALSE(result);
        EXPECT_TRUE(result.error().secureStoreError());
        EXPECT_EQ(s.checkoutMessage.get(), result.error().errorDescription());
        EXPECT_TRUE(s.checkoutMessage.get()->contains(u"no order was submitted"));
        EXPECT_FALSE(s.checkoutAttempt.get());
        EXPECT_TRUE(s.canEditCart());
        EXPECT_EQ(h.service.routes(), QStringList{quotes});
    }
    {
        // The lookup token cannot be kept: the attempt stays for a retry, and nothing of the answer is stored.
        StoreHarness fresh;
        // Neither a service status nor a bag is arranged, since resuming an attempt needs neither.
        AppStore& s = fresh.make();
        fresh.service.on(checkouts, ok(checkoutJSON(orderA)));
        arrange(s.checkoutAttempt, attempt());
        fresh.refusingKeychain.refused = {orderA};
        // A copy to compare with later, which shows that the attempt was kept unchanged and not
        // replaced by a similar one.
        const CheckoutAttempt before = *s.checkoutAttempt.get();
        const CheckoutResult<QUrl> result = fresh.run(s.beginCheckout(ada));
        ASSERT_FALSE(result);
        EXPECT_TRUE(result.error().secureStoreError());
        EXPECT_TRUE(s.checkoutAttempt.get());
        // The service has made the order: saying that none was submitted would be false.
        EXPECT_EQ(s.checkoutMessage.get(), orderMayBePlaced);
        EXPECT_EQ(s.checkoutAttempt.get(), before);
        // The token is saved before the order is recorded. The other way round, the list could
        // show an order that cannot be looked up.
        EXPECT_TRUE(s.orders->isEmpty());
        EXPECT_FALSE(s.pendingCheckout.get());
        // Retrying sends the same key: the service gives back the same order.
        fresh.refusingKeychain.refused = {};
        fresh.service.on(checkouts, ok(checkoutJSON(orderA)));
        ASSERT_TRUE(fresh.run(s.beginCheckout(ada)));
        const QList<net::HTTPRequest> sent = fresh.service.requests(checkouts);
        ASSERT_EQ(sent.size(), 2);
        EXPECT_EQ(body(sent[0])["idempotency_key"], body(sent[1])["idempotency_key"]);
        EXPECT_EQ(body(sent[1])["idempotency_key"], before.idempotencyKey.toStdString());
    }
    {
        // The pending checkout cannot be kept: it stays in memory, the attempt stays too, the order is recorded.
        StoreHarness fresh;
        AppStore& s = fresh.make();
        fresh.service.on(checkouts, ok(checkoutJSON(orderA)));
        arrange(s.checkoutAttempt, attempt());
        // Arranging sets the attempt in memory only. It has to be in the keychain as well, because
        // the restart further down can restore only what was stored there.
        ASSERT_TRUE(fresh.settle(s.persistCheckoutAttempt()));
        fresh.refusingKeychain.refused = {AppStore::pendingAccount};
        const CheckoutAttempt before = *s.checkoutAttempt.get();
        const CheckoutResult<QUrl> result = fresh.run(s.beginCheckout(ada));
        ASSERT_FALSE(result);
        EXPECT_TRUE(result.error().secureStoreError());
        // Memory holds both records at this point. The pending checkout is looked at first, so a
        // retry while the app runs opens the page and does not submit again.
        EXPECT_TRUE(s.pendingCheckout.get());
        EXPECT_TRUE(s.checkoutAttempt.get());
        EXPECT_TRUE(fresh.hasSecure(AppStore::attemptAccount));
        EXPECT_EQ(s.orders->size(), 1);
        // The service has made the order here too: not "no order was submitted".
        EXPECT_EQ(s.checkoutMessage.get(), orderMayBePlaced);
        EXPECT_EQ(result.error().errorDescription(), orderMayBePlaced);
        EXPECT_EQ(s.checkoutAttempt.get(), before);
        EXPECT_EQ(fresh.secure(AppStore::attemptAccount), recordText(before));
        // Retrying now opens the order's page, sending nothing.
        fresh.refusingKeychain.refused = {};
        const CheckoutResult<QUrl> again = fresh.run(s.beginCheckout(ada));
        ASSERT_TRUE(again);
        EXPECT_EQ(again->toString(), paymentPage);
        EXPECT_EQ(fresh.service.requests(checkouts).size(), 1);
        // After a restart only the attempt is left: retrying sends its key, and the service gives back the
        // same order.
        AppStore& restarted = fresh.make();
        // The pending checkout never reached the keychain, so restoring brings back the attempt
        // alone.
        fresh.run(restarted.restoreIfNeeded());
        ASSERT_EQ(restarted.checkoutAttempt.get(), before);
        ASSERT_TRUE(fresh.run(restarted.beginCheckout(ada)));
        const QList<net::HTTPRequest> sent = fresh.service.requests(checkouts);
        ASSERT_EQ(sent.size(), 2);
        EXPECT_EQ(body(sent[1])["idempotency_key"], before.idempotencyKey.toStdString());
        // The service returns the order that is already listed, and it is replaced instead of
        // added a second time.
        EXPECT_EQ(restarted.orders->size(), 1);
    }
}

// The service's answer decides what happens to the bag and the lock. The order is recorded and the
// attempt dropped in each of these cases, since an answer that was received and stored settles the
// attempt.
TEST_F(StoreCheckout, SubmissionOutcomes) {
    struct Case {
        // Both values count. "paid" with status "new" is confirmed and empties the bag, but "paid"
        // with "pending_payment" is still treated as open: the page is returned and the bag stays
        // locked.
        QString payment, status;
        bool page;
        QString code;  // empty: the page is returned
        bool bagEmptied, pendingHeld;
    } cases[] = {
        {"paid", "new", true, "payment_already_confirmed", true, false},
        {"pending", "expired", true, "checkout_closed", false, false},
        {"pending", "pending_payment", false, "checkout_unavailable", false, true},
        {"paid", "pending_payment", true, "", false, true},
    };
    for (const Case& c : cases) {
        StoreHarness fresh;
        AppStore& s = fresh.make();
        arrange(s.cart, QList<CartLine>{line()});
        arrange(s.checkoutAttempt, attempt());
        // Puts the attempt in the keychain first; otherwise its absence at the end would prove
        // nothing.
        ASSERT_TRUE(fresh.settle(s.persistCheckoutAttempt()));
        fresh.service.on(checkouts, ok(checkoutJSON(orderA, c.payment, c.status,
                                                    c.page ? std::optional<QString>(paymentPage) : std::nullopt)));
        const CheckoutResult<QUrl> result = fresh.run(s.beginCheckout(ada));
        const std::string what = (c.payment + "/" + c.status).toStdString();

        EXPECT_EQ(serviceCode(result), c.code) << what;
        if (!result) {
            EXPECT_EQ(s.checkoutMessage.get(), result.error().errorDescription()) << what;
        }
        EXPECT_EQ(s.cart->isEmpty(), c.bagEmptied) << what;
        EXPECT_EQ(s.pendingCheckout.get().has_value(), c.pendingHeld) << what;
        // Memory and keychain must agree. A pending checkout left in only one of them would lock
        // or unlock the bag after a restart.
        EXPECT_EQ(fresh.hasSecure(AppStore::pendingAccount), c.pendingHeld) << what;
        EXPECT_FALSE(s.checkoutAttempt.get()) << what;
        EXPECT_FALSE(fresh.hasSecure(AppStore::attemptAccount)) << what;
        EXPECT_EQ(s.orders->size(), 1) << what;
        // The bag is locked exactly when a pending checkout is held, because the attempt is gone
        // by now.
        EXPECT_EQ(s.canEditCart(), !c.pendingHeld) << what;
    }
}

TEST_F(StoreCheckout, AlreadyPaidAndClosedMessagesAreTheStatusSentences) {
    AppStore& s = ready();
    arrange(s.checkoutAttempt, attempt());
    h.service.on(checkouts, ok(checkoutJSON(orderA, "paid", "new")));
    EXPECT_EQ(begin(s).error().errorDescription(), "Your order is confirmed.");
    // The first answer settled the previous attempt, so a new one is needed to submit again
    // without a quote.
    arrange(s.checkoutAttempt, attempt());
    h.service.on(checkouts, ok(checkoutJSON(orderA, "pending", "expired")));
    EXPECT_EQ(begin(s).error().errorDescription(), "This payment session expired. Your bag is still saved.");
    EXPECT_EQ(s.orders->size(), 1);  // the same order is replaced in place, not added twice
}

TEST_F(StoreCheckout, PushPreferenceIsSentWithTheSubmissionWhenAlertsAreOn) {
    AppStore& s = ready();
    arrange(s.readyAlertsEnabled, true);
    h.service.on("PUT orders/" + orderA + "/notifications", ok(notificationJSON(true)));
    ASSERT_TRUE(begin(s));  // no token yet: no PUT
    EXPECT_EQ(h.service.count("PUT orders/" + orderA + "/notifications"), 0);
    EXPECT_FALSE(h.defaults.contains(AppStore::remotePushOrdersKey));

    // Clears the way for a second checkout, which would otherwise stop at the pending one.
    arrange(s.pendingCheckout, std::nullopt);
    h.defaults.set(AppStore::apnsTokenKey, QString("00ff"));
    ASSERT_TRUE(begin(s));
    // Leaves out the quote and submission of the first start. The preference goes last because it
    // needs the order's id and its lookup token.
    EXPECT_EQ(h.service.routes().mid(2), (QStringList{quotes, checkouts, "PUT orders/" + orderA + "/notifications"}));
    const net::HTTPRequest put = h.service.requests("PUT orders/" + orderA + "/notifications").first();
    // The request is authorised with the token of this one order, the same that was stored under
    // its id.
    EXPECT_EQ(net::headerValue(put.headers, "Authorization"), "Bearer token-" + orderA);
    EXPECT_EQ(body(put)["push_destination"], "apns:00ff");
    // The order is listed as having remote alerts only once the service has accepted the
    // preference.
    EXPECT_EQ(h.defaults.stringArray(AppStore::remotePushOrdersKey), QStringList{orderA});

    arrange(s.pendingCheckout, std::nullopt);
    h.service.on("PUT orders/" + orderA + "/notifications", unreachable());
    ASSERT_TRUE(begin(s));  // a failed preference never stops the checkout
    // The failed request also takes the order off the list again, so it no longer counts as
    // covered by remote alerts.
    EXPECT_EQ(h.defaults.stringArray(AppStore::remotePushOrdersKey), QStringList{});
}

TEST_F(StoreCheckout, BlankEmailIsLeftOut) {
    AppStore& s = ready();
    // Set on the attempt directly, because a contact passed to a new checkout is trimmed before
    // the attempt is made. This shows that the submission cleans the values as well: a blank email
    // is left out and " 555 " goes as "555".
    CheckoutAttempt a = attempt();
    a.email = QString("   ");
    a.phone = QString(" 555 ");
    arrange(s.checkoutAttempt, a);
    ASSERT_TRUE(begin(s));
    const json::Value sent = body(h.service.requests(checkouts).first());
    EXPECT_FALSE(sent.contains("email"));
    EXPECT_EQ(sent["phone"], "555");
}

TEST_F(StoreCheckout, SecondStartWhileOneRunsIsRefusedAndSendsNothing) {
    AppStore& s = ready();
    // Held requests are counted but not answered, so the first start stays suspended at its quote
    // while the second one is tried.
    h.transport.setHolding(true);
    auto first = std::make_shared<std::optional<CheckoutResult<QUrl>>>();
    // The store and the result are passed as parameters because a coroutine keeps its parameters
    // in its own frame. Captures would live in the lambda object, which is gone after this
    // statement while the task is still suspended.
    rt::TaskHandle running = h.start([](AppStore& store, auto out) -> rt::Task<void> {
        out->emplace(co_await store.beginCheckout(ada));
    }(s, first));
    EXPECT_TRUE(s.isStartingCheckout.get());
    EXPECT_EQ(h.service.count(), 1);

    // The screen was left and entered again: its new start must not quote a second time.
    const CheckoutResult<QUrl> second = begin(s);
    // The refusal comes before any request, so the count stays at 1 and no second key is made.
    EXPECT_EQ(serviceCode(second), "checkout_in_progress");
    EXPECT_EQ(h.service.count(), 1);

    // Holding is switched off before the release; otherwise the submission that follows the quote
    // would be held in turn and the task would never finish.
    h.transport.setHolding(false);
    h.transport.releaseAll();
    h.executor.runUntilIdle();
    ASSERT_TRUE(running.isDone());
    ASSERT_TRUE(first->has_value());
    EXPECT_TRUE(**first);
    EXPECT_EQ(h.service.routes(), (QStringList{quotes, checkouts}));
    EXPECT_EQ(s.orders->size(), 1);
    EXPECT_FALSE(s.isStartingCheckout.get());
}

// Cancelling while the submission is under way must clear the running flag, or each later start
// would be refused as already in progress.
TEST_F(StoreCheckout, CancelledStartReleasesItsGuardAndKeepsTheAttempt) {
    AppStore& s = ready();
    h.service.on(quotes, ok(quoteJSON()));
    h.transport.setHolding(true);
    rt::TaskHandle running = h.start([](AppStore& store) -> rt::Task<void> {
        (void)co_await store.beginCheckout(ada);
    }(s));
    // Holding stays on, so only the quote gets through. The attempt is therefore stored and
    // submitted, but its answer never arrives.
    h.transport.releaseNext();  // the quote answers; the checkout request is held
    h.executor.runUntilIdle();
    ASSERT_TRUE(s.checkoutAttempt.get());
    running.cancel();
    h.executor.runUntilIdle();
    EXPECT_TRUE(running.wasCancelled());
    EXPECT_FALSE(s.isStartingCheckout.get());
    EXPECT_TRUE(s.checkoutAttempt.get());  // cancellation proves nothing stale
}

// An attempt is dropped only when the service's code proves that it can't succeed any more. A
// network failure, a keychain error or an already confirmed payment proves no such thing, and
// dropping the key then would risk a second order.
TEST(StoreCheckoutState, StaleAttemptRule) {
    struct Case {
        CheckoutError error;
        // Codes are compared exactly: "quote_expired " with a space at the end does not count as
        // "quote_expired", and the attempt stays.
        bool dropped;
    } cases[] = {
        {APIClientError::service("quote_expired", "x"), true},
        {APIClientError::service("quote_not_found", "x"), true},
        {APIClientError::service("quote_already_used", "x"), true},
        {APIClientError::service("ingredient_sold_out", "x"), true},
        {APIClientError::service("checkout_incomplete", "x"), true},
        {APIClientError::service("quote_expired ", "x"), false},
        {APIClientError::service("payment_already_confirmed", "x"), false},
        {APIClientError::networkUnavailable(), false},
        {SecureStore::SecureStoreError::unavailable(-25293), false},
    };
    for (const Case& c : cases) {
        StoreHarness h;
        AppStore& s = h.make();
        arrange(s.checkoutAttempt, attempt());
        ASSERT_TRUE(h.settle(s.persistCheckoutAttempt()));
        s.discardAttemptIfStale(c.error);
        // The call above does not wait for the keychain, so the executor has to run before the
        // stored item is checked.
        h.executor.runUntilIdle();
        EXPECT_EQ(!s.checkoutAttempt.get(), c.dropped) << c.error.errorDescription().toStdString();
        EXPECT_EQ(!h.hasSecure(AppStore::attemptAccount), c.dropped);
    }

    StoreHarness h;
    AppStore& s = h.make();
    // The text is no valid record, which shows that the item is removed without being read first.
    h.putSecure(AppStore::attemptAccount, "left over");
    EXPECT_TRUE(h.settle(s.persistCheckoutAttempt()));  // no attempt: the item goes
    EXPECT_FALSE(h.hasSecure(AppStore::attemptAccount));
    arrange(s.pendingCheckout, pending(orderA));
    // An order is built from the pending checkout only for that checkout's own id; another id
    // gives nothing.
    EXPECT_FALSE(s.orderFromPendingCheckout(orderB));
    EXPECT_EQ(s.orderFromPendingCheckout(orderA)->displayNumber, "0123456789ABCDEF0123");
}
