#include "platform/net/curl_transport.h"

#include "platform/runtime/manual_executor.h"
#include "platform/runtime/qt_executor.h"
#include "platform/runtime/run_sync.h"
#include "platform/runtime/task_handle.h"
#include "support/https_server.h"
#include "support/raw_http_server.h"
#include "support/test_data.h"

#include <httplib.h>

#include <QElapsedTimer>
#include <QSslCertificate>
#include <QTcpServer>
#include <QTest>
#include <gtest/gtest.h>

#include <atomic>
#include <zlib.h>

namespace {

using namespace std::chrono_literals;
using Kind = net::TransportError::Kind;

net::TrustConfiguration trusting(const char* caFile) {
    return {QSslCertificate::fromPath(testsupport::pkiFile(caFile)), true};
}

// Writes a chunk every few milliseconds until `total` bytes are out, the client goes away (recorded in
// `clientLeft`) or the server stops.
httplib::Server::Handler streaming(testsupport::HttpsServer& server, std::size_t chunk, std::size_t total,
                                   std::chrono::milliseconds interval, std::atomic<bool>& started,
                                   std::atomic<bool>& clientLeft) {
    return [&server, chunk, total, interval, &started, &clientLeft](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider(
            "application/octet-stream",
            [&server, chunk, total, interval, &started, &clientLeft](std::size_t offset, httplib::DataSink& sink) {
                started = true;
                if (offset >= total) {
                    sink.done();
                    return true;
                }
                if (!server.sleepUnlessStopped(interval)) return false;
                const std::string data(std::min(chunk, total - offset), 'x');
                if (!sink.write(data.data(), data.size())) {
                    clientLeft = true;
                    return false;
                }
                return true;
            });
    };
}

rt::Task<void> sendInto(net::Transport& transport, net::HTTPRequest r, std::optional<net::TransportResult>* out) {
    *out = co_await transport.send(std::move(r));
}

// One server with every route the tests use, and a second one on another port (another origin). Both are
// declared before the transports, so the transports' kept-alive connections close before the servers stop.
class CurlTransportTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& routes = server.routes();
        routes.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
            res.set_header("X-Deli", "open");
            res.set_content("fresh bread", "text/plain");
        });
        const auto echo = [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.method + " " + req.body, "text/plain");
        };
        routes.Get("/echo", echo).Post("/echo", echo).Put("/echo", echo);
        routes.Get(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.status = std::stoi(req.matches[1]);
            res.set_content(R"({"error":{"code":"c","message":"m"}})", "application/json");
        });
        routes.Get("/silent", [this](const httplib::Request&, httplib::Response& res) {
            started = true;
            server.sleepUnlessStopped(3s);
            res.set_content("late", "text/plain");
        });
        // Bytes keep arriving, so only an overall deadline ends this one.
        routes.Get("/trickle", streaming(server, 1, 1000, 10ms, started, clientLeft));
        routes.Get("/stream", streaming(server, 16, 1 << 20, 10ms, started, clientLeft));
        routes.Get("/endless", streaming(server, 4096, std::size_t(1) << 32, 1ms, started, clientLeft));
        // Headers and part of the body, then the connection drops.
        routes.Get("/cut", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("text/plain", [](std::size_t offset, httplib::DataSink& sink) {
                if (offset > 0) return false;
                return sink.write("partial", 7);
            });
        });
        routes.Get(R"(/bytes/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.status = req.has_param("status") ? std::stoi(req.get_param_value("status")) : 200;
            res.set_content(std::string(std::stoul(req.matches[1]), 'x'), "application/octet-stream");
        });
        routes.Get("/new", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("moved here", "text/plain");
        });
        const auto redirect = [](const httplib::Request& req, httplib::Response& res) {
            res.status = std::stoi(req.matches[1]);
            res.set_header("Location", req.get_param_value("to"));
        };
        routes.Get(R"(/redirect/(\d+))", redirect).Post(R"(/redirect/(\d+))", redirect);
        routes.Get("/loop", [](const httplib::Request&, httplib::Response& res) {
            res.status = 302;
            res.set_header("Location", "/loop");
        });
        ASSERT_TRUE(server.start());

        other.routes().Get("/landing", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("elsewhere", "text/plain");
        });
        ASSERT_TRUE(other.start());
    }

    // Generous: a loaded machine running the sanitized build can take seconds over a first TLS handshake, and only
    // the tests of deadlines need a short one (they pass their own).
    net::HTTPRequest request(const QString& path, std::chrono::milliseconds timeout = 20s) const {
        net::HTTPRequest r;
        r.url = server.baseURL().resolved(QUrl(path));
        r.timeout = timeout;
        return r;
    }

    net::HTTPRequest redirect(int status, const QString& to) const {
        net::HTTPRequest r = request(QStringLiteral("/redirect/%1").arg(status));
        r.url.setQuery(QStringLiteral("to=") + QString::fromLatin1(QUrl::toPercentEncoding(to)));
        r.headers = {{"Authorization", "Bearer secret-token"}};
        return r;
    }

    static net::TransportResult send(net::Transport& transport, net::HTTPRequest r) {
        return rt::runInEventLoop(transport.send(std::move(r)), 30s);
    }

    static constexpr qint64 cap = 10'000;

    rt::QtExecutor executor;
    rt::ExecutorScope scope{executor};
    std::atomic<bool> started = false, clientLeft = false;
    testsupport::HttpsServer server;
    testsupport::HttpsServer other;
    net::CurlTransport transport{trusting("ca.pem")};
    net::CurlTransport capped{trusting("ca.pem"), cap};
};

