/*
 * Follows orders after checkout: refreshing one with its lookup token, settling the pending
 * checkout from the answer, and entering by link or by tapped notification. A test fills secure
 * storage and preferences, makes the store, scripts one answer per route, runs a task to its end,
 * and then reads the store's state beside the log of requests. What a restore has to find must be
 * stored before the restore runs. Tests of overlap hold the transport, so that a task stops at its
 * request while another one starts.
 */
#include "store_harness.h"
#include "support/store_arranger.h"

using testsupport::arrange;

using namespace storetest;

namespace {

// The same key scripts an answer and appears in the request log, so it has to equal method, space
// and path exactly as the store sends them.
QString orderRoute(const QString& id) { return QStringLiteral("GET orders/") + id; }

// The spawned task in the overlap case has no caller to take its bool. Taking the task by value
// keeps it in this coroutine's frame for as long as the await lasts.
rt::Task<void> ignoringResult(rt::Task<bool> task) { (void)co_await std::move(task); }

// Expected when an order has no lookup token in secure storage. It is compared in full, so a
// change of wording in the store has to be made here too.
const QString lookupMissing =
    QStringLiteral("Secure order lookup is unavailable on this device. Your bag and order reference are still saved.");

// A store with order A kept, its lookup token stored and a pending checkout for it holding the bag.
AppStore& storeWithPendingOrder(StoreHarness& h) {
    // Both secrets go in before the restore, since that is the step that reads the pending record
    // back into the store.
    h.putSecure(orderA, "tok-a");
    h.putSecure(AppStore::pendingAccount, recordText(pending(orderA)));
    AppStore& s = h.make();
    h.run(s.restoreIfNeeded());
    return s;
}

// GoogleTest builds a new fixture for each test, so stored secrets, scripted answers and request
// counts do not carry over. Where a test loops over cases that settle or notify, it makes a
// harness per case for the same reason.
class StoreOrders : public ::testing::Test {
protected:
    AppStore& withPendingOrder() { return storeWithPendingOrder(h); }
    StoreHarness h;
};

}  // namespace

// The order is kept but has no token, so the refresh ends before any request and leaves a sentence
// instead. The empty set at the end matters: an id left in it would make later refreshes of that
// order look like overlaps and be dropped.
TEST_F(StoreOrders, MissingLookupTokenSendsNothing) {
    AppStore& s = h.make();
    arrange(s.orders, QList<OrderRecord>{order(orderA)});
    EXPECT_FALSE(h.run(s.canRefreshOrder(orderA)));
    h.run(s.refreshOrder(orderA));
    EXPECT_EQ(s.checkoutMessage.get(), lookupMissing);
    EXPECT_EQ(h.service.count(), 0);
    EXPECT_TRUE(s.refreshingOrderIDs->isEmpty());
}

// The ids fail by shape: path characters, lower case, and nothing at all. Unlike a missing token,
// a bad id leaves no sentence.
TEST_F(StoreOrders, ForeignOrderIDsAreNeverALookupOrAPath) {
    AppStore& s = h.make();
    for (const QString& id : {QString("QD-../../config"), QString("qd-0123456789abcdef0123"), QString("")}) {
        // With a token stored and the order kept, the shape of the id is the one thing left that
        // can stop the refresh.
        h.putSecure(id, "tok");
        arrange(s.orders, QList<OrderRecord>{order(id)});
        EXPECT_FALSE(h.run(s.canRefreshOrder(id)));
        h.run(s.refreshOrder(id));
        EXPECT_FALSE(s.checkoutMessage.get());
        EXPECT_TRUE(s.refreshingOrderIDs->isEmpty());
        // The id must not even reach the keychain, so the shape check has to come before the token
        // is read, not just before the path is built.
        EXPECT_FALSE(h.refusingKeychain.readAccounts.contains(id));
    }
    // Checked after the loop, so one request for any of the three ids would fail it.
    EXPECT_EQ(h.service.count(), 0);
}

