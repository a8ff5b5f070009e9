/*
 * Drives the app store in a harness that stands in for the service, the notifier, push
 * registration, the keychain and the clock, and checks how it tells the service which orders want
 * alerts and how it asks for pickup times. State is set directly with arrange; h.run carries a
 * task to its end, while h.start leaves it running. When the transport holds its answers, tests
 * can look at overlapping and cancelled work midway. Results are read from the recorded requests,
 * the user defaults and the store's own values.
 */
#include "platform/net/rfc3339.h"
#include "platform/text/date_format.h"
#include "platform/text/fixed_date_format.h"
#include "storage/secure_store.h"
#include "store_harness.h"
#include "support/store_arranger.h"

using testsupport::arrange;

using namespace storetest;

namespace {

// The same text serves as the key for a prepared answer and as the entry in the list of recorded
// routes.
QString putRoute(const QString& id) { return QStringLiteral("PUT orders/") + id + QStringLiteral("/notifications"); }

// Sorted, so tests do not depend on the order in which orders were confirmed. A missing key reads
// as an empty list; where the difference matters, a test looks at the defaults itself.
QStringList confirmedPushOrders(StoreHarness& h) {
    QStringList ids = h.defaults.stringArray(AppStore::remotePushOrdersKey).value_or(QStringList{});
    ids.sort();
    return ids;
}

class StoreAlerts : public ::testing::Test {
protected:
    // Orders 0..n-1 with the given status, each with a lookup token and a confirming service.
    AppStore& withOrders(int n, OrderStatus status = OrderStatus::received) {
        QList<OrderRecord> list;
        for (int i = 0; i < n; ++i) {
            // The place in the list stands for age: order 0 is the newest, and the highest number
            // is the oldest.
            list.append(order(orderID(i), status));
            h.putSecure(orderID(i), "tok");
            h.service.on(putRoute(orderID(i)), ok(notificationJSON(true)));
        }
        AppStore& s = h.make();
        arrange(s.orders, list);
        return s;
    }
    StoreHarness h;
};

}  // namespace

TEST_F(StoreAlerts, SwitchingOnAsksPermissionRegistersAndSends) {
    AppStore& s = withOrders(2);
    // The device token is in place beforehand; without one, no request would be sent.
    h.defaults.set(AppStore::apnsTokenKey, QString("00ff"));
    // No value means there is no message to show; on failure the text for the customer is
    // returned.
    EXPECT_EQ(h.run(s.setReadyAlerts(true)), std::nullopt);
    EXPECT_TRUE(s.readyAlertsEnabled.get());
    EXPECT_TRUE(h.defaults.boolean(AppStore::readyAlertsKey));
    // Registration is asked for even though a token is already stored.
    EXPECT_EQ(h.push.registerCount(), 1);
    ASSERT_EQ(h.service.count(), 2);
    const json::Value sent = body(h.service.requests().first());
    EXPECT_EQ(sent["push_ready"], true);
    EXPECT_EQ(sent["push_destination"], "apns:00ff");
    EXPECT_EQ(sent["email_ready"], false);
    EXPECT_EQ(confirmedPushOrders(h), (QStringList{orderID(0), orderID(1)}));
}

TEST_F(StoreAlerts, RefusedOrFailedPermissionFallsBackToOff) {
    struct Case {
        notify::MemoryNotifier::Authorization answer;
        QString message;
    } cases[] = {
        {notify::MemoryNotifier::Authorization::denied,
         "Notifications are off in this desktop's settings. Order status still remains available in the app."},
        {notify::MemoryNotifier::Authorization::fails,
         "Notification permission could not be completed. Order status still remains available in the app."},
    };
    for (const Case& c : cases) {
        // A new harness for each case, so the counts of requests and registrations start at zero.
        StoreHarness fresh;
        fresh.notifier.authorization = c.answer;
        AppStore& s = fresh.make();
        // Starts switched on, so that finding it off afterwards shows the store took it back.
        arrange(s.readyAlertsEnabled, true);
        EXPECT_EQ(fresh.run(s.setReadyAlerts(true)), c.message);
        EXPECT_FALSE(s.readyAlertsEnabled.get());
        // The refusal is written down as an explicit "off". The key's presence is checked as well,
        // because a false value alone might only mean that nothing was stored.
        EXPECT_TRUE(fresh.defaults.contains(AppStore::readyAlertsKey));
        EXPECT_FALSE(fresh.defaults.boolean(AppStore::readyAlertsKey));
        EXPECT_EQ(fresh.service.count(), 0);
        EXPECT_EQ(fresh.push.registerCount(), 0);
    }
}

