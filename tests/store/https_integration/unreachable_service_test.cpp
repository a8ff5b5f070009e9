// The store behind a proxy that refuses, or that is not there, over real HTTPS: a checkout start and an order
// refresh end in the client's own sentences within their time-outs, and nothing the customer had is lost.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QSslCertificate>
#include <QTemporaryDir>

#include "loopback_service/loopback_service.h"
#include "platform/defaults/memory_user_defaults.h"
#include "platform/keychain/memory_keychain.h"
#include "platform/links/recording_url_opener.h"
#include "platform/net/curl_transport.h"
#include "platform/notify/memory_notifier.h"
#include "platform/push/no_push_provider.h"
#include "platform/runtime/qt_executor.h"
#include "platform/runtime/run_sync.h"
#include "platform/runtime/wall_clock.h"
#include "storage/secure_store.h"
#include "store/app_store.h"
#include "support/connect_proxy.h"
#include "support/proxy_environment.h"
#include "support/store_arranger.h"
#include "support/store_over_service.h"
#include "support/test_data.h"

using namespace std::chrono_literals;
using testsupport::arrange;

namespace {

const QString orderID = QStringLiteral("QD-0123456789ABCDEF0123");

// Combines a real transport and a running HTTPS service with in-memory storage, so that the proxy
// setting alone decides whether a request gets through.
class UnreachableService : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(service.start());
        // The service by a name only the transport's pin knows: the proxy is the only way out for everything else.
        const QString base =
            QStringLiteral("https://%1:%2/api").arg(QLatin1String(testsupport::madeUpHost)).arg(service.port());
        bundle = testsupport::serviceBundle(folder.path(), base.toStdString());
        ASSERT_TRUE(bundle);
        // Gives the order a lookup token before any store exists; the test later checks that it is
        // still there.
        keychain.put(SecureStore::serviceName, orderID, QStringLiteral("token"));
    }

    // Replaces the store but keeps the defaults and the keychain, so the second proxy's pass
    // starts with what the first one left in storage.
    AppStore& makeStore() {
        store = std::make_unique<AppStore>(
            Platform{executor, wallClock, transport, defaults, keychain, notifier, push, opener, *bundle});
        return *store;
    }

    template <class T>
    T run(rt::Task<T> task) {
        // The limit is twice the 15 seconds the test allows, so a slow answer fails on the
        // measured time rather than here.
        return rt::runInEventLoop(std::move(task), 30s);
    }

    testsupport::ProxyEnvironment environment;
    loopback::LoopbackService service{{testsupport::pkiFile("server.pem").toStdString(),
                                       testsupport::pkiFile("server.key").toStdString()}};
    QTemporaryDir folder;
    rt::QtExecutor executor;
    rt::ExecutorScope scope{executor};
    rt::SystemWallClock wallClock;
    // The pin has curl's host:port:address form and must name the same host and port as the URL in
    // SetUp. It is built during construction, so the service has to be declared above the
    // transport.
    net::CurlTransport transport{
        {QSslCertificate::fromPath(testsupport::pkiFile("ca.pem")), true},
        net::CurlTransport::defaultMaxResponseBytes,
        {{QStringLiteral("%1:%2:127.0.0.1").arg(QLatin1String(testsupport::madeUpHost)).arg(service.port())}, {}}};
    defaults::MemoryUserDefaults defaults;
    keychain::MemoryKeychain keychain;
    notify::MemoryNotifier notifier;
    push::NoPushProvider push;
    links::RecordingURLOpener opener;
    std::unique_ptr<bundle::Bundle> bundle;
    std::unique_ptr<AppStore> store;
};

TEST_F(UnreachableService, ARefusingOrMissingProxyLosesNothing) {
    // The address map can stay empty, because in this mode the proxy answers 403 before it looks
    // at the target.
    testsupport::ConnectProxy refusing({}, testsupport::ConnectProxy::Mode::refuse);
    // The first proxy accepts the connection and says no; at the second address nothing listens,
    // so connecting itself fails. The customer must see the same sentences for both.
    for (const std::string& proxy : {refusing.url(), testsupport::ConnectProxy::absentURL()}) {
        SCOPED_TRACE(proxy);
        // This is the variable libcurl reads for HTTPS requests. It is set before the store is
        // made, so no request of this pass can go out under the earlier value.
        environment.set("https_proxy", QByteArray::fromStdString(proxy));
        AppStore& s = makeStore();
        CartLine line;
        line.id = QUuid::createUuid();
        line.menuItemID = QStringLiteral("italian-beef");
        line.name = QStringLiteral("Italian Beef");
        line.unitPriceCents = 1195;
        arrange(s.cart, QList<CartLine>{line});
        // Writes the bag to the defaults as well, the copy that is decoded and compared at the end
        // of the pass.
        s.persistCart(s.cart);
        OrderRecord kept;
        kept.id = orderID;
        kept.displayNumber = QStringLiteral("0123456789ABCDEF0123");
        kept.status = OrderStatus::preparing;
        kept.paymentStatus = PaymentStatus::paid;
        arrange(s.orders, QList<OrderRecord>{kept});
        // Takes the place of a bootstrap, which could not succeed behind this proxy, so the store
        // starts out believing that ordering is connected.
        arrange(s.apiStatus, APIStatus{true, "Online ordering connected", true, true, std::nullopt, 15});

        // One clock covers both calls, so the checkout start and the order refresh together must
        // stay under 15 seconds.
        QElapsedTimer clock;
        clock.start();
        CustomerContact ada{"Ada", "", ""};
        const CheckoutResult<QUrl> started = run(s.beginCheckout(std::move(ada)));
        ASSERT_FALSE(started);
        EXPECT_EQ(started.error().errorDescription(),
                  "The ordering service cannot be reached right now. Your bag and last known order status are saved.");
        run(s.refreshOrder(orderID));
        EXPECT_EQ(s.checkoutMessage.get(),
                  "Unable to refresh the order yet. Your bag and last known status are saved.");
        EXPECT_LT(clock.elapsed(), 15'000) << "within the quote's own time-out";

        // The bag is checked twice, in the store and in its saved form, since either could be lost
        // without the other.
        EXPECT_EQ(s.cart.get(), QList<CartLine>{line});
        EXPECT_EQ(decodeStoredList(*defaults.data(AppStore::cartKey), decodeCartLine), QList<CartLine>{line});
        EXPECT_EQ(s.orders->first().status, OrderStatus::preparing);
        // No attempt may remain and the bag must stay editable, so the customer can simply try
        // again.
        EXPECT_FALSE(s.checkoutAttempt.get());
        EXPECT_TRUE(s.canEditCart());
        EXPECT_EQ(keychain.value(SecureStore::serviceName, orderID), QString("token"));
    }
    EXPECT_TRUE(service.requests().empty()) << "nothing reached the service";
}

}  // namespace