// The order list is empty here, so the new record has to draw on the pending checkout for what it
// needs beside the service's answer.
TEST_F(StoreOrders, FirstRefreshOfASubmittedOrderBuildsTheRecordFromThePendingCheckout) {
    AppStore& s = h.make();
    h.putSecure(orderA, "tok-a");
    // At this point the order is neither kept nor pending. The answer is still yes, because the
    // question is about the id and its token, not about the order list.
    EXPECT_TRUE(h.run(s.canRefreshOrder(orderA)));
    arrange(s.pendingCheckout, pending(orderA));
    h.service.on(orderRoute(orderA), ok(orderJSON(orderA, "pending_payment", "pending", paymentPage, 18)));
    h.run(s.refreshOrder(orderA));

    ASSERT_EQ(h.service.count(), 1);
    EXPECT_EQ(net::headerValue(h.service.requests().first().headers, "Authorization"), "Bearer tok-a");
    ASSERT_EQ(s.orders->size(), 1);
    const OrderRecord& record = s.orders->first();
    EXPECT_EQ(record.displayNumber, "0123456789ABCDEF0123");
    // The 18 given to orderJSON comes back as the text "18 min".
    EXPECT_EQ(record.pickupEstimate, "18 min");
    EXPECT_EQ(record.refundedCents, 0);
    EXPECT_EQ(record.totalCents, 1300);
    EXPECT_TRUE(s.apiStatus->isConnected);
    EXPECT_EQ(s.apiStatus->message, "Menu available");  // only the connection flag follows an order
    // The list is stored in the same refresh. Decoding it and comparing records keeps the test
    // independent of how the bytes are laid out.
    EXPECT_EQ(decodeStoredList(*h.defaults.data(AppStore::ordersKey), decodeOrderRecord), s.orders.get());
    EXPECT_FALSE(s.checkoutMessage.get());  // still waiting, and the page is there
}

// The token is there, so the request is made, but there is no record to update and no checkout to
// build one from. The answer is then dropped whole: not even the connection flag is raised.
TEST_F(StoreOrders, OrderThatIsNeitherKeptNorPendingIsDropped) {
    AppStore& s = h.make();
    h.putSecure(orderB, "tok-b");
    h.service.on(orderRoute(orderB), ok(orderJSON(orderB, "new", "paid")));
    h.run(s.refreshOrder(orderB));
    EXPECT_EQ(h.service.count(), 1);
    EXPECT_TRUE(s.orders->isEmpty());
    EXPECT_FALSE(s.apiStatus->isConnected);
}

