/*
 * Drives the app's push and notification entry points through AppHarness, with test parts standing
 * in for the push provider, transport, defaults and notifier. A device token travels from the
 * provider into defaults and is announced by an apnsTokenChanged post; a tapped payload becomes a
 * readyNotificationOpened post, which a shown window turns into a selected tab and a requested
 * order. The tap's post is made before deliverTap returns, but the window's response is queued, so
 * tests call settle() before they look at the store or the requests.
 */
#include "store/app_store.h"

#include <gtest/gtest.h>

#include "app/content_view.h"
#include "app_harness.h"
#include "platform/notify/notification_request.h"
#include "support/store_arranger.h"

using testsupport::arrange;

namespace {

using apptest::AppHarness;
using apptest::kOrderA;
using apptest::requestCount;

TEST(AppDelegate, FormatsTheDeviceTokenAsLowerCaseHexadecimal) {
    // Each byte gives exactly two digits with its leading zero kept: 0a, ff and 00 make six
    // characters. The 64 characters expected below are therefore a token of 32 bytes.
    EXPECT_EQ(deviceTokenHex(QByteArray::fromHex("0aff00")), "0aff00");
    EXPECT_EQ(deviceTokenHex({}), "");
    const QString full = deviceTokenHex(push::TestPushProvider::defaultToken());
    EXPECT_EQ(full.size(), 64);
    EXPECT_TRUE(full.startsWith("a0a1a2"));
}

// Counts the app's own notifications as the window's receivers would see them.
struct Posted {
    // Both callbacks capture `this`, so a Posted must stay where it was built; a copied or moved
    // one would leave them appending to the old object.
    explicit Posted(NotificationCenter& center)
        : tokens(center.addObserver(apnsTokenChanged,
                                    [this](const AppNotification& n) { tokenObjects.append(n.object); })),
          ready(center.addObserver(readyNotificationOpened,
                                   [this](const AppNotification& n) { readyObjects.append(n.object); })) {}
    // Declared ahead of the subscriptions because members are built in this order and destroyed in
    // reverse: the lists exist before an observer can append to them and are still there when the
    // observers are removed.
    QVariantList tokenObjects, readyObjects;
    observation::Subscription tokens, ready;
};

TEST(AppDelegate, KeepsTheTokenAndTellsTheAppWhenItChangesOrFails) {
    AppHarness h;
    Posted posted(h.app().notificationCenter());
    h.parts().push.registerForRemote();
    h.host().settle();
    EXPECT_EQ(h.parts().defaults.string(AppStore::apnsTokenKey),
              deviceTokenHex(push::TestPushProvider::defaultToken()));
    ASSERT_EQ(posted.tokenObjects.size(), 1);
    EXPECT_FALSE(posted.tokenObjects[0].isValid());  // no object

    h.parts().push.changeToken(QByteArray::fromHex("0aff00"));
    h.host().settle();
    EXPECT_EQ(h.parts().defaults.string(AppStore::apnsTokenKey), "0aff00");
    EXPECT_EQ(posted.tokenObjects.size(), 2);

    // A failed registration after a successful one leaves no token and says so once.
    h.parts().push.setFailRegistration(true);
    h.parts().push.registerForRemote();
    h.host().settle();
    EXPECT_FALSE(h.parts().defaults.contains(AppStore::apnsTokenKey));
    // The count runs on through the test: one post for the first token, one for the changed token,
    // one for its loss.
    EXPECT_EQ(posted.tokenObjects.size(), 3);
    EXPECT_TRUE(posted.readyObjects.isEmpty());
}

TEST(AppDelegate, ATokenChangeSyncsPushPreferencesWithTheNewToken) {
    AppHarness h;
    // The order and the alerts preference are stored before the window is shown, so the start-up
    // sync has both to work with and the absent token is what keeps the count below at zero.
    apptest::storeKeptOrders(h.parts(), {kOrderA});
    h.parts().defaults.set(AppStore::readyAlertsKey, true);
    h.showWindow();
    // Alerts wanted but no token yet: the start-up sync sends nothing.
    const QString put = "orders/" + kOrderA + "/notifications";
    EXPECT_EQ(requestCount(h.parts().transport, put), 0);

    h.parts().push.registerForRemote();
    h.host().settle();
    // An assertion that stops the test, because last() below needs a non-empty list.
    ASSERT_EQ(requestCount(h.parts().transport, put), 1);
    const QByteArray body = h.parts().transport.requests().last().body;
    // The surrounding quotes are part of the match, so the JSON string must be the prefix and the
    // full token with nothing before or after.
    EXPECT_TRUE(body.contains("\"apns:" + deviceTokenHex(push::TestPushProvider::defaultToken()).toUtf8() + "\""))
        << body.toStdString();
}

TEST(AppDelegate, OnlyAValidReadyPayloadNamesAnOrder) {
    AppHarness h;
    Posted posted(h.app().notificationCenter());
    const QString valid = kOrderA;
    // Rows with content each spoil one condition of a payload that would otherwise be accepted.
    // The ids of 19 and 21 digits bracket the accepted length of 20, and the lower-case row has
    // the right length but the wrong case.
    const std::vector<std::pair<const char*, QVariantMap>> ignored = {
        {"lower-case digits", {{"event", "order_ready"}, {"order_id", "QD-0123456789abcdef0123"}}},
        {"19 digits", {{"event", "order_ready"}, {"order_id", "QD-0123456789ABCDEF012"}}},
        {"21 digits", {{"event", "order_ready"}, {"order_id", "QD-0123456789ABCDEF01234"}}},
        {"event in upper case", {{"event", "ORDER_READY"}, {"order_id", valid}}},
        {"id as a number", {{"event", "order_ready"}, {"order_id", 123}}},
        {"event as a number", {{"event", 1}, {"order_id", valid}}},
        {"no event", {{"order_id", valid}}},
        {"no id", {{"event", "order_ready"}}},
        {"text around the id", {{"event", "order_ready"}, {"order_id", " " + valid}}},
        {"nothing", {}},
    };
    // No settle() is needed, since a post would already have been recorded when deliverTap
    // returns, as the valid payload below shows. The list is not cleared between rows, so one
    // payload wrongly let through also fails the rows after it.
    for (const auto& [name, payload] : ignored) {
        h.parts().push.deliverTap(payload);
        EXPECT_TRUE(posted.readyObjects.isEmpty()) << name;
    }
    // A key the app does not know leaves an otherwise valid payload valid.
    h.parts().push.deliverTap({{"event", "order_ready"}, {"order_id", valid}, {"extra", true}});
    ASSERT_EQ(posted.readyObjects.size(), 1);
    EXPECT_EQ(posted.readyObjects[0], QVariant(valid));
}

TEST(AppDelegate, ShowsEveryNotificationInFrontAsABannerInTheListWithSound) {
    AppHarness h;
    const NotificationPresentation expected{.banner = true, .list = true, .sound = true, .badge = false};
    const notify::NotificationRequest ready{"quenderhofs-ready-" + kOrderA, "t", "b", true};
    EXPECT_EQ(h.app().appDelegate().willPresent(ready), expected);
    // An empty request gets the same answer, so the presentation does not depend on the identifier
    // or the texts.
    EXPECT_EQ(h.app().appDelegate().willPresent(notify::NotificationRequest{}), expected);
}

TEST(ReadyPush, ATappedPushOpensTheOrderOnTheOrdersTab) {
    AppHarness h;
    apptest::storeKeptOrders(h.parts(), {kOrderA});
    h.showWindow();
    int broughtForward = 0;
    h.app().appDelegate().onBringToFront = [&] { ++broughtForward; };
    // Puts the bag sheet over the window first, so that the presentation count of 0 below proves
    // the tap closed it.
    arrange(h.store().isCartPresented, true);
    h.host().settle();

    h.parts().push.deliverTap({{"event", "order_ready"}, {"order_id", kOrderA}});
    // Checked before settle(): the window is raised within the tap itself, while the tab and the
    // order follow in queued work.
    EXPECT_EQ(broughtForward, 1);
    h.host().settle();
    EXPECT_EQ(h.store().selectedTab.get(), ContentView::ordersTag);
    EXPECT_EQ(h.store().requestedOrderID.get(), kOrderA);
    EXPECT_EQ(h.host().presentationCount(), 0);
    EXPECT_TRUE(h.host().exists(ui::byText("ORDER #101 / CURRENT STATUS")));
    EXPECT_EQ(requestCount(h.parts().transport, "orders/" + kOrderA), 3);  // start-up, the tap, the order screen
}

TEST(ReadyPush, AReadyNotificationWithoutTextDoesNothing) {
    AppHarness h;
    apptest::storeKeptOrders(h.parts(), {kOrderA});
    h.showWindow();
    // QVariant converts a list of one string to that string, so the last object would yield a
    // valid id through toString(). Refusing it takes a check of the type held, not of whether it
    // converts.
    for (const QVariant& object : {QVariant(), QVariant(42), QVariant(QStringList{kOrderA})}) {
        h.app().notificationCenter().post(readyNotificationOpened, object);
        // Looked at straight after the post, before settle() could run a queued task and hide that
        // one had been started.
        EXPECT_EQ(h.executor().pendingWork(), 0u);
    }
    h.host().settle();
    EXPECT_EQ(h.store().selectedTab.get(), ContentView::menuTag);
    EXPECT_EQ(h.store().requestedOrderID.get(), std::nullopt);

    // Text starts exactly one task; the handler itself returns at once.
    h.app().notificationCenter().post(readyNotificationOpened, kOrderA);
    EXPECT_EQ(h.executor().pendingWork(), 1u);
    EXPECT_EQ(h.store().selectedTab.get(), ContentView::menuTag);
    h.host().settle();
    EXPECT_EQ(h.store().selectedTab.get(), ContentView::ordersTag);
}

TEST(ReadyNotification, CarriesTheOrderInItsIdentifierAndTextsAndATapOnlyBringsTheAppForward) {
    AppHarness h;
    h.showWindow();
    int broughtForward = 0;
    h.app().appDelegate().onBringToFront = [&] { ++broughtForward; };
    arrange(h.store().readyAlertsEnabled, true);
    OrderRecord order;
    order.id = kOrderA;
    // The title below is built from this number, the identifier from the order's id.
    order.displayNumber = "1042";
    order.status = OrderStatus::ready;
    order.paymentStatus = PaymentStatus::paid;
    // The first argument is the status before the change, so this reports a move from preparing to
    // ready, with alerts switched on above.
    h.store().notifyIfReady(OrderStatus::preparing, order);
    h.host().settle();

    ASSERT_EQ(h.parts().notifier.posted.size(), 1);
    const notify::NotificationRequest& shown = h.parts().notifier.posted[0];
    EXPECT_EQ(shown.identifier, "quenderhofs-ready-" + kOrderA);
    EXPECT_EQ(shown.title, "Order #1042 is ready");
    EXPECT_EQ(shown.body, "Pick it up at Quenderhof's Deli, 418 S Main Street.");
    EXPECT_TRUE(shown.defaultSound);

    // It carries no payload: the tap raises the window and opens nothing.
    ASSERT_TRUE(h.parts().notifier.tap(shown.identifier));
    h.host().settle();
    EXPECT_EQ(broughtForward, 1);
    EXPECT_EQ(h.store().selectedTab.get(), ContentView::menuTag);
    EXPECT_EQ(h.store().requestedOrderID.get(), std::nullopt);
}

}  // namespace
