/*
 * Covers the refreshes that keep the store current: the menu with its configuration, the site
 * content, the start-up sequence with its timed loop, and the app becoming active or leaving. A
 * menu refresh asks for the configuration first and downloads the menu when the revision is new or
 * the last refresh failed; the status is then put together from both. The tests check the sequence
 * of routes as closely as the resulting state. Time moves just when a test advances the executor,
 * so the minute-long waits cost nothing.
 */
#include <chrono>

#include "model/pickup/pickup_opens_text.h"
#include "platform/net/rfc3339.h"
#include "storage/site_content_cache.h"
#include "storage/site_theme_keys.h"
#include "store_harness.h"
#include "support/store_arranger.h"

using testsupport::arrange;

using namespace storetest;
using namespace std::chrono_literals;

namespace {

// Method and path together, used both to script answers and to spell out the expected request log.
const QString config = QStringLiteral("GET config");
const QString menu = QStringLiteral("GET menu");
const QString site = QStringLiteral("GET site-content");

QString orderRoute(const QString& id) { return QStringLiteral("GET orders/") + id; }

}  // namespace

// The harness is made without a configured service. The second round starts from the unavailable
// status and must still send nothing and leave no busy flag behind.
TEST(StoreMenuRefresh, UnconfiguredServiceIsUnavailableAndNeverAsked) {
    StoreHarness h(false);
    AppStore& s = h.make();
    for (int i = 0; i < 2; ++i) {
        h.run(s.refreshMenu());
        h.run(s.refreshSiteContent());
        EXPECT_EQ(s.apiStatus.get(), AppStore::unavailableStatus());
        EXPECT_FALSE(s.isRefreshingMenu.get());
    }
    EXPECT_EQ(h.service.count(), 0);
}

TEST(StoreMenuRefresh, FirstRefreshDownloadsAndAppliesTheMenu) {
    StoreHarness h;
    h.service.on(config, ok(configJSON("r1")));
    // The default menu answer has the same revision as the configuration, so two requests are
    // enough.
    h.service.on(menu, ok(menuJSON({})));
    AppStore& s = h.make();
    h.run(s.refreshMenu());
    EXPECT_EQ(h.service.routes(), (QStringList{config, menu}));
    ASSERT_EQ(s.menu->size(), 1);
    EXPECT_EQ(s.menu->first().id, "club");
    EXPECT_EQ(s.menuRevision.get(), "r1");
    EXPECT_TRUE(s.serviceOpen());
    EXPECT_EQ(s.apiStatus.get(), (APIStatus{true, "Online ordering connected", true, true, std::nullopt, 15}));
    EXPECT_FALSE(s.isRefreshingMenu.get());
}

// The second configuration names the revision already applied, so the menu is not fetched again.
// Its new checkout flag is joined with the figures kept from the first menu: accepting orders, 15
// minutes.
TEST(StoreMenuRefresh, SameRevisionAsksOnceAndKeepsTheShownFigures) {
    StoreHarness h;
    h.service.on(config, ok(configJSON("r1")));
    h.service.on(menu, ok(menuJSON({})));
    AppStore& s = h.make();
    h.run(s.refreshMenu());

    h.service.on(config, ok(configJSON("r1", false)));
    h.run(s.refreshMenu());
    EXPECT_EQ(h.service.routes(), (QStringList{config, menu, config}));
    EXPECT_EQ(s.apiStatus.get(),
              (APIStatus{true, "Menu connected \u00B7 checkout unavailable", true, false, std::nullopt, 15}));
}

TEST(StoreMenuRefresh, MenuOfAnotherRevisionAsksForTheConfigurationAgain) {
    StoreHarness h;
    // Answers added with once are used up in the order given: the first request gets r1, the one
    // after the menu gets r2.
    h.service.once(config, ok(configJSON("r1", true)));
    h.service.once(config, ok(configJSON("r2", false)));
    MenuAnswer answer;
    // The menu is newer than the configuration just read, so the two might not belong together.
    // The configuration is asked for again before the status is made, and its switched-off
    // checkout is what shows.
    answer.revision = "r2";
    h.service.on(menu, ok(menuJSON(answer)));
    AppStore& s = h.make();
    h.run(s.refreshMenu());
    EXPECT_EQ(h.service.routes(), (QStringList{config, menu, config}));
    EXPECT_FALSE(s.apiStatus->checkoutEnabled);  // the second configuration counts
}

