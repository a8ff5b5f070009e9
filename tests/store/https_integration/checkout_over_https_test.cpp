// The whole checkout, from quote to ready, against the loopback ordering service over real HTTPS, with the real
// keychain, the real defaults file and a notification server on the session bus.
#include <gtest/gtest.h>

#include <QTest>
#include <chrono>

#include "platform/keychain/libsecret_keychain.h"
#include "platform/links/recording_url_opener.h"
#include "platform/notify/dbus_notifier.h"
#include "platform/push/no_push_provider.h"
#include "platform/runtime/qt_executor.h"
#include "platform/runtime/run_sync.h"
#include "platform/runtime/wall_clock.h"
#include "storage/secure_store.h"
#include "store/app_store.h"
#include "support/keychain_now.h"
#include "support/fake_notification_server.h"
#include "support/hosted_payment.h"
#include "support/screen_harness/service_journey.h"
#include "support/store_arranger.h"

using testsupport::arrange;
using testsupport::ServiceJourney;

using namespace std::chrono_literals;

namespace {

const QString notificationServer = QStringLiteral("org.quenderhofs.StoreHTTPSNotifications");
const char* menuItems = R"([{"id":"club","name":"Club","category":"Sandwiches","description":"Turkey and bacon",
  "popular":true,"vegetarian":false,"price_label":"$12.00","base_price_cents":1200}])";

class CheckoutOverHTTPS : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(journey.start(nlohmann::json::parse(menuItems), ServiceJourney::Address::origin));
        ASSERT_TRUE(notifications.start());
    }

    // A store as the app builds it, on the real parts; a second call is a cold start on the same storage.
    AppStore& launch() {
        store.reset();
        journey.reopenDefaults();
        store = std::make_unique<AppStore>(journey.platform(executor, wallClock, notifier, push, opener));
        return *store;
    }

    template <class T>
    T run(rt::Task<T> task) {
        return rt::runInEventLoop(std::move(task), 10s);
    }

    keychain::LibsecretKeychain keychain;
    ServiceJourney journey{keychain, ServiceJourney::Accounts::sessionShared};
    loopback::LoopbackService& service = journey.service;
    testsupport::FakeNotificationServer notifications{{"actions", "body", "sound"}, notificationServer};
    rt::QtExecutor executor;
    rt::ExecutorScope scope{executor};
    rt::SystemWallClock wallClock;
    notify::DBusNotifier notifier{QDBusConnection::sessionBus(), QStringLiteral("Quenderhof's Deli"), notificationServer};
    push::NoPushProvider push;
    links::RecordingURLOpener opener;
    std::unique_ptr<AppStore> store;
};

}  // namespace

TEST_F(CheckoutOverHTTPS, QuoteCheckoutPaymentReturnPaidThenReady) {
    AppStore& s = launch();
    run(s.bootstrap());
    ASSERT_EQ(s.apiStatus->message, "Online ordering connected");
    ASSERT_TRUE(s.canCheckout());
    ASSERT_EQ(s.menu->size(), 1);

    ASSERT_EQ(run(s.setReadyAlerts(true)), std::nullopt);
    const std::optional<CartLine> line = s.menu->first().makeCartLine(2, {}, QStringLiteral("no mayo"));
    ASSERT_TRUE(line);
    arrange(s.cart, QList<CartLine>{*line});
    s.persistCart(s.cart);
    run(s.refreshPickupSlots());
    EXPECT_NE(s.pickupAvailability->mode, "off");

    // Quote and checkout: the hosted page comes back, the bag is locked behind a pending checkout.
    const CheckoutResult<QUrl> page = run(s.beginCheckout(CustomerContact{" Ada ", "ada@example.com", ""}));
    ASSERT_TRUE(page) << page.error().errorDescription().toStdString();
    ASSERT_EQ(service.orderIDs().size(), 1u);
    const QString id = QString::fromStdString(service.orderIDs().front());
    ASSERT_TRUE(s.pendingCheckout.get());
    EXPECT_EQ(s.pendingCheckout.get()->orderID, id);
    EXPECT_FALSE(s.canEditCart());
    EXPECT_EQ(service.order(id.toStdString())->pickupName, "Ada");
    EXPECT_EQ(testsupport::keychainNow(keychain.read(SecureStore::serviceName, id)).value(),
              QString::fromStdString(service.order(id.toStdString())->lookupToken));

    // A cold start before the payment keeps the locked bag and the pending order.
    AppStore& restarted = launch();
    run(restarted.restoreIfNeeded());
    ASSERT_TRUE(restarted.pendingCheckout.get());
    EXPECT_EQ(restarted.cart->size(), 1);
    EXPECT_EQ(restarted.orders->first().status, OrderStatus::pendingPayment);
    EXPECT_EQ(restarted.customerContact->pickupName, "Ada");
    EXPECT_TRUE(restarted.readyAlertsEnabled.get());

    // The customer pays; the page returns through the app link.
    const std::string link = testsupport::payOnHostedPage(service, *page);
    ASSERT_FALSE(link.empty());
    EXPECT_TRUE(run(restarted.handleIncomingURL(QString::fromStdString(link))));
    EXPECT_EQ(restarted.selectedTab.get(), 2);
    EXPECT_EQ(restarted.requestedOrderID.get(), id);
    EXPECT_EQ(restarted.checkoutMessage.get(), "Your order is confirmed.");
    EXPECT_TRUE(restarted.cart->isEmpty());
    EXPECT_FALSE(restarted.pendingCheckout.get());
    EXPECT_TRUE(restarted.canEditCart());
    // Its removal from the keychain was asked for and finishes on its own, without holding up the link.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return !testsupport::keychainNow(keychain.read(SecureStore::serviceName, AppStore::pendingAccount)).isFound();
    }, 5000));
    EXPECT_EQ(restarted.orders->first().paymentStatus, PaymentStatus::paid);

    // The kitchen makes it: one local ready notification, and only one.
    ASSERT_TRUE(service.advanceOrder(id.toStdString()));  // preparing
    run(restarted.refreshOrder(id));
    EXPECT_EQ(restarted.orders->first().status, OrderStatus::preparing);
    ASSERT_TRUE(service.advanceOrder(id.toStdString()));  // ready
    run(restarted.refreshOrder(id));
    run(restarted.refreshOrder(id));
    EXPECT_EQ(restarted.orders->first().status, OrderStatus::ready);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !notifications.notifications().isEmpty(); }, 5000));
    QTest::qWait(100);
    ASSERT_EQ(notifications.notifications().size(), 1);
    EXPECT_EQ(notifications.notifications().first().summary,
              QStringLiteral("Order #") + QString(id).remove(QStringLiteral("QD-")) + QStringLiteral(" is ready"));
    EXPECT_EQ(notifications.notifications().first().body, "Pick it up at Quenderhof's Deli, 418 S Main Street.");

    // Everything the store wrote is in the defaults file.
    defaults::FileUserDefaults reread(journey.folder.filePath(QStringLiteral("defaults.json")));
    const auto orders = decodeStoredList(*reread.data(AppStore::ordersKey), decodeOrderRecord);
    ASSERT_TRUE(orders);
    EXPECT_EQ(orders->first().status, OrderStatus::ready);
    EXPECT_EQ(decodeStoredList(*reread.data(AppStore::cartKey), decodeCartLine), QList<CartLine>{});
}