TEST_F(CurlTransportTest, AnswersWithStatusBodyAndHeaders) {
    net::HTTPRequest r = request("/hello");
    r.headers = {{"Accept", "application/json"}, {"Authorization", "Bearer tok"}};
    const auto result = send(transport, r);
    ASSERT_TRUE(result.has_value()) << result.error().detail.toStdString();
    EXPECT_EQ(result->status, 200);
    EXPECT_EQ(result->body, "fresh bread");
    EXPECT_EQ(result->header("x-deli"), "open");

    EXPECT_EQ(send(transport, r)->body, "fresh bread");
    const auto received = server.receivedRequests();
    ASSERT_EQ(received.size(), 2) << "no answer comes from a cache";
    EXPECT_EQ(received[0].method, "GET");
    EXPECT_EQ(received[0].header("Accept"), "application/json");
    EXPECT_EQ(received[0].header("Authorization"), "Bearer tok");
}

TEST_F(CurlTransportTest, SendsMethodAndBody) {
    for (const char* method : {"POST", "PUT"}) {
        SCOPED_TRACE(method);
        net::HTTPRequest r = request("/echo");
        r.method = method;
        r.headers = {{"Content-Type", "application/json"}};
        r.body = R"({"a":1})";
        const auto result = send(transport, r);
        ASSERT_TRUE(result.has_value()) << result.error().detail.toStdString();
        EXPECT_EQ(result->body, QByteArray(method) + R"( {"a":1})");
        EXPECT_EQ(server.receivedRequests().last().header("Content-Type"), "application/json");
    }
}

TEST_F(CurlTransportTest, HeadersThatCouldEndEarlyAreNeverSent) {
    const std::pair<QByteArray, QByteArray> refused[] = {
        {"Authorization", "Bearer tok\r\nX-Injected: 1"}, {"Authorization", "Bearer tok\n"},
        {"Authorization", "Bearer tok\r"},                 {"Authorization", QByteArray("Bearer \0tok", 11)},
        {"Authorization", "Bearer \x7f"},                  {"X-Note", "\x1b[31m"},
        {"Bad Name", "v"},                                  {"Bad:Name", "v"},
        {"", "v"},                                          {"X-\r\nInjected", "1"},
    };
    for (const auto& [name, value] : refused) {
        net::HTTPRequest r = request("/hello");
        r.headers = {{"Accept", "application/json"}, {name, value}};
        const auto result = send(transport, r);
        ASSERT_FALSE(result.has_value()) << name.toPercentEncoding().constData();
        EXPECT_EQ(result.error().kind, Kind::requestRefused);
    }
    EXPECT_TRUE(server.receivedRequests().isEmpty()) << "nothing of a refused request is sent";

    // A tab and text beyond ASCII are not control characters.
    net::HTTPRequest r = request("/hello");
    r.headers = {{"X-Note", "a\tb \xc3\xa9"}};
    const auto sent = send(transport, r);
    ASSERT_TRUE(sent.has_value()) << sent.error().detail.toStdString();
    EXPECT_EQ(server.receivedRequests().last().header("X-Note"), "a\tb \xc3\xa9");
}