// Status and payment decide together. "new" with a pending payment settles nothing, and neither
// does "pending_payment" with a paid one. A paid order that is new or cancelled ends the checkout
// and empties the bag; a failed or expired one ends the checkout but keeps the bag for another
// try.
TEST_F(StoreOrders, SettlingThePendingCheckout) {
    struct Case {
        QString status, payment;
        std::optional<QString> url;
        // Two flags, because a failed payment clears the checkout and not the bag. In these cases
        // an emptied bag always comes with a cleared checkout, and it also stands for the order's
        // screen being opened.
        bool bagEmptied, pendingCleared;
        std::optional<QString> message;
    } cases[] = {
        {"new", "paid", std::nullopt, true, true, QString("Your order is confirmed.")},
        {"cancelled", "paid", std::nullopt, true, true, QString("This order was cancelled.")},
        {"payment_failed", "failed", std::nullopt, false, true,
         QString("No order was sent to the kitchen. Your bag is still saved.")},
        {"expired", "pending", std::nullopt, false, true, QString("This payment session expired. Your bag is still saved.")},
        {"new", "pending", paymentPage, false, false, QString("Checking the ordering service for confirmed payment\u2026")},
        // A page still offered clears no sentence but the refresh's own (the link that set this one ends it).
        {"pending_payment", "paid", paymentPage, false, false,
         QString("Checking the ordering service for confirmed payment\u2026")},
        {"pending_payment", "pending", std::nullopt, false, false,
         QString("That secure payment page is no longer available. Payment is not confirmed, and your bag remains saved.")},
    };
    for (const Case& c : cases) {
        StoreHarness fresh;
        fresh.putSecure(orderA, "tok-a");
        fresh.putSecure(AppStore::pendingAccount, recordText(pending(orderA)));
        AppStore& s = fresh.make();
        fresh.run(s.restoreIfNeeded());
        // Taken after the restore, so a kept bag is compared with what the store really held
        // before the refresh.
        const QList<CartLine> bag = s.cart.get();
        // Set before the refresh, so a case that expects this sentence afterwards shows that the
        // refresh left it alone.
        arrange(s.checkoutMessage, QString("Checking the ordering service for confirmed payment\u2026"));
        fresh.service.on(orderRoute(orderA), ok(orderJSON(orderA, c.status, c.payment, c.url)));
        fresh.run(s.refreshOrder(orderA));

        const std::string what = (c.status + "/" + c.payment).toStdString();
        EXPECT_EQ(s.cart->isEmpty(), c.bagEmptied) << what;
        if (c.bagEmptied) {
            // An emptied bag is written as an empty list, not removed: the dereference needs
            // stored data to be there.
            EXPECT_EQ(decodeStoredList(*fresh.defaults.data(AppStore::cartKey), decodeCartLine), QList<CartLine>{});
        } else {
            EXPECT_EQ(s.cart.get(), bag) << what;
        }
        // Memory and secure storage have to agree. A record left behind in storage would bring a
        // settled checkout back at the next restore.
        EXPECT_EQ(!s.pendingCheckout.get(), c.pendingCleared) << what;
        EXPECT_EQ(!fresh.hasSecure(AppStore::pendingAccount), c.pendingCleared) << what;
        // The bag is locked for as long as a checkout is pending, so it becomes editable exactly
        // in the cases that clear one.
        EXPECT_EQ(s.canEditCart(), c.pendingCleared) << what;
        EXPECT_EQ(s.checkoutMessage.get(), c.message) << what;
        if (!c.pendingCleared) {
            // The pending checkout takes its page from the latest answer. In the last case the
            // answer has none, so the stored page goes too, and the sentence about the missing
            // page is shown.
            EXPECT_EQ(s.pendingCheckout.get()->checkoutURL.has_value(), c.url.has_value()) << what;
        }
        EXPECT_EQ(s.orders->first().status, *orderStatusFromRawValue(c.status)) << what;
        // A paid order is shown: its screen on the Orders tab.
        EXPECT_EQ(s.requestedOrderID.get() == orderA, c.bagEmptied) << what;
        EXPECT_EQ(s.selectedTab.get() == 2, c.bagEmptied) << what;
    }
}

// The refresh's own sentence goes when the service offers the page again; a sentence it did not set stays, such
// as the browser's refusal of the page, whose cause the refresh does not end.
TEST_F(StoreOrders, APageOfferedAgainClearsOnlyTheRefreshsOwnSentence) {
    AppStore& s = withPendingOrder();
    const QString noPage =
        "That secure payment page is no longer available. Payment is not confirmed, and your bag remains saved.";
    h.service.on(orderRoute(orderA), ok(orderJSON(orderA, "pending_payment", "pending")));
    h.run(s.refreshOrder(orderA));
    EXPECT_EQ(s.checkoutMessage.get(), noPage);
    // Scripting a route again replaces its standing answer, which then serves both of the next two
    // refreshes.
    h.service.on(orderRoute(orderA), ok(orderJSON(orderA, "pending_payment", "pending", paymentPage)));
    h.run(s.refreshOrder(orderA));
    EXPECT_FALSE(s.checkoutMessage.get());

    const QString notOpened = "The secure payment page could not be opened. Your bag and checkout are saved.";
    // The next refresh gets the same answer that has just cleared the other sentence. The one
    // difference is who set the text, so this shows that the refresh remembers its own.
    s.showCheckoutMessage(notOpened);
    h.run(s.refreshOrder(orderA));
    EXPECT_EQ(s.checkoutMessage.get(), notOpened);
    // A settled payment is real news, and its sentence replaces whatever stands there, whoever set
    // it.
    h.service.on(orderRoute(orderA), ok(orderJSON(orderA, "new", "paid")));
    h.run(s.refreshOrder(orderA));
    EXPECT_EQ(s.checkoutMessage.get(), "Your order is confirmed.");
}

