// One order followed from the loopback ordering service over real HTTPS, with the real keychain and defaults
// file, through the app's Orders tab and its order screen to ready. The screens' tasks run on virtual time, so
// the order screen's 5-second pauses cost nothing; every request is real.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <chrono>

#include "app/content_view.h"
#include "platform/keychain/libsecret_keychain.h"
#include "platform/links/recording_url_opener.h"
#include "platform/notify/memory_notifier.h"
#include "platform/push/no_push_provider.h"
#include "platform/runtime/manual_executor.h"
#include "platform/runtime/run_sync.h"
#include "platform/runtime/wall_clock.h"
#include "store/app_store.h"
#include "support/hosted_payment.h"
#include "support/screen_harness/service_journey.h"
#include "support/store_arranger.h"
#include "ui/testing/test_host.h"
#include "ui/ui.h"

using testsupport::arrange;
using testsupport::payOnHostedPage;
using testsupport::ServiceJourney;

using namespace std::chrono_literals;

namespace {

const char* menuItems = R"([{"id":"club","name":"Club","category":"Sandwiches","description":"Turkey and bacon",
  "popular":true,"vegetarian":false,"price_label":"$12.00","base_price_cents":1200}])";

// The real keychain under a service name of this test's own, so that other tests using the app's accounts at the
// same time (the store's checkout road) never see or clear this one's items.
class OwnServiceKeychain final : public keychain::Keychain {
public:
    static inline const QString suffix = QStringLiteral(".orders-https-journey-test");
    rt::Task<keychain::ReadResult> read(QString service, QString account) override {
        return real.read(service + suffix, std::move(account));
    }
    rt::Task<keychain::WriteResult> write(QString service, QString account, QString value) override {
        return real.write(service + suffix, std::move(account), std::move(value));
    }
    rt::Task<keychain::WriteResult> remove(QString service, QString account) override {
        return real.remove(service + suffix, std::move(account));
    }
    keychain::LibsecretKeychain real;
};

class OrdersRoad : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(journey.start(nlohmann::json::parse(menuItems), ServiceJourney::Address::origin));
        store = std::make_shared<AppStore>(journey.platform(executor, wallClock, notifier, push, opener));
        auto s = store;
        host = std::make_unique<ui::TestHost>(executor, [s] { return ui::Screen<ContentView>().environmentObject(s); });
    }
    void TearDown() override {
        host.reset();
        store.reset();
    }

    // Lets the network answer and the window follow until `done`, for at most 10 seconds of real time.
    bool pumpUntil(const std::function<bool()>& done, qint64 limitMs = 10'000) {
        QElapsedTimer waited;
        waited.start();
        while (!done() && waited.elapsed() < limitMs) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            host->settle();
        }
        return done();
    }
    template <class T>
    T drive(rt::Task<T> task) {
        auto out = std::make_shared<std::optional<rt::detail::Captured<T>>>();
        const rt::TaskHandle handle = rt::spawn(executor, rt::detail::captureResult(std::move(task), out));
        EXPECT_TRUE(pumpUntil([&] { return handle.isDone(); }));
        return rt::detail::takeResult<T>(handle, *out);
    }
    int lookups(const QString& id) const {
        int n = 0;
        for (const loopback::RecordedRequest& r : service.requests())
            if (r.method == "GET" && r.path == "/api/orders/" + id.toStdString()) ++n;
        return n;
    }
    // The order screen's next pass: its 5-second pause on virtual time, then the real refresh it sends.
    void nextPass(const QString& id) {
        const int before = lookups(id);
        host->advance(5s);
        EXPECT_TRUE(pumpUntil([&] { return lookups(id) > before && store->refreshingOrderIDs->isEmpty(); }));
    }

    OwnServiceKeychain keychain;
    ServiceJourney journey{keychain, ServiceJourney::Accounts::ownService};
    loopback::LoopbackService& service = journey.service;
    rt::ManualExecutor executor;
    rt::ExecutorScope scope{executor};
    rt::SystemWallClock wallClock;
    notify::MemoryNotifier notifier;
    push::NoPushProvider push;
    links::RecordingURLOpener opener;
    std::shared_ptr<AppStore> store;
    std::unique_ptr<ui::TestHost> host;
};

}  // namespace