TEST_F(CurlTransportTest, FailureStatusesAreAnswersWithTheirBody) {
    for (int status : {400, 401, 403, 404, 405, 409, 410, 418, 422, 429, 500, 501, 502, 503, 504}) {
        SCOPED_TRACE(status);
        const auto result = send(transport, request(QStringLiteral("/status/%1").arg(status)));
        ASSERT_TRUE(result.has_value()) << result.error().detail.toStdString();
        EXPECT_EQ(result->status, status);
        EXPECT_EQ(result->body, R"({"error":{"code":"c","message":"m"}})");
        EXPECT_EQ(server.receivedRequests().size(), 1) << "one attempt, no retry";
        server.clearReceivedRequests();
    }
}

TEST_F(CurlTransportTest, ConnectionLostMidBodyIsUnreachableNotATruncatedAnswer) {
    const auto result = send(transport, request("/cut"));
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().kind, Kind::unreachable);
}

TEST_F(CurlTransportTest, TimeOutCoversTheWholeExchange) {
    for (const char* path : {"/silent", "/trickle"}) {
        SCOPED_TRACE(path);
        QElapsedTimer clock;
        clock.start();
        const auto result = send(transport, request(QString::fromLatin1(path), 250ms));
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error().kind, Kind::timedOut);
        EXPECT_GE(clock.elapsed(), 240);
        EXPECT_LT(clock.elapsed(), 2000);
    }
}

TEST_F(CurlTransportTest, TheDeadlineRunsOnTheClockOfTheTasksExecutor) {
    rt::ManualExecutor manual;
    std::optional<net::TransportResult> result;
    rt::TaskHandle handle = rt::spawn(manual, sendInto(transport, request("/silent", 60s), &result));
    // The desktop's proxy settings are asked on a worker thread first; the answer resumes the task on its own
    // executor.
    ASSERT_TRUE(QTest::qWaitFor([&] { manual.runUntilIdle(); return started.load(); }, 5000));
    manual.advance(59s);
    QTest::qWait(20);
    manual.runUntilIdle();
    EXPECT_FALSE(handle.isDone()) << "59 of 60 virtual seconds";
    manual.advance(1s);
    ASSERT_TRUE(QTest::qWaitFor([&] { manual.runUntilIdle(); return handle.isDone(); }, 2000));
    ASSERT_TRUE(result.has_value());
    ASSERT_FALSE(result->has_value());
    EXPECT_EQ(result->error().kind, Kind::timedOut);
}

TEST_F(CurlTransportTest, ClosedPortIsUnreachable) {
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const quint16 port = probe.serverPort();
    probe.close();
    net::HTTPRequest r = request("/hello");
    r.url.setPort(port);
    const auto result = send(transport, r);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().kind, Kind::unreachable);
}

TEST_F(CurlTransportTest, UntrustedCertificateIsUnreachable) {
    net::CurlTransport otherCA{trusting("other-ca.pem")};
    net::CurlTransport systemOnly{net::TrustConfiguration{}};
    for (net::CurlTransport* t : {&otherCA, &systemOnly}) {
        const auto result = send(*t, request("/hello"));
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error().kind, Kind::unreachable);
    }
    EXPECT_TRUE(server.receivedRequests().isEmpty()) << "nothing was sent over an untrusted connection";
}


TEST_F(CurlTransportTest, CancellationAbortsTheRequestAndSurfacesAsCancelled) {
    std::optional<net::TransportResult> result;
    rt::TaskHandle handle = rt::spawn(executor, sendInto(transport, request("/stream"), &result));
    ASSERT_TRUE(QTest::qWaitFor([&] { return started.load(); }, 5000));
    handle.cancel();
    ASSERT_TRUE(QTest::qWaitFor([&] { return handle.isDone(); }, 2000));
    EXPECT_TRUE(handle.wasCancelled());
    EXPECT_FALSE(handle.error());
    EXPECT_FALSE(result.has_value()) << "neither an answer nor an error value: the await ended with Cancelled";
    EXPECT_TRUE(QTest::qWaitFor([&] { return clientLeft.load(); }, 3000)) << "the server saw the connection close";
}