// A refresh that finds the pending checkout paid closes the bag sheet and opens the order's screen, as the
// payment-return link does; the link and the refresh, in either order or together, open it once.
TEST_F(StoreOrders, APaidCheckoutOpensItsOrderOnceWhicheverNewsComesFirst) {
    enum class First { refresh, link, together };
    for (const First first : {First::refresh, First::link, First::together}) {
        StoreHarness fresh;
        AppStore& s = storeWithPendingOrder(fresh);
        // The sheet starts open and the tab away from Orders, so that closing the one and
        // switching the other can be seen.
        arrange(s.isCartPresented, true);
        arrange(s.selectedTab, 0);
        // The callback may run for changes to other fields, so a value is added just when it
        // differs from the last. A request that was cleared and made again would leave extra
        // entries. The list is declared before the subscription and so outlives the callback that
        // writes to it.
        QList<std::optional<QString>> shown{std::nullopt};  // the order screen requested, each change in turn
        const observation::Subscription watch = s.subscribe([&] {
            if (shown.last() != s.requestedOrderID.get()) shown << s.requestedOrderID.get();
        });
        fresh.service.on(orderRoute(orderA), ok(orderJSON(orderA, "new", "paid")));
        const QString link = "quenderhofs-order://checkout/return?result=returned&order=" + orderA;
        if (first == First::refresh) {
            fresh.run(s.refreshOrder(orderA));
            EXPECT_TRUE(fresh.run(s.handleIncomingURL(link)));
        } else if (first == First::link) {
            EXPECT_TRUE(fresh.run(s.handleIncomingURL(link)));
            fresh.run(s.refreshOrder(orderA));
        } else {
            // The poll's refresh is under way when the link comes.
            fresh.transport.setHolding(true);
            // Running until idle brings the refresh to its held request. The link then finds the
            // order still pending and already being refreshed, which is the race this case is
            // about.
            rt::spawn(fresh.executor, s.refreshOrder(orderA));
            fresh.executor.runUntilIdle();
            rt::spawn(fresh.executor, ignoringResult(s.handleIncomingURL(link)));
            fresh.executor.runUntilIdle();
            // Holding ends before the release, so that a further request made by the resumed tasks
            // is not held as well.
            fresh.transport.setHolding(false);
            fresh.transport.releaseAll();
            fresh.executor.runUntilIdle();
        }
        const int what = int(first);
        EXPECT_EQ(shown, (QList<std::optional<QString>>{std::nullopt, orderA})) << what;
        EXPECT_FALSE(s.isCartPresented.get()) << what;
        EXPECT_EQ(s.selectedTab.get(), 2) << what;
        // The rest is as the refresh leaves it.
        EXPECT_TRUE(s.cart->isEmpty()) << what;
        EXPECT_FALSE(s.pendingCheckout.get()) << what;
        EXPECT_FALSE(fresh.hasSecure(AppStore::pendingAccount)) << what;
        // The service's word "new" is OrderStatus::received in the store.
        EXPECT_EQ(s.orders->first().status, OrderStatus::received) << what;
    }
}