TEST(StoreMenuRefresh, StatusRule) {
    const QString next = "2026-12-18T15:00:00Z";
    // Worked out with the same function the store's message is compared against, so this test does
    // not fix the wording of the opening time.
    const QString opens = pickupOpensText(*net::parseRFC3339(next));
    // Checkout needs both the configuration's flag and open hours. Paused ordering changes the
    // message but not that flag: the first case is open with checkout on, so it stays enabled. A
    // next opening time is used just while closed, as the third and fourth cases show.
    struct Case {
        bool accepting, open;
        std::optional<QString> nextOpen;
        bool checkout;
        QString message;
        bool checkoutEnabled;
    } cases[] = {
        {false, true, std::nullopt, true, "Menu connected \u00B7 online ordering paused", true},
        {true, false, std::nullopt, true, "Menu connected \u00B7 outside pickup hours", false},
        {true, false, next, true, opens, false},
        {true, true, next, true, "Online ordering connected", true},
        {true, true, std::nullopt, false, "Menu connected \u00B7 checkout unavailable", false},
    };
    for (const Case& c : cases) {
        StoreHarness h;
        h.service.on(config, ok(configJSON("r1", c.checkout)));
        MenuAnswer answer;
        answer.accepting = c.accepting;
        answer.openNow = c.open;
        answer.nextOpen = c.nextOpen;
        // Different from the 15 of the default answer, so the figure has to come from this menu.
        answer.prepMinutes = 25;
        h.service.on(menu, ok(menuJSON(answer)));
        AppStore& s = h.make();
        h.run(s.refreshMenu());
        EXPECT_TRUE(s.apiStatus->isConnected);
        EXPECT_EQ(s.apiStatus->message, c.message);
        EXPECT_EQ(s.apiStatus->acceptingOrders, c.accepting);
        EXPECT_EQ(s.apiStatus->checkoutEnabled, c.checkoutEnabled) << c.message.toStdString();
        EXPECT_EQ(s.apiStatus->prepMinutes, 25);
    }
}

TEST(StoreMenuRefresh, NewMenuRepricesTheBag) {
    StoreHarness h;
    h.service.on(config, ok(configJSON("r1")));
    h.service.on(menu, ok(menuJSON({})));
    AppStore& s = h.make();
    // The line carries an old price of 999. Applying the menu, where the item costs 1200, has to
    // correct it and mark the price as resolved.
    arrange(s.cart, QList<CartLine>{line("club", 1, 999)});
    h.run(s.refreshMenu());
    EXPECT_EQ(s.cart->first().unitPriceCents, 1200);
    EXPECT_EQ(s.cart->first().pricingResolved, true);
}

TEST(StoreMenuRefresh, FailureShowsUnavailableAndTheNextRefreshDownloadsAgain) {
    StoreHarness h;
    h.service.on(config, ok(configJSON("r1")));
    h.service.on(menu, ok(menuJSON({})));
    AppStore& s = h.make();
    h.run(s.refreshMenu());

    // A one-time answer goes before the standing one and is then spent, so the refreshes after
    // this one reach the service again.
    h.service.once(config, unreachable());
    h.run(s.refreshMenu());
    EXPECT_EQ(s.apiStatus.get(), AppStore::unavailableStatus());
    // The failure changes the status but not the applied revision. The revision alone would
    // therefore say that nothing is new, and the next refresh needs another reason to download.
    EXPECT_EQ(s.menuRevision.get(), "r1");

    // Same revision as before, yet the status must describe the service again, not stay paused.
    h.run(s.refreshMenu());
    EXPECT_EQ(h.service.count(menu), 2);
    EXPECT_EQ(s.apiStatus->message, "Online ordering connected");

    h.run(s.refreshMenu());
    EXPECT_EQ(h.service.count(menu), 2);  // healthy again: the revision check saves the download
}

// The menu is applied as soon as it arrives, before the second configuration is asked for. When
// that request times out the menu is not taken back; just the status falls to unavailable.
TEST(StoreMenuRefresh, MenuAppliedBeforeAFailedSecondConfigurationStays) {
    StoreHarness h;
    h.service.once(config, ok(configJSON("r1")));
    h.service.once(config, timedOut());
    MenuAnswer answer;
    answer.revision = "r2";
    h.service.on(menu, ok(menuJSON(answer)));
    AppStore& s = h.make();
    h.run(s.refreshMenu());
    EXPECT_EQ(s.menuRevision.get(), "r2");
    EXPECT_EQ(s.menu->size(), 1);
    EXPECT_EQ(s.apiStatus.get(), AppStore::unavailableStatus());
}