TEST_F(CurlTransportTest, CancelledBeforeSendingSendsNothing) {
    std::optional<net::TransportResult> result;
    rt::TaskHandle handle = rt::spawn(executor, sendInto(transport, request("/hello"), &result));
    handle.cancel();
    ASSERT_TRUE(QTest::qWaitFor([&] { return handle.isDone(); }, 2000));
    EXPECT_TRUE(handle.wasCancelled());
    QTest::qWait(50);
    EXPECT_TRUE(server.receivedRequests().isEmpty());
}

TEST_F(CurlTransportTest, DestroyingTheTransportEndsRequestsInFlight) {
    auto doomed = std::make_unique<net::CurlTransport>(trusting("ca.pem"));
    std::optional<net::TransportResult> result;
    rt::TaskHandle handle = rt::spawn(executor, sendInto(*doomed, request("/silent"), &result));
    ASSERT_TRUE(QTest::qWaitFor([&] { return started.load(); }, 5000));
    doomed.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return handle.isDone(); }, 2000));
    ASSERT_TRUE(result.has_value());
    ASSERT_FALSE(result->has_value());
    EXPECT_EQ(result->error().kind, Kind::unreachable);
}

TEST_F(CurlTransportTest, SameOriginRedirectsAreFollowedWithTheirHeaders) {
    const QString absolute = server.baseURL().toString() + QStringLiteral("/new");
    for (const auto& [status, to] : {std::pair{302, QStringLiteral("/new")}, std::pair{301, absolute},
                                     std::pair{303, QStringLiteral("/new")}, std::pair{307, QStringLiteral("../new")},
                                     std::pair{308, absolute}}) {
        SCOPED_TRACE(status);
        server.clearReceivedRequests();
        const auto result = send(transport, redirect(status, to));
        ASSERT_TRUE(result.has_value()) << result.error().detail.toStdString();
        EXPECT_EQ(result->status, 200);
        EXPECT_EQ(result->body, "moved here");
        const auto received = server.receivedRequests();
        ASSERT_EQ(received.size(), 2) << "one request per hop";
        EXPECT_EQ(received[1].path, "/new");
        EXPECT_EQ(received[1].header("Authorization"), "Bearer secret-token");
    }
}

TEST_F(CurlTransportTest, RedirectsKeepOrDropTheMethodAsTheStatusSays) {
    for (const auto& [status, answer] : {std::pair{303, "GET "}, std::pair{302, "GET "}, std::pair{307, "POST {}"},
                                         std::pair{308, "POST {}"}}) {
        SCOPED_TRACE(status);
        net::HTTPRequest r = redirect(status, QStringLiteral("/echo"));
        r.method = "POST";
        r.body = "{}";
        r.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json")));
        const auto result = send(transport, r);
        ASSERT_TRUE(result.has_value()) << result.error().detail.toStdString();
        EXPECT_EQ(result->body, answer);
        const auto last = server.receivedRequests().last();
        EXPECT_EQ(last.header("Content-Type").isNull(), QByteArray(answer).startsWith("GET"));
        EXPECT_EQ(last.header("Authorization"), "Bearer secret-token");
    }
}

TEST_F(CurlTransportTest, EndlessRedirectsEndAsUnreachable) {
    const auto result = send(transport, request("/loop"));
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().kind, Kind::unreachable);
    EXPECT_EQ(server.receivedRequests().size(), 17) << "the request and sixteen redirects";
}

TEST_F(CurlTransportTest, CrossOriginRedirectsAreRefusedAndTheTokenStaysHome) {
    const QString otherPort = other.baseURL().toString() + QStringLiteral("/landing");
    const QString otherHost = QStringLiteral("https://localhost:%1/new").arg(server.port());
    const QString otherScheme = QStringLiteral("http://127.0.0.1:%1/new").arg(server.port());
    for (const QString& to : {otherPort, otherHost, otherScheme}) {
        SCOPED_TRACE(to.toStdString());
        const auto result = send(transport, redirect(302, to));
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error().kind, Kind::redirectRefused);
    }
    EXPECT_TRUE(other.receivedRequests().isEmpty());
    for (const auto& received : server.receivedRequests()) EXPECT_NE(received.path, "/new");
}