// "Your order is confirmed." speaks of the paid checkout, whose order now has its screen: a bag started over
// (reordered, or filled again after the payment emptied it) is a new order, and the sentence does not stand above
// its button. A line added to a bag that is still there keeps what was said of it.
TEST_F(StoreOrders, ABagStartedOverEndsTheLastCheckoutsSentence) {
    enum class Next { reorder, addToEmptiedBag, addToKeptBag };
    for (const Next next : {Next::reorder, Next::addToEmptiedBag, Next::addToKeptBag}) {
        StoreHarness fresh;
        AppStore& s = storeWithPendingOrder(fresh);
        arrange(s.menu, QList<MenuItem>{item("club", 1200)});
        // The kept bag needs a failed payment: that answer ends the checkout, so the bag can be
        // edited again, yet leaves its lines in place.
        const bool paid = next != Next::addToKeptBag;
        fresh.service.on(orderRoute(orderA), ok(orderJSON(orderA, paid ? "new" : "payment_failed",
                                                           paid ? "paid" : "failed")));
        fresh.run(s.refreshOrder(orderA));
        const QString said = s.checkoutMessage.get().value_or(QString());
        // Without this the test could pass for nothing, since a sentence that was never set is
        // also absent at the end.
        ASSERT_EQ(said, paid ? "Your order is confirmed." : "No order was sent to the kitchen. Your bag is still saved.");

        if (next == Next::reorder) {
            s.reorder(s.orders->first());
        } else {
            EXPECT_EQ(s.placeLine(line("club", 1)), std::nullopt);
        }
        const int what = int(next);
        // Shows that reordering or adding really put a line in the emptied bag, so the missing
        // sentence is not the result of a refused change.
        EXPECT_FALSE(s.cart->isEmpty()) << what;
        if (next == Next::addToKeptBag) {
            EXPECT_EQ(s.checkoutMessage.get(), said) << what;
        } else {
            EXPECT_FALSE(s.checkoutMessage.get()) << what;
        }
    }
}

// The payment-return link's "Checking" sentence lasts as long as its check: once the refreshes are over it goes,
// whether they settled the order or found it already settled by the poll.
TEST_F(StoreOrders, TheCheckingSentenceEndsWithItsCheck) {
    AppStore& s = withPendingOrder();
    h.service.on(orderRoute(orderA), ok(orderJSON(orderA, "new", "paid")));
    h.run(s.refreshOrder(orderA));  // the poll settles it first
    EXPECT_EQ(s.checkoutMessage.get(), "Your order is confirmed.");
    // The checkout is no longer pending when the link comes, so its refresh has nothing to settle
    // and no new sentence to give. The link's text has replaced the confirmation and then goes
    // itself, leaving none. When the link is first, the confirmation stays, as
    // PaymentReturnForThePendingOrderAsksOnce shows.
    EXPECT_TRUE(h.run(s.handleIncomingURL("quenderhofs-order://checkout/return?result=returned&order=" + orderA)));
    EXPECT_FALSE(s.checkoutMessage.get());
    EXPECT_EQ(s.requestedOrderID.get(), orderA);

    // Still waiting for the payment, with the page there: nothing is left to say either.
    StoreHarness other;
    other.putSecure(orderA, "tok-a");
    other.putSecure(AppStore::pendingAccount, recordText(pending(orderA)));
    // No restore is run by hand: the link does it first, and so finds the pending checkout.
    AppStore& waiting = other.make();
    other.service.on(orderRoute(orderA), ok(orderJSON(orderA, "pending_payment", "pending", paymentPage)));
    EXPECT_TRUE(other.run(waiting.handleIncomingURL("quenderhofs-order://checkout/return?result=returned&order=" + orderA)));
    EXPECT_FALSE(waiting.checkoutMessage.get());
}

// A 404 is not taken as proof that the order is gone. The list and the checkout stay as they were,
// and the id leaves the refreshing set so that a later try can run.
TEST_F(StoreOrders, FailedFetchKeepsEverythingAndSaysSo) {
    AppStore& s = withPendingOrder();
    const QList<OrderRecord> before = s.orders.get();
    h.service.on(orderRoute(orderA), serviceError("order_not_found", "No such order", 404));
    h.run(s.refreshOrder(orderA));
    EXPECT_EQ(s.checkoutMessage.get(), "Unable to refresh the order yet. Your bag and last known status are saved.");
    EXPECT_EQ(s.orders.get(), before);
    EXPECT_TRUE(s.pendingCheckout.get());
    EXPECT_TRUE(s.refreshingOrderIDs->isEmpty());
}