TEST_F(StoreAlerts, SwitchingOffWithdrawsEveryOpenOrderAndForgetsTheToken) {
    AppStore& s = withOrders(3, OrderStatus::preparing);
    arrange(s.readyAlertsEnabled, true);
    h.defaults.set(AppStore::apnsTokenKey, QString("00ff"));
    h.defaults.set(AppStore::remotePushOrdersKey, QStringList{orderID(0), orderID(1), orderC});
    EXPECT_EQ(h.run(s.setReadyAlerts(false)), std::nullopt);
    // One request for each of the three open orders, including order 2, which gets its withdrawal
    // as the others do.
    ASSERT_EQ(h.service.count(), 3);
    for (const net::HTTPRequest& request : h.service.requests()) {
        EXPECT_EQ(body(request)["push_ready"], false);
        // A withdrawal names no destination; the key is left out, not sent empty.
        EXPECT_FALSE(body(request).contains("push_destination"));
    }
    // The list stays in the defaults as an empty list; a removed key would not compare equal here.
    EXPECT_EQ(h.defaults.stringArray(AppStore::remotePushOrdersKey), QStringList{});
    EXPECT_FALSE(h.defaults.contains(AppStore::apnsTokenKey));
    EXPECT_EQ(h.push.unregisterCount(), 1);
    EXPECT_FALSE(h.defaults.boolean(AppStore::readyAlertsKey));
}

TEST_F(StoreAlerts, OnlyOpenOrdersAmongTheNewestTwentyWithATokenAreSent) {
    AppStore& s = withOrders(25, OrderStatus::completed);
    // Tests that call the sync without an argument switch this on first; those that pass true or
    // false leave it alone.
    arrange(s.readyAlertsEnabled, true);
    h.defaults.set(AppStore::apnsTokenKey, QString("00ff"));
    QList<OrderRecord> list = s.orders.get();
    list[24].status = OrderStatus::received;  // open, but not among the newest 20
    // A ready order gets no request, unlike one that still awaits payment.
    list[3].status = OrderStatus::ready;
    list[4].status = OrderStatus::pendingPayment;
    list[5].status = OrderStatus::preparing;
    list[6].status = OrderStatus::received;
    (void)h.run(h.keychain.remove(SecureStore::serviceName, orderID(6)));
    arrange(s.orders, list);
    h.run(s.syncRemotePushPreferences());
    // Of orders 3 to 6 only two remain: 3 is ready and 6 has lost its lookup token. The routes
    // also show that the newer order is sent first.
    EXPECT_EQ(h.service.routes(), (QStringList{putRoute(orderID(4)), putRoute(orderID(5))}));
}

TEST_F(StoreAlerts, StoredOrderWithAForeignIDIsNeverAddressed) {
    AppStore& s = withOrders(1);
    // It has the usual prefix, but as part of a path it would lead to another address. The lookup
    // token is supplied so that only the id can be the reason for leaving the order out.
    const QString foreign = "QD-../../menu";
    h.putSecure(foreign, "tok");
    // Placed in front of a good order, to show that the sync skips it and goes on.
    arrange(s.orders, QList<OrderRecord>{order(foreign), s.orders->first()});
    h.defaults.set(AppStore::apnsTokenKey, QString("00ff"));
    h.run(s.syncRemotePushPreferences(true));
    EXPECT_EQ(h.service.routes(), QStringList{putRoute(orderID(0))});
    // The id is checked before the keychain is asked for its token, so not even a read is made.
    EXPECT_FALSE(h.refusingKeychain.readAccounts.contains(foreign));
}