TEST(StoreMenuRefresh, OverlapIsDroppedAndCancellationIsSilent) {
    StoreHarness h;
    h.service.on(config, ok(configJSON("r1")));
    h.service.on(menu, ok(menuJSON({})));
    AppStore& s = h.make();
    h.transport.setHolding(true);
    // Starting the task runs it up to its held request, so the busy flag is already set when the
    // second refresh comes and is turned away.
    rt::TaskHandle first = h.start(s.refreshMenu());
    EXPECT_TRUE(s.isRefreshingMenu.get());
    rt::TaskHandle second = h.start(s.refreshMenu());
    EXPECT_TRUE(second.isDone());
    EXPECT_EQ(h.service.count(), 1);

    first.cancel();
    h.executor.runUntilIdle();
    EXPECT_TRUE(first.isDone());
    EXPECT_FALSE(s.isRefreshingMenu.get());
    // Cancelling is not a failure: the status stays as it was at the start instead of becoming
    // unavailable.
    EXPECT_EQ(s.apiStatus.get(), AppStore::startStatus());
    EXPECT_TRUE(s.menu->isEmpty());
}

TEST(StoreSiteContent, NewRevisionIsAppliedThemedAndCachedOnce) {
    StoreHarness h;
    h.service.on(site, ok(siteJSON("s1", "#abcdef")));
    AppStore& s = h.make();
    h.run(s.refreshSiteContent());
    EXPECT_EQ(s.siteContentRevision.get(), "s1");
    EXPECT_EQ(s.siteContent->site.name, "Deli");
    // The colour arrives in lower case and is stored in upper case.
    EXPECT_EQ(h.defaults.string(siteThemeKey(u"accent")), "#ABCDEF");
    EXPECT_EQ(loadCachedSiteContent(h.defaults)->revision, "s1");

    // The same revision again: nothing is written, not even the theme.
    h.defaults.remove(siteThemeKey(u"accent"));
    // With the stored copies removed, any write by the next refresh would bring them back and be
    // seen.
    h.defaults.remove(siteContentCacheKey);
    h.run(s.refreshSiteContent());
    EXPECT_FALSE(h.defaults.contains(siteThemeKey(u"accent")));
    EXPECT_FALSE(h.defaults.contains(siteContentCacheKey));

    // Failures, cancellation included, leave the applied content.
    h.service.on(site, unreachable());
    h.run(s.refreshSiteContent());
    h.transport.setHolding(true);
    rt::TaskHandle held = h.start(s.refreshSiteContent());
    EXPECT_TRUE(s.isRefreshingSiteContent.get());
    held.cancel();
    h.executor.runUntilIdle();
    EXPECT_FALSE(s.isRefreshingSiteContent.get());
    EXPECT_EQ(s.siteContentRevision.get(), "s1");
}

// Scripts the three answers that each start-up needs. The harness is declared last but is still
// constructed before the constructor's body uses it.
class StoreStartup : public ::testing::Test {
protected:
    StoreStartup() {
        h.service.on(config, ok(configJSON("r1")));
        h.service.on(menu, ok(menuJSON({})));
        h.service.on(site, ok(siteJSON("s1")));
    }
    // Stored orders 0..n-1, each with a lookup token and a service answer.
    void storeOrders(int n) {
        // The sequence matters: start-up asks about orders in the order of this list, with the
        // pending one moved to the front.
        QList<OrderRecord> list;
        for (int i = 0; i < n; ++i) {
            list.append(order(orderID(i), OrderStatus::preparing));
            h.putSecure(orderID(i), "tok");
            h.service.on(orderRoute(orderID(i)), ok(orderJSON(orderID(i), "preparing", "paid")));
        }
        h.defaults.set(AppStore::ordersKey, encodeStoredList(list));
    }
    QStringList orderRequests() const {
        QStringList out;
        for (const QString& route : h.service.routes())
            if (route.startsWith("GET orders/")) out.append(route.mid(11));
        return out;
    }
    StoreHarness h;
};