// The guard is per order, not for the whole store. With the transport holding, A's first refresh
// and B's each wait at a request, which gives the count of two.
TEST_F(StoreOrders, OverlappingRefreshOfOneOrderIsDroppedAndCancellationIsSilent) {
    AppStore& s = withPendingOrder();
    h.putSecure(orderB, "tok-b");
    h.transport.setHolding(true);
    rt::TaskHandle first = h.start(s.refreshOrder(orderA));
    rt::TaskHandle again = h.start(s.refreshOrder(orderA));
    rt::TaskHandle other = h.start(s.refreshOrder(orderB));
    // Done while the transport is still holding, so this refresh ended without waiting for the one
    // before it.
    EXPECT_TRUE(again.isDone());
    EXPECT_EQ(h.service.count(), 2);  // a different order runs side by side
    EXPECT_EQ(s.refreshingOrderIDs.get(), (QSet<QString>{orderA, orderB}));

    first.cancel();
    other.cancel();
    // The cancelled tasks need the executor to unwind and take their ids out of the set. No
    // sentence follows, unlike after a failed fetch.
    h.executor.runUntilIdle();
    EXPECT_TRUE(s.refreshingOrderIDs->isEmpty());
    EXPECT_FALSE(s.checkoutMessage.get());
    EXPECT_TRUE(s.pendingCheckout.get());
}

// Four things are needed for a notification: a change to ready, alerts switched on, a captured
// payment, and no push confirmed for the order. The last of these avoids telling the customer
// twice. The first case posts on preparing to ready, then nothing on ready to ready, so its count
// stays at 1 after two refreshes.
TEST_F(StoreOrders, ReadyNotificationOnceWhenAlertsAreOnAndPaid) {
    struct Case {
        const char* what;
        bool alerts;
        QString payment;
        bool pushConfirmed;
        int notifications;
    } cases[] = {
        {"alerts on, paid", true, "paid", false, 1},
        {"alerts off", false, "paid", false, 0},
        {"payment not captured", true, "pending", false, 0},
        {"service pushes it", true, "paid", true, 0},
        {"refunded counts as captured", true, "refunded", false, 1},
    };
    for (const Case& c : cases) {
        StoreHarness fresh;
        fresh.putSecure(orderA, "tok-a");
        // Lists the orders the service has agreed to push for; the store then leaves the
        // notification to it.
        if (c.pushConfirmed) fresh.defaults.set(AppStore::remotePushOrdersKey, QStringList{orderA});
        AppStore& s = fresh.make();
        arrange(s.readyAlertsEnabled, c.alerts);
        arrange(s.orders, QList<OrderRecord>{order(orderA, OrderStatus::preparing)});
        fresh.service.on(orderRoute(orderA), ok(orderJSON(orderA, "ready", c.payment)));
        fresh.run(s.refreshOrder(orderA));
        fresh.run(s.refreshOrder(orderA));  // ready again: the previous status is ready now
        // Lets posts still queued come through, so that an unwanted second one would be counted.
        fresh.executor.runUntilIdle();
        ASSERT_EQ(fresh.notifier.posted.size(), c.notifications) << c.what;
        if (c.notifications) {
            const notify::NotificationRequest& posted = fresh.notifier.posted.first();
            EXPECT_EQ(posted.identifier, "quenderhofs-ready-" + orderA);
            EXPECT_EQ(posted.title, "Order #0123456789ABCDEF0123 is ready");
            EXPECT_EQ(posted.body, "Pick it up at Quenderhof's Deli, 418 S Main Street.");
            EXPECT_TRUE(posted.defaultSound);
        }
    }
}