TEST_F(StoreAlerts, NoDeviceTokenMeansNoRequest) {
    AppStore& s = withOrders(1);
    arrange(s.readyAlertsEnabled, true);
    h.run(s.syncRemotePushPreferences());
    // An empty token is treated like a missing one.
    h.defaults.set(AppStore::apnsTokenKey, QString(""));
    h.run(s.syncRemotePushPreferences());
    EXPECT_EQ(h.service.count(), 0);
    // A sync that sends nothing does not create the list of confirmed orders either.
    EXPECT_FALSE(h.defaults.contains(AppStore::remotePushOrdersKey));
}

TEST_F(StoreAlerts, ConfirmationNeedsPushReadyAndTheEnabledChannel) {
    AppStore& s = withOrders(4);
    h.defaults.set(AppStore::apnsTokenKey, QString("00ff"));
    // Orders 1 to 3 start as confirmed and order 0 does not, so the result has to show both a
    // removal and an addition.
    h.defaults.set(AppStore::remotePushOrdersKey, QStringList{orderID(1), orderID(2), orderID(3)});
    // These answers replace the confirming ones set up for the same routes. Order 1 is ready for
    // push but its channel is still pending, order 2 is not ready, and order 3 gets an error; each
    // loses its entry.
    h.service.on(putRoute(orderID(1)), ok(notificationJSON(true, "pending")));
    h.service.on(putRoute(orderID(2)), ok(notificationJSON(false)));
    h.service.on(putRoute(orderID(3)), serviceError("order_not_found", "No such order", 404));
    h.run(s.syncRemotePushPreferences(true));
    EXPECT_EQ(h.service.count(), 4);  // a failure does not stop the others
    EXPECT_EQ(confirmedPushOrders(h), QStringList{orderID(0)});
}

// The sync used to go on after a cancellation and mark every order it had not reached as unconfirmed, so those
// alerted twice later. The cancelled order is unconfirmed; the sync stops; the others keep their entries.
TEST_F(StoreAlerts, CancelledUpdateIsUnconfirmedAndTheSyncStops) {
    AppStore& s = withOrders(3);
    h.defaults.set(AppStore::apnsTokenKey, QString("00ff"));
    h.defaults.set(AppStore::remotePushOrdersKey, QStringList{orderID(0), orderID(1), orderID(2)});
    // The request for order 0 goes out and stays unanswered, so the cancellation meets the sync in
    // the middle of an update.
    h.transport.setHolding(true);
    rt::TaskHandle sync = h.start(s.syncRemotePushPreferences(true));
    sync.cancel();
    h.executor.runUntilIdle();
    EXPECT_TRUE(sync.isDone());
    // The cancellation ends the sync quietly; it does not come out as an error.
    EXPECT_FALSE(sync.error());
    EXPECT_EQ(h.service.count(), 1) << "nothing is sent after the cancellation";
    QStringList kept = confirmedPushOrders(h);
    kept.sort();
    // Order 0 is dropped because its answer never came and the service's state is unknown. Orders
    // 1 and 2 were not reached, so what was known about them still holds.
    EXPECT_EQ(kept, (QStringList{orderID(1), orderID(2)}));
}