TEST_F(OrdersRoad, AnOrderFollowedThroughTheOrdersTabToReady) {
    drive(store->bootstrap());
    ASSERT_TRUE(store->canCheckout());
    const std::optional<CartLine> line = store->menu->first().makeCartLine(2, {}, {});
    ASSERT_TRUE(line);
    arrange(store->cart, QList<CartLine>{*line});
    drive(store->refreshPickupSlots());
    const CheckoutResult<QUrl> page = drive(store->beginCheckout(CustomerContact{"Ada", "ada@example.com", ""}));
    ASSERT_TRUE(page) << page.error().errorDescription().toStdString();
    ASSERT_EQ(service.orderIDs().size(), 1u);
    const QString id = QString::fromStdString(service.orderIDs().front());
    const QString number = QString(id).remove(QStringLiteral("QD-"));
    const QString header = QStringLiteral("ORDER #") + number + QStringLiteral(" / CURRENT STATUS");

    // The Orders tab lists the order waiting for payment; the customer switches ready alerts on there.
    host->tap(ui::byRole(ui::Role::tabItem, "Orders"));
    EXPECT_TRUE(host->exists(ui::within(ui::byKey(id), ui::byText("WAITING FOR PAYMENT"))));
    host->toggle(ui::byLabel("Ready-for-pickup notifications"));
    ASSERT_TRUE(pumpUntil([&] { return host->find(ui::byLabel("Ready-for-pickup notifications")).isEnabled(); }));
    EXPECT_TRUE(store->readyAlertsEnabled.get());

    // Paid on the hosted page: the link back opens the order on the Orders tab, refreshed by its screen at once.
    const std::string link = payOnHostedPage(service, *page);
    ASSERT_FALSE(link.empty());
    EXPECT_TRUE(drive(store->handleIncomingURL(QString::fromStdString(link))));
    ASSERT_TRUE(pumpUntil([&] { return lookups(id) >= 2 && store->refreshingOrderIDs->isEmpty(); }));
    EXPECT_EQ(store->selectedTab.get(), 2);
    ASSERT_TRUE(host->exists(ui::byText(header)));
    EXPECT_TRUE(host->exists(ui::byText("PAID")));
    EXPECT_TRUE(host->exists(ui::byText("REORDER ITEMS")));
    EXPECT_TRUE(host->exists(ui::within(ui::byKey("new"), ui::byText("NOW"))));

    // The kitchen makes it; the screen's next passes bring each step.
    ASSERT_TRUE(service.advanceOrder(id.toStdString()));  // preparing
    nextPass(id);
    EXPECT_TRUE(host->exists(ui::within(ui::byKey("preparing"), ui::byText("NOW"))));
    EXPECT_TRUE(host->exists(ui::within(ui::byKey("preparing"), ui::byText("The sandwiches are being made."))));
    ASSERT_TRUE(service.advanceOrder(id.toStdString()));  // ready
    nextPass(id);
    EXPECT_TRUE(host->exists(ui::within(ui::byKey("ready"), ui::byText("NOW"))));
    EXPECT_TRUE(host->exists(ui::within(ui::byKey("ready"), ui::byText("Head to the pickup counter."))));
    ASSERT_EQ(notifier.posted.size(), 1);
    EXPECT_EQ(notifier.posted.first().title, QStringLiteral("Order #") + number + QStringLiteral(" is ready"));

    // Ready is not final: the screen keeps asking until the order is picked up, then stops.
    ASSERT_TRUE(service.advanceOrder(id.toStdString()));  // completed
    nextPass(id);
    EXPECT_TRUE(host->exists(ui::within(ui::byKey("completed"), ui::byText("NOW"))));
    const int lookupsAtTheEnd = lookups(id);
    host->advance(30s);
    pumpUntil([] { return false; }, 300);  // nothing more goes out, even given time
    EXPECT_EQ(lookups(id), lookupsAtTheEnd);

    // Back on the list, the row shows the order as the store now keeps it.
    host->back();
    EXPECT_EQ(store->requestedOrderID.get(), std::nullopt);
    EXPECT_TRUE(host->exists(ui::within(ui::byKey(id), ui::byText("PICKED UP"))));
    EXPECT_TRUE(host->exists(ui::within(ui::byKey(id), ui::byText("PAID"))));
}
