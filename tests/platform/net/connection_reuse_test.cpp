// Connections kept between requests: one handshake for many requests to one origin, HTTP/2 where the server
// offers it, and never a second sending of a request that changes something.
#include "platform/net/curl_transport.h"

#include "loopback_service/loopback_service.h"
#include "platform/runtime/qt_executor.h"
#include "platform/runtime/run_sync.h"
#include "platform/runtime/task_handle.h"
#include "support/proxy_environment.h"
#include "support/scripted_http_server.h"
#include "support/test_data.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSslCertificate>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

net::TrustConfiguration testCA() { return {QSslCertificate::fromPath(testsupport::pkiFile("ca.pem")), true}; }

net::HTTPRequest get(const QUrl& url) {
    net::HTTPRequest request;
    request.url = url;
    request.headers = {{"Accept", "application/json"}};
    request.timeout = 5s;
    return request;
}

rt::Task<void> sendInto(net::Transport& transport, net::HTTPRequest r, std::optional<net::TransportResult>* out) {
    *out = co_await transport.send(std::move(r));
}

class ConnectionReuseTest : public ::testing::Test {
protected:
    testsupport::ProxyEnvironment environment;
    rt::QtExecutor executor;
    rt::ExecutorScope scope{executor};
};

TEST_F(ConnectionReuseTest, RequestsToOneOriginShareOneConnection) {
    loopback::LoopbackService service{{testsupport::pkiFile("server.pem").toStdString(),
                                       testsupport::pkiFile("server.key").toStdString()}};
    ASSERT_TRUE(service.start());
    {
        net::CurlTransport transport(testCA());
        // Pictures come from the service's own origin, through a transport of their own size cap.
        net::CurlTransport pictures(transport, 10'000'000);
        const QUrl config(QString::fromStdString(service.apiBaseURL() + "/config"));
        for (int i = 0; i < 10; ++i) {
            const net::TransportResult result = rt::runInEventLoop((i % 2 ? pictures : transport).send(get(config)), 10s);
            ASSERT_TRUE(result.has_value()) << result.error().detail.toStdString();
            EXPECT_EQ(result->status, 200);
        }
        EXPECT_EQ(service.handshakes(), 1);
    }
    // A transport of its own keeps connections of its own.
    net::CurlTransport another(testCA());
    ASSERT_TRUE(rt::runInEventLoop(another.send(get(QUrl(QString::fromStdString(service.apiBaseURL() + "/menu")))), 10s));
    EXPECT_EQ(service.handshakes(), 2);
}

// A kept connection can turn out dead only once a request is on it, and curl would then send the request again
// on a new one. A quote or a checkout sent twice is two quotes or two orders: it goes out once, or fails.
TEST_F(ConnectionReuseTest, ARequestThatChangesSomethingIsNeverSentTwice) {
    for (const char* method : {"POST", "PUT"}) {
        SCOPED_TRACE(method);
        testsupport::ScriptedHttpServer server([](const testsupport::ScriptedHttpServer::Request& request) {
            // Reads everything, answers the first GET on a connection kept open, and dies on anything else.
            if (request.method == "GET") return testsupport::ScriptedHttpServer::Reply{
                "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok", false};
            return testsupport::ScriptedHttpServer::Reply{"", true};
        });
        net::CurlTransport transport(testCA());
        const QUrl url(QStringLiteral("http://127.0.0.1:%1/api/checkouts").arg(server.port()));
        ASSERT_TRUE(rt::runInEventLoop(transport.send(get(url)), 10s));

        net::HTTPRequest change = get(url);
        change.method = method;
        change.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json")));
        change.body = R"({"quote_id":"q-1"})";
        const net::TransportResult result = rt::runInEventLoop(transport.send(change), 10s);
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error().kind, net::TransportError::Kind::unreachable);
        int sent = 0;
        for (const auto& request : server.requests()) sent += request.method == method;
        EXPECT_EQ(sent, 1);
    }
}

// nghttpd speaks HTTP/2 only: an answer from it is an HTTP/2 answer. Its log names each connection ("[id=N]").
class NghttpServer {
public:
    NghttpServer() {
        const QString program =
            QStandardPaths::findExecutable(QStringLiteral("nghttpd"), {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin")});
        if (program.isEmpty() || !root.isValid()) return;
        QFile page(QDir(root.path()).filePath(QStringLiteral("hello")));
        if (!page.open(QIODevice::WriteOnly) || page.write("fresh bread") != 11) return;
        page.close();
        QTcpServer probe;  // a free port, given up just before the server takes it
        if (!probe.listen(QHostAddress::LocalHost)) return;
        port = probe.serverPort();
        probe.close();
        process.setProgram(program);
        process.setArguments({QStringLiteral("-v"), QStringLiteral("-a"), QStringLiteral("127.0.0.1"), QStringLiteral("-d"),
                              root.path(), QString::number(port), testsupport::pkiFile("server.key"),
                              testsupport::pkiFile("server.pem")});
        process.start();
        running = process.waitForStarted(5000) && QTest::qWaitFor([this] {
            QTcpSocket socket;
            socket.connectToHost(QHostAddress::LocalHost, port);
            return socket.waitForConnected(100);
        }, 5000);
    }
    ~NghttpServer() {
        process.kill();
        process.waitForFinished(5000);
    }
    // The connections the server has seen so far.
    QSet<QString> connections() {
        const QString log = QString::fromUtf8(process.readAllStandardOutput());
        QSet<QString> ids;
        const QRegularExpression id(QStringLiteral(R"(\[id=\d+\])"));
        for (auto match = id.globalMatch(log); match.hasNext();) ids.insert(match.next().captured());
        seen += ids;
        return seen;
    }

    QTemporaryDir root;
    QProcess process;
    quint16 port = 0;
    bool running = false;
    QSet<QString> seen;
};

TEST_F(ConnectionReuseTest, HTTP2WhereTheServerOffersItWithItsStreamsOnOneConnection) {
    NghttpServer server;
    if (!server.running) GTEST_SKIP() << "nghttpd (nghttp2-server) is not installed";
    net::CurlTransport transport(testCA());
    const QUrl url(QStringLiteral("https://127.0.0.1:%1/hello").arg(server.port));
    QTest::qWait(100);
    const qsizetype probes = server.connections().size();  // the connection that found the server listening

    std::optional<net::TransportResult> results[3];
    std::vector<rt::TaskHandle> handles;
    for (auto& result : results) handles.push_back(rt::spawn(executor, sendInto(transport, get(url), &result)));
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return std::all_of(handles.begin(), handles.end(), [](const rt::TaskHandle& h) { return h.isDone(); });
    }, 10000));
    const net::TransportResult later = rt::runInEventLoop(transport.send(get(url)), 10s);
    for (const auto& result : {results[0], results[1], results[2], std::optional(later)}) {
        ASSERT_TRUE(result && result->has_value()) << (result ? (*result).error().detail.toStdString() : "no answer");
        EXPECT_EQ((*result)->body, "fresh bread");
    }
    QTest::qWait(100);  // the server's log of the last exchange
    EXPECT_EQ(server.connections().size(), probes + 1) << "four requests, three of them at once, on one connection";
}

}  // namespace