TEST_F(StoreAlerts, SyncsRunOneAfterAnotherSoTheLastRequestWins) {
    AppStore& s = withOrders(2);
    h.defaults.set(AppStore::apnsTokenKey, QString("00ff"));
    h.transport.setHolding(true);
    rt::TaskHandle on = h.start(s.syncRemotePushPreferences(true));
    rt::TaskHandle off = h.start(s.syncRemotePushPreferences(false));
    EXPECT_EQ(h.service.count(), 1);  // the second waits for the first
    // Each round lets one answer through, after which the next request is sent and held in turn.
    // Releasing once would not do: two syncs of two orders need four rounds.
    while (h.transport.heldCount() > 0) {
        h.transport.releaseAll();
        h.executor.runUntilIdle();
    }
    EXPECT_TRUE(on.isDone());
    EXPECT_TRUE(off.isDone());
    QList<bool> sent;
    for (const net::HTTPRequest& request : h.service.requests()) sent.append(body(request)["push_ready"].get<bool>());
    // The first sync finishes both orders before the second begins. If they mixed, an older "on"
    // could reach the service after the newer "off".
    EXPECT_EQ(sent, (QList<bool>{true, true, false, false}));
    EXPECT_EQ(confirmedPushOrders(h), QStringList{});
}

TEST_F(StoreAlerts, WaitingSyncThatIsCancelledLeavesTheLine) {
    AppStore& s = withOrders(1);
    h.defaults.set(AppStore::apnsTokenKey, QString("00ff"));
    h.transport.setHolding(true);
    rt::TaskHandle first = h.start(s.syncRemotePushPreferences(true));
    rt::TaskHandle second = h.start(s.syncRemotePushPreferences(false));
    rt::TaskHandle third = h.start(s.syncRemotePushPreferences(true));
    // The second sync is still waiting its turn and has sent nothing. It must give up its place
    // without blocking the third behind it.
    second.cancel();
    h.executor.runUntilIdle();
    while (h.transport.heldCount() > 0) {
        h.transport.releaseAll();
        h.executor.runUntilIdle();
    }
    EXPECT_TRUE(third.isDone());
    // One request each from the first and the third; the cancelled one would have made it three.
    EXPECT_EQ(h.service.count(), 2);
    EXPECT_EQ(confirmedPushOrders(h), QStringList{orderID(0)});

    h.transport.setHolding(false);
    h.run(s.syncRemotePushPreferences(true));  // the line is free again
    EXPECT_EQ(h.service.count(), 3);
}

TEST(StorePickupSlots, NothingToAskWithoutAServiceOrABag) {
    // Built without a service. This store gets a bag and the other gets a service, so each lacks
    // exactly one of the two.
    StoreHarness unconfigured(false);
    AppStore& u = unconfigured.make();
    arrange(u.cart, QList<CartLine>{line()});
    unconfigured.run(u.refreshPickupSlots());
    StoreHarness h;
    AppStore& s = h.make();
    h.run(s.refreshPickupSlots());
    EXPECT_EQ(unconfigured.service.count() + h.service.count(), 0);
    // Not asking is not a failure, so the starting value stays and the fallback is not used.
    EXPECT_EQ(s.pickupAvailability.get(), AppStore::startPickupAvailability());
}

// The expected units fit one per item plus one for every full four entries in its list. Five
// entries give 3 × 2 = 6; eight and three give 1 × 3 + 2 × 1 = 5. The last bag has 20 × 20 = 400
// items and would come to 400 × 101 = 40400, but is held at 10000.
TEST(StorePickupSlots, ItemCountAndComplexityUnits) {
    struct Case {
        QList<CartLine> bag;
        QString items, units;
    } cases[] = {
        {{line("club", 2)}, "2", "2"},
        {{line("club", 3, 100, QStringList(5, "x"))}, "3", "6"},
        {{line("club", 1, 100, QStringList(8, "x")), line("club", 2, 100, QStringList(3, "x"))}, "3", "5"},
        {QList<CartLine>(20, line("club", 20, 100, QStringList(400, "x"))), "400", "10000"},
    };
    for (const Case& c : cases) {
        StoreHarness h;
        h.service.on("GET pickup/slots", ok(pickupJSON({})));
        AppStore& s = h.make();
        arrange(s.cart, c.bag);
        h.run(s.refreshPickupSlots());
        // Stops here if nothing was sent, since the next line takes the first request.
        ASSERT_EQ(h.service.count(), 1);
        const QUrlQuery query(h.service.requests().first().url);
        EXPECT_EQ(query.queryItemValue("item_count"), c.items);
        EXPECT_EQ(query.queryItemValue("complexity_units"), c.units);
    }
}