// The first eight are taken before the pending order is left out. With order 2 pending, the list
// gives 0 to 7 without 2, so there are eight requests in all and not nine.
TEST_F(StoreStartup, PendingOrderIsRefreshedOnceThenTheFirstEightOthers) {
    storeOrders(10);
    h.putSecure(AppStore::pendingAccount, recordText(pending(orderID(2))));
    // A device token and alerts switched on are what make start-up register for pushes.
    h.defaults.set(AppStore::apnsTokenKey, QString("abcd"));
    h.defaults.set(AppStore::readyAlertsKey, true);
    h.service.on("PUT orders/" + orderID(0) + "/notifications", ok(notificationJSON(true)));
    AppStore& s = h.make();
    h.run(s.bootstrap());

    EXPECT_EQ(orderRequests(), (QStringList{orderID(2), orderID(0), orderID(1), orderID(3), orderID(4), orderID(5),
                                            orderID(6), orderID(7)}));
    const QStringList routes = h.service.routes();
    EXPECT_EQ(routes.mid(0, 3), (QStringList{config, menu, site}));
    EXPECT_TRUE(routes.last().startsWith("PUT orders/"));  // the push sync comes last
}

TEST_F(StoreStartup, PendingOrderBeyondTheFirstEight) {
    storeOrders(10);
    h.putSecure(AppStore::pendingAccount, recordText(pending(orderID(9))));
    AppStore& s = h.make();
    h.run(s.bootstrap());
    // Order 9 lies outside the first eight, so nothing is left out of them: one request for it and
    // eight for 0 to 7. Order 8 is not asked about.
    EXPECT_EQ(orderRequests().size(), 9);
    EXPECT_EQ(orderRequests().first(), orderID(9));
}

TEST_F(StoreStartup, NothingStoredMeansNoOrderRequests) {
    AppStore& s = h.make();
    h.run(s.bootstrap());
    EXPECT_EQ(h.service.routes(), (QStringList{config, menu, site}));
}

TEST_F(StoreStartup, LoopRefreshesMenuAndSiteEverySixtySecondsUntilCancelled) {
    storeOrders(2);
    AppStore& s = h.make();
    rt::TaskHandle task = h.start(s.runStartupTask());
    // No time has passed yet, so this counts the start-up requests alone, and the later checks
    // measure from it.
    const int afterStartup = h.service.count();
    EXPECT_EQ(h.service.count(orderRoute(orderID(0))), 1);

    // One second short of the interval, to show that the loop waits the full minute before its
    // first round.
    h.executor.advance(59s);
    EXPECT_EQ(h.service.count(), afterStartup);
    h.executor.advance(1s);
    EXPECT_EQ(h.service.routes().mid(afterStartup), (QStringList{config, site}));  // same revision: no menu

    h.executor.advance(60s);
    EXPECT_EQ(h.service.count(), afterStartup + 4);
    EXPECT_EQ(h.service.count(orderRoute(orderID(0))), 1);  // the loop never refreshes orders

    // Cancelled halfway through a wait. The 120 seconds that follow would hold two more rounds, so
    // the unchanged count shows that the task really stopped.
    h.executor.advance(30s);
    task.cancel();
    h.executor.advance(120s);
    EXPECT_TRUE(task.isDone());
    EXPECT_EQ(h.service.count(), afterStartup + 4);
}

TEST_F(StoreStartup, ScenePhases) {
    storeOrders(1);
    h.putSecure(AppStore::pendingAccount, recordText(pending(orderID(0))));
    AppStore& s = h.make();
    // Becoming active works on the restored state, so the pending order has to be loaded first.
    h.run(s.restoreIfNeeded());
    h.run(s.refreshOnBecomingActive());
    EXPECT_EQ(h.service.routes(), (QStringList{config, menu, site, orderRoute(orderID(0))}));
    EXPECT_FALSE(h.hasSecure(AppStore::contactAccount));  // becoming active saves nothing

    arrange(s.customerContact, CustomerContact{"Ada", "", ""});
    s.saveContactOnLeavingActive();
    // Saving is started and not awaited, so the executor has to run before the keychain can be
    // read.
    h.executor.runUntilIdle();
    EXPECT_EQ(h.secure(AppStore::contactAccount), recordText(CustomerContact{"Ada", "", ""}));
    h.keychain.setFailWrites(true);
    s.saveContactOnLeavingActive();  // a refused save is ignored
    h.executor.runUntilIdle();
}