TEST_F(CurlTransportTest, BodiesUpToTheCapPassAndLargerOnesFail) {
    struct Case {
        QString path;
        bool fits;
    };
    const Case cases[] = {
        {QStringLiteral("/bytes/0"), true},
        {QStringLiteral("/bytes/%1").arg(cap), true},
        {QStringLiteral("/bytes/%1").arg(cap + 1), false},
        {QStringLiteral("/bytes/%1?status=500").arg(cap + 1), false},
        {QStringLiteral("/bytes/5000000"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const auto result = send(capped, request(c.path));
        if (c.fits) {
            ASSERT_TRUE(result.has_value()) << result.error().detail.toStdString();
            EXPECT_LE(result->body.size(), cap);
        } else {
            ASSERT_FALSE(result.has_value());
            EXPECT_EQ(result.error().kind, Kind::responseTooLarge);
        }
    }

    net::HTTPRequest head = request(QStringLiteral("/bytes/5000000"));
    head.method = "HEAD";
    const auto result = send(capped, head);
    ASSERT_TRUE(result.has_value()) << "a HEAD answer declares a length but carries no body";
    EXPECT_EQ(result->status, 200);
    EXPECT_TRUE(result->body.isEmpty());
}

TEST_F(CurlTransportTest, AnEndlessBodyIsCutOffAsSoonAsItPassesTheCap) {
    QElapsedTimer clock;
    clock.start();
    const auto result = send(capped, request(QStringLiteral("/endless")));
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().kind, Kind::responseTooLarge);
    EXPECT_LT(clock.elapsed(), 3000);
    EXPECT_TRUE(QTest::qWaitFor([&] { return clientLeft.load(); }, 3000));
}

// Qt read a response header of any size into memory (a 400 MB header was read whole). The header block now has
// a bound of its own; the transfer stops at it, long before the server has sent its header.
TEST_F(CurlTransportTest, AnEndlessHeaderIsCutOffAtItsBound) {
    testsupport::RawHttpServer endless("HTTP/1.1 200 OK\r\nX-Big: ", std::string(64 * 1024, 'a'), 1600, "\r\n\r\n");
    net::HTTPRequest r = request("/config");
    r.url = QUrl(QStringLiteral("http://127.0.0.1:%1/config").arg(endless.port()));
    QElapsedTimer clock;
    clock.start();
    const auto result = send(transport, r);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().kind, Kind::responseTooLarge);
    EXPECT_LT(clock.elapsed(), 3000);
    EXPECT_TRUE(QTest::qWaitFor([&] { return endless.clientLeft(); }, 3000));
    EXPECT_LT(endless.sent(), std::size_t(16) << 20) << "the client stopped reading long before 100 MB";
}

// A small compressed body that inflates far past the cap is bounded after inflating, whatever its declared size.
TEST_F(CurlTransportTest, ACompressedBodyIsBoundedOnceInflated) {
    const QByteArray zeros(64 * 1024 * 1024, '\0');
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
    std::string gzipped(deflateBound(&stream, static_cast<uLong>(zeros.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
    stream.avail_in = static_cast<uInt>(zeros.size());
    stream.next_out = reinterpret_cast<Bytef*>(gzipped.data());
    stream.avail_out = static_cast<uInt>(gzipped.size());
    deflate(&stream, Z_FINISH);
    gzipped.resize(stream.total_out);
    deflateEnd(&stream);
    ASSERT_LT(gzipped.size(), std::size_t(cap) * 10);

    testsupport::RawHttpServer bomb("HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: " +
                                        std::to_string(gzipped.size()) + "\r\n\r\n",
                                    gzipped, 1, "");
    net::HTTPRequest r = request("/menu");
    r.url = QUrl(QStringLiteral("http://127.0.0.1:%1/menu").arg(bomb.port()));
    const auto result = send(capped, r);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().kind, Kind::responseTooLarge);
}

}  // namespace