TEST(StorePickupSlots, DateIsTheDelisDayShortlyAfterItsMidnight) {
    StoreHarness h;
    h.service.on("GET pickup/slots", ok(pickupJSON({})));
    // 00:10 in Chicago on 18 December is still the 17th in Los Angeles and already the 18th in UTC+.
    h.wallClock.set(*text::parseFixed(u"2026-12-18 00:10", u"yyyy-MM-dd HH:mm", text::deliTimeZone()));
    AppStore& s = h.make();
    arrange(s.cart, QList<CartLine>{line()});
    h.run(s.refreshPickupSlots());
    // In winter that moment is 06:10 UTC and 22:10 on the 17th in Los Angeles, so a date taken
    // from a device further west would be a day early.
    EXPECT_EQ(QUrlQuery(h.service.requests().first().url).queryItemValue("date"), "2026-12-18");
}

TEST(StorePickupSlots, ChosenTimeSurvivesOnlyWhileOfferedAndAvailable) {
    const QString promised = "2026-12-17T18:30:00Z";
    const Date chosen = *net::parseRFC3339(promised);
    // The same time offered and free, the same time offered but taken, and a different time only.
    struct Case {
        QStringList slots;
        bool kept;
    } cases[] = {
        {{slotJSON(promised, true)}, true},
        {{slotJSON(promised, false)}, false},
        {{slotJSON("2026-12-17T18:45:00Z", true)}, false},
    };
    for (const Case& c : cases) {
        StoreHarness h;
        h.service.on("GET pickup/slots", ok(pickupJSON(c.slots)));
        AppStore& s = h.make();
        arrange(s.cart, QList<CartLine>{line()});
        arrange(s.selectedPickupAt, chosen);
        h.run(s.refreshPickupSlots());
        EXPECT_EQ(s.selectedPickupAt.get().has_value(), c.kept);
        // The answer is taken over in all three cases, even when the chosen time is dropped.
        EXPECT_EQ(s.pickupAvailability->mode, "suggest");
        EXPECT_FALSE(s.isRefreshingPickupSlots.get());
    }
}

TEST(StorePickupSlots, FailureAndCancellationGiveTheFallback) {
    StoreHarness h;
    AppStore& s = h.make();
    arrange(s.cart, QList<CartLine>{line()});
    // A time chosen earlier, which the failed request can no longer confirm.
    arrange(s.selectedPickupAt, Date{787000100});
    h.service.on("GET pickup/slots", unreachable());
    h.run(s.refreshPickupSlots());
    EXPECT_EQ(s.pickupAvailability.get(), AppStore::fallbackPickupAvailability());
    EXPECT_FALSE(s.selectedPickupAt.get());

    // Back to the starting value; otherwise the fallback left by the first half would make the
    // later check pass by itself.
    arrange(s.pickupAvailability, AppStore::startPickupAvailability());
    arrange(s.selectedPickupAt, Date{787000100});
    h.transport.setHolding(true);
    rt::TaskHandle held = h.start(s.refreshPickupSlots());
    EXPECT_TRUE(s.isRefreshingPickupSlots.get());
    // A refresh asked for while another is running ends at once and sends nothing, unlike the
    // alert syncs, which wait in line.
    rt::TaskHandle dropped = h.start(s.refreshPickupSlots());
    EXPECT_TRUE(dropped.isDone());
    held.cancel();
    h.executor.runUntilIdle();
    EXPECT_EQ(s.pickupAvailability.get(), AppStore::fallbackPickupAvailability());
    EXPECT_FALSE(s.selectedPickupAt.get());
    // The mark has to come down after a cancellation too, or the store would go on looking busy.
    EXPECT_FALSE(s.isRefreshingPickupSlots.get());
    // One request from the failed refresh and one from the held refresh; the dropped call added
    // none.
    EXPECT_EQ(h.service.count(), 2);
}
