// The way out through a proxy: the environment's variables, the desktop's settings asked off the window's thread,
// and the names that bypass it. The service's host is a made-up name that only the proxy (or the transport's
// pinned names) can resolve.
#include "platform/net/curl_transport.h"

#include "platform/runtime/qt_executor.h"
#include "platform/runtime/run_sync.h"
#include "support/connect_proxy.h"
#include "support/https_server.h"
#include "support/proxy_environment.h"
#include "support/test_data.h"

#include <httplib.h>

#include <QSslCertificate>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

namespace {

using namespace std::chrono_literals;

class ProxyTest : public ::testing::Test {
protected:
    void SetUp() override {
        server.routes().Get("/hello", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("fresh bread", "text/plain");
        });
        ASSERT_TRUE(server.start());
    }

    // A transport that also knows the made-up host's address, for the requests that go direct.
    net::CurlTransport transport(net::SystemProxyQuery desktop = {}) const {
        const QString pin = QStringLiteral("%1:%2:127.0.0.1").arg(QLatin1String(testsupport::madeUpHost)).arg(server.port());
        return net::CurlTransport(trust, net::CurlTransport::defaultMaxResponseBytes, {{pin}, std::move(desktop)});
    }

    QUrl madeUpURL(const char* scheme = "https") const {
        return QUrl(QStringLiteral("%1://%2:%3/hello")
                        .arg(QLatin1String(scheme), QLatin1String(testsupport::madeUpHost))
                        .arg(server.port()));
    }

    static net::TransportResult send(net::Transport& through, const QUrl& url) {
        net::HTTPRequest request;
        request.url = url;
        request.timeout = 5s;
        return rt::runInEventLoop(through.send(request), 10s);
    }

    std::string connectLine() const {
        return "CONNECT " + std::string(testsupport::madeUpHost) + ":" + std::to_string(server.port()) + " HTTP/1.1";
    }

    testsupport::ProxyEnvironment environment;
    rt::QtExecutor executor;
    rt::ExecutorScope scope{executor};
    testsupport::HttpsServer server;
    testsupport::ConnectProxy proxy{{{testsupport::madeUpHost, "127.0.0.1"}}};
    const net::TrustConfiguration trust{QSslCertificate::fromPath(testsupport::pkiFile("ca.pem")), true};
};

TEST_F(ProxyTest, EitherSpellingOfTheHTTPSProxyVariableIsHonoured) {
    for (const char* variable : {"https_proxy", "HTTPS_PROXY"}) {
        SCOPED_TRACE(variable);
        testsupport::ProxyEnvironment only;
        only.set(variable, QByteArray::fromStdString(proxy.url()));
        std::atomic<int> desktopAsked = 0;
        net::CurlTransport through = transport([&](const QUrl&) {
            ++desktopAsked;
            return QList<QNetworkProxy>{QNetworkProxy::NoProxy};
        });
        const std::size_t before = proxy.requestLines().size();
        const net::TransportResult result = send(through, madeUpURL());
        ASSERT_TRUE(result.has_value()) << result.error().detail.toStdString();
        EXPECT_EQ(result->body, "fresh bread");
        const auto lines = proxy.requestLines();
        ASSERT_EQ(lines.size(), before + 1);
        EXPECT_EQ(lines.back(), connectLine());
        EXPECT_EQ(desktopAsked, 0) << "the environment's proxy wins over the desktop's";
    }
}

TEST_F(ProxyTest, NoProxyBypassesTheProxy) {
    environment.set("https_proxy", QByteArray::fromStdString(proxy.url()));
    environment.set("no_proxy", testsupport::madeUpHost);
    net::CurlTransport direct = transport();
    const net::TransportResult result = send(direct, madeUpURL());
    ASSERT_TRUE(result.has_value()) << result.error().detail.toStdString();
    EXPECT_EQ(result->body, "fresh bread");
    EXPECT_TRUE(proxy.requestLines().empty());
    EXPECT_EQ(server.receivedRequests().size(), 1);
}