// New orders go to the front. After ids 0 to 49 the list runs from 49 down to 0; adding 50 pushes
// 0 off the end and leaves 1 last.
TEST_F(StoreOrders, UpsertKeepsFiftyNewestAndReplacesInPlace) {
    AppStore& s = h.make();
    for (int i = 0; i < 50; ++i) s.upsertOrder(order(orderID(i)));
    EXPECT_EQ(s.orders->first().id, orderID(49));
    s.upsertOrder(order(orderID(50)));
    EXPECT_EQ(s.orders->size(), 50);
    EXPECT_EQ(s.orders->first().id, orderID(50));
    EXPECT_EQ(s.orders->last().id, orderID(1));

    s.upsertOrder(order(orderID(20), OrderStatus::ready));
    EXPECT_EQ(s.orders->size(), 50);
    // With 50 at the front, id 20 sits at index 50 - 20 = 30. Finding the new status there shows
    // that an update does not move the order to the front.
    EXPECT_EQ(s.orders->at(30).status, OrderStatus::ready);
}

// The linked order is also the pending one, so a single request has to serve both the settling of
// the checkout and the opening of the order.
TEST_F(StoreOrders, PaymentReturnForThePendingOrderAsksOnce) {
    AppStore& s = withPendingOrder();
    arrange(s.isCartPresented, true);
    // The value itself means nothing to the test; just the change brought by the link is checked.
    const QUuid revision = s.transientPresentationRevision.get();
    h.service.on(orderRoute(orderA), ok(orderJSON(orderA, "new", "paid")));
    EXPECT_TRUE(h.run(s.handleIncomingURL("quenderhofs-order://checkout/return?result=returned&order=" + orderA)));
    EXPECT_EQ(h.service.count(), 1);
    EXPECT_FALSE(s.isCartPresented.get());
    EXPECT_NE(s.transientPresentationRevision.get(), revision);
    EXPECT_EQ(s.selectedTab.get(), 2);
    EXPECT_EQ(s.requestedOrderID.get(), orderA);
    EXPECT_EQ(s.checkoutMessage.get(), "Your order is confirmed.");
    EXPECT_TRUE(s.cart->isEmpty());
}

TEST_F(StoreOrders, PaymentReturnForAnotherOrderAsksForBothPendingFirst) {
    AppStore& s = withPendingOrder();
    h.putSecure(orderB, "tok-b");
    // B has to be kept, or its answer would be dropped and there would be no order to show.
    s.upsertOrder(order(orderB));
    h.service.on(orderRoute(orderA), ok(orderJSON(orderA, "pending_payment", "pending", paymentPage)));
    h.service.on(orderRoute(orderB), ok(orderJSON(orderB, "new", "paid")));
    EXPECT_TRUE(h.run(s.handleIncomingURL("quenderhofs-order://checkout/return?result=cancelled&order=" + orderB)));
    // The pending order is asked about first, though the link names the other. B is paid, but it
    // is not the pending checkout, so no confirmation sentence comes from it.
    EXPECT_EQ(h.service.routes(), (QStringList{orderRoute(orderA), orderRoute(orderB)}));
    EXPECT_EQ(s.requestedOrderID.get(), orderB);
    // The pending refresh found its page still there: the payment stays closed, and the sentence that says so stays.
    EXPECT_EQ(s.checkoutMessage.get(), "Secure payment was closed. Check the order status before trying again.");
}

// Nothing is kept, pending or stored. The link still opens the Orders tab, but without a record
// there is no order screen, and the refresh's sentence takes the place of the link's own.
TEST_F(StoreOrders, CancelledPaymentMessageStandsWhenNothingReplacesIt) {
    AppStore& s = h.make();
    EXPECT_TRUE(h.run(s.handleIncomingURL("quenderhofs-order://checkout/return?result=cancelled&order=" + orderA)));
    EXPECT_EQ(s.checkoutMessage.get(), lookupMissing);  // no token on this device: the refresh says so
    EXPECT_EQ(s.selectedTab.get(), 2);
    EXPECT_FALSE(s.requestedOrderID.get());
}

