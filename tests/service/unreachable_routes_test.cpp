// Routes to the service that lead nowhere, for a customer behind a proxy or on a broken IPv6 network: each ends in
// the client's own sentences within the request's time-out, and a dead IPv6 route never hides a live IPv4 one.
// The service's host is a made-up name, pinned by the transport or resolved by the proxy.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QSslCertificate>

#include "loopback_service/loopback_service.h"
#include "platform/net/curl_transport.h"
#include "platform/runtime/qt_executor.h"
#include "platform/runtime/run_sync.h"
#include "service/api_client.h"
#include "service/wire/menu_records.h"
#include "service_test_support.h"
#include "support/connect_proxy.h"
#include "support/proxy_environment.h"
#include "support/test_data.h"
#include "support/unanswering_listener.h"

using namespace std::chrono_literals;

namespace {

class UnreachableRoutes : public ::testing::Test {
protected:
    // The service must be running before a test asks for its port, which goes into both the pin
    // and the client's address.
    void SetUp() override { ASSERT_TRUE(service.start()); }

    // Builds libcurl's host:port:addresses form, which answers the name lookup from the given list
    // without DNS. Several addresses are separated by commas. The pin applies only to this exact
    // host and port, so both must match the address used in clientThrough.
    net::CurlTransport pinnedTo(const QString& addresses) const {
        const QString pin =
            QStringLiteral("%1:%2:%3").arg(QLatin1String(testsupport::madeUpHost)).arg(service.port()).arg(addresses);
        return net::CurlTransport({QSslCertificate::fromPath(testsupport::pkiFile("ca.pem")), true},
                                  net::CurlTransport::defaultMaxResponseBytes, {{pin}, {}});
    }

    // The client keeps a pointer to the transport, so the caller has to keep the transport alive
    // for as long as the client.
    APIClient clientThrough(net::Transport& transport) const {
        return APIClient(QStringLiteral("https://%1:%2").arg(QLatin1String(testsupport::madeUpHost)).arg(service.port()),
                         std::nullopt, &transport);
    }

    loopback::LoopbackService service{{testsupport::pkiFile("server.pem").toStdString(),
                                       testsupport::pkiFile("server.key").toStdString()}};
    testsupport::ProxyEnvironment environment;
    // Declared before the scope that refers to it, so the scope is gone before the executor is
    // destroyed.
    rt::QtExecutor executor;
    rt::ExecutorScope scope{executor};
};

TEST_F(UnreachableRoutes, AProxyThatRefusesOrIsNotThereEndsInTheUnreachableSentence) {
    testsupport::ConnectProxy refusing({}, testsupport::ConnectProxy::Mode::refuse);
    // One proxy answers with a refusal, the other address has nobody listening. The customer can't
    // act on the difference, so both must end in the same error.
    for (const std::string& proxy : {refusing.url(), testsupport::ConnectProxy::absentURL()}) {
        SCOPED_TRACE(proxy);
        environment.set("https_proxy", QByteArray::fromStdString(proxy));
        // The pin points at the live service, so a request that went round the proxy would succeed
        // and fail the test below.
        net::CurlTransport transport = pinnedTo(QStringLiteral("127.0.0.1"));
        const APIClient client = clientThrough(transport);
        QElapsedTimer elapsed;
        elapsed.start();
        // The outer limit of 20 s is longer than the request's own time-out, so a stuck route ends
        // in the client's error and not in the loop's.
        const auto config = rt::runInEventLoop(client.fetchConfiguration(), 20s);
        ASSERT_FALSE(config);
        EXPECT_EQ(config.error(), APIClientError::networkUnavailable());
        EXPECT_EQ(config.error().errorDescription(),
                  "The ordering service cannot be reached right now. Your bag and last known order status are saved.");
        EXPECT_LT(elapsed.elapsed(), 10'000) << "within the request's own time-out";
    }
    // One request line after both rounds means the client didn't retry through the refusing proxy,
    // and the second round didn't go there.
    EXPECT_EQ(refusing.requestLines().size(), 1u);
    EXPECT_TRUE(service.requests().empty()) << "the service never saw the request";
}

TEST_F(UnreachableRoutes, ADeadIPv6RouteAheadOfALiveIPv4OneCostsOnlyTheRace) {
    // Takes the service's port number on the IPv6 loopback, because a pin has one port for all its
    // addresses. Without IPv6 there is nothing to race against, and the test is skipped.
    const testsupport::UnansweringListener deadIPv6(service.port());
    if (!deadIPv6.isListening()) GTEST_SKIP() << "no IPv6 loopback here";
    net::CurlTransport transport = pinnedTo(QStringLiteral("[::1],127.0.0.1"));
    const APIClient client = clientThrough(transport);
    QElapsedTimer elapsed;
    elapsed.start();
    const auto config = rt::runInEventLoop(client.fetchConfiguration(), 20s);
    ASSERT_TRUE(config) << config.error().errorDescription().toStdString();
    // By default libcurl gives IPv6 a head start of 200 ms before it also tries IPv4. An answer in
    // under 100 ms would mean the dead route was never waited for, and the test would prove
    // nothing.
    EXPECT_GE(elapsed.elapsed(), 100) << "the dead IPv6 route was tried first";
    EXPECT_LT(elapsed.elapsed(), 2'000) << "IPv4 is tried a moment after IPv6, not after the 10-second time-out";
}

TEST_F(UnreachableRoutes, ADeadIPv6RouteAloneEndsInTheTimeOutSentenceAtTheDeadline) {
    const testsupport::UnansweringListener deadIPv6(service.port());
    if (!deadIPv6.isListening()) GTEST_SKIP() << "no IPv6 loopback here";
    // With no IPv4 address in the pin there is no second route to fall back on, so only the
    // deadline can end the request.
    net::CurlTransport transport = pinnedTo(QStringLiteral("[::1]"));
    // Wraps the real transport and cuts the request to one second; it has to be declared after the
    // transport it refers to.
    servicetest::ShortTimeouts impatient(transport, 1s);
    const APIClient client = clientThrough(impatient);
    QElapsedTimer elapsed;
    elapsed.start();
    const auto config = rt::runInEventLoop(client.fetchConfiguration(), 20s);
    ASSERT_FALSE(config);
    // Silence is reported as a time-out, unlike the refused connections above, which count as an
    // unreachable network.
    EXPECT_EQ(config.error(), APIClientError::requestTimedOut());
    EXPECT_EQ(config.error().errorDescription(), "The ordering service did not respond in time. Your bag is saved; "
                                                 "retrying checkout will use the same order key.");
    // The lower bound shows that the deadline ended the request and not an early error; the 50 ms
    // below the limit allow for timer rounding.
    EXPECT_GE(elapsed.elapsed(), 950);
    EXPECT_LT(elapsed.elapsed(), 3'000);
}

}  // namespace