TEST_F(ProxyTest, PlainRequestsGoThroughHTTPProxy) {
    environment.set("http_proxy", QByteArray::fromStdString(proxy.url()));
    net::CurlTransport through = transport();
    const net::TransportResult result = send(through, madeUpURL("http"));
    ASSERT_TRUE(result.has_value()) << result.error().detail.toStdString();
    EXPECT_EQ(result->body, "proxied");
    ASSERT_EQ(proxy.requestLines().size(), 1u);
    EXPECT_EQ(proxy.requestLines().front().rfind("GET http://" + std::string(testsupport::madeUpHost), 0), 0u);
}

// Qt's system proxy query can block (a configuration script to fetch): it runs on a worker thread, and its answer
// is kept per origin, so polls and pictures never wait for it again.
TEST_F(ProxyTest, TheDesktopsProxyIsAskedOffTheWindowsThreadOncePerOrigin) {
    std::mutex mutex;
    QList<QUrl> asked;
    bool askedOnWindowThread = false;
    const QThread* windowThread = QThread::currentThread();
    const int proxyPort = proxy.port();
    net::CurlTransport through = transport([&](const QUrl& url) {
        std::this_thread::sleep_for(100ms);
        const std::lock_guard lock(mutex);
        asked.append(url);
        askedOnWindowThread = askedOnWindowThread || QThread::currentThread() == windowThread;
        if (url.host() != QLatin1String(testsupport::madeUpHost)) return QList<QNetworkProxy>{QNetworkProxy::NoProxy};
        return QList<QNetworkProxy>{QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), proxyPort)};
    });

    for (int i = 0; i < 3; ++i) {
        const net::TransportResult result = send(through, madeUpURL());
        ASSERT_TRUE(result.has_value()) << result.error().detail.toStdString();
        EXPECT_EQ(result->body, "fresh bread");
    }
    ASSERT_FALSE(proxy.requestLines().empty());
    EXPECT_EQ(proxy.requestLines().front(), connectLine());

    QUrl other = server.baseURL();
    other.setPath(QStringLiteral("/hello"));
    const net::TransportResult direct = send(through, other);
    ASSERT_TRUE(direct.has_value()) << direct.error().detail.toStdString();

    const std::lock_guard lock(mutex);
    ASSERT_EQ(asked.size(), 2) << "once per origin";
    EXPECT_EQ(asked[0].host(), QLatin1String(testsupport::madeUpHost));
    EXPECT_EQ(asked[1].host(), QStringLiteral("127.0.0.1"));
    EXPECT_FALSE(askedOnWindowThread);
}

TEST(ProxyChoice, TheDesktopsAnswerBecomesCurlsProxy) {
    using Kind = net::ProxyChoice::Kind;
    struct Case {
        QList<QNetworkProxy> answer;
        net::ProxyChoice choice;
    };
    QNetworkProxy withUser(QNetworkProxy::HttpProxy, QStringLiteral("proxy.example"), 3128, QStringLiteral("ann"),
                           QStringLiteral("p@ss"));
    const Case cases[] = {
        {{}, {Kind::direct, {}, {}, {}}},
        {{QNetworkProxy(QNetworkProxy::NoProxy)}, {Kind::direct, {}, {}, {}}},
        {{QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("proxy.example"), 8080)},
         {Kind::through, "http://proxy.example:8080", {}, {}}},
        {{QNetworkProxy(QNetworkProxy::Socks5Proxy, QStringLiteral("socks.example"), 1080)},
         {Kind::through, "socks5h://socks.example:1080", {}, {}}},
        {{withUser}, {Kind::through, "http://proxy.example:3128", "ann", "p@ss"}},
        // Nothing usable first: the next one counts.
        {{QNetworkProxy(QNetworkProxy::FtpCachingProxy, QStringLiteral("ftp.example"), 21),
          QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("proxy.example"), 8080)},
         {Kind::through, "http://proxy.example:8080", {}, {}}},
    };
    for (const Case& c : cases) EXPECT_EQ(net::ProxyResolver::fromSystemAnswer(c.answer), c.choice);
}

}  // namespace