// The steps share one store, so each starts from the tab and sheet the one before it left. A
// refused link must change neither.
TEST_F(StoreOrders, OtherLinks) {
    AppStore& s = h.make();
    arrange(s.menu, QList<MenuItem>{item("club")});
    arrange(s.isCartPresented, true);
    arrange(s.selectedTab, 3);

    EXPECT_FALSE(h.run(s.handleIncomingURL("https://elsewhere.example.com/app/saved")));
    EXPECT_FALSE(s.didRestore());  // not a link of ours: not even the restore runs
    // The link has our scheme, so the restore runs before the item is looked up. The item is not
    // on the menu, so the link is refused and the screen stays as it is.
    EXPECT_FALSE(h.run(s.handleIncomingURL("quenderhofs-order://menu/unknown")));
    EXPECT_EQ(s.selectedTab.get(), 3);
    EXPECT_TRUE(s.isCartPresented.get());
    EXPECT_TRUE(s.didRestore());

    EXPECT_TRUE(h.run(s.handleIncomingURL("quenderhofs-order://menu/club")));
    EXPECT_EQ(s.selectedTab.get(), 0);
    EXPECT_EQ(s.requestedMenuItem.get()->id, "club");
    EXPECT_FALSE(s.isCartPresented.get());

    // The web address of the shop is read like the app's own scheme. Following it also clears the
    // menu item that the link before it had requested.
    EXPECT_TRUE(h.run(s.handleIncomingURL("https://www.quenderhofsdeli.com/app/saved")));
    EXPECT_EQ(s.selectedTab.get(), 1);
    EXPECT_FALSE(s.requestedMenuItem.get());
    EXPECT_TRUE(h.run(s.handleIncomingURL("quenderhofs-order://visit")));
    EXPECT_EQ(s.selectedTab.get(), 3);

    // An order not kept here: the Orders tab, but no order screen.
    EXPECT_TRUE(h.run(s.handleIncomingURL("quenderhofs-order://orders/" + orderB)));
    EXPECT_EQ(s.selectedTab.get(), 2);
    EXPECT_FALSE(s.requestedOrderID.get());
}

// The order exists just in preferences until the link runs. If the link looked for it before
// restoring, it would count as not kept here and no screen would open.
TEST_F(StoreOrders, LinkBeforeStartUpRestoresFirst) {
    h.putSecure(orderA, "tok-a");
    h.defaults.set(AppStore::ordersKey, encodeStoredList(QList<OrderRecord>{order(orderA)}));
    h.service.on(orderRoute(orderA), ok(orderJSON(orderA, "preparing", "paid")));
    AppStore& s = h.make();
    EXPECT_TRUE(h.run(s.handleIncomingURL("quenderhofs-order://orders/" + orderA)));
    EXPECT_EQ(s.requestedOrderID.get(), orderA);
    EXPECT_EQ(s.orders->first().status, OrderStatus::preparing);
}

TEST_F(StoreOrders, TappedReadyPushOnAColdStartOpensTheOrder) {
    h.putSecure(orderA, "tok-a");
    h.defaults.set(AppStore::ordersKey, encodeStoredList(QList<OrderRecord>{order(orderA, OrderStatus::ready)}));
    h.service.on(orderRoute(orderA), ok(orderJSON(orderA, "ready", "paid")));
    AppStore& s = h.make();
    arrange(s.isCartPresented, true);
    h.run(s.openOrderFromNotification(orderA));
    EXPECT_TRUE(s.didRestore());
    EXPECT_EQ(s.selectedTab.get(), 2);
    EXPECT_FALSE(s.isCartPresented.get());
    EXPECT_EQ(s.requestedOrderID.get(), orderA);

    // Lower case, a trailing newline and one digit too many. The whole string has to match: a
    // pattern ending in $ would let the newline through.
    for (const QString& bad : {QString("QD-0123456789abcdef0123"), orderA + "\n", orderA + "0"}) {
        // Back to another tab each time, so that a bad id that opened Orders would be noticed.
        arrange(s.selectedTab, 0);
        h.run(s.openOrderFromNotification(bad));
        EXPECT_EQ(s.selectedTab.get(), 0);
    }
    // The one request belongs to the good id from before the loop.
    EXPECT_EQ(h.service.count(), 1);
}
