// What a hostile or broken server can send, and what the transport makes of it: every answer that is ambiguous,
// malformed or cut short is an error, never a short or reinterpreted success, and nothing it sends costs more
// than linear time.
#include "platform/net/curl_transport.h"

#include "platform/runtime/qt_executor.h"
#include "platform/runtime/run_sync.h"
#include "support/raw_http_server.h"
#include "support/raw_tls_server.h"
#include "support/test_data.h"

#include <QSslCertificate>
#include <gtest/gtest.h>
#include <openssl/ssl.h>

#include <ctime>

namespace {

using namespace std::chrono_literals;
using Kind = net::TransportError::Kind;

class HostileServerTest : public ::testing::Test {
protected:
    net::TransportResult fetch(const QString& scheme, int port, std::chrono::milliseconds timeout = 5s) {
        net::HTTPRequest request;
        request.url = QUrl(QStringLiteral("%1://127.0.0.1:%2/menu").arg(scheme).arg(port));
        request.timeout = timeout;
        return rt::runInEventLoop(transport.send(request), 20s);
    }
    net::TransportResult answeredOnce(const std::string& answer) {
        testsupport::RawHttpServer server(answer, "", 0, "");
        return fetch(QStringLiteral("http"), server.port());
    }

    rt::QtExecutor executor;
    rt::ExecutorScope scope{executor};
    net::CurlTransport transport{{QSslCertificate::fromPath(testsupport::pkiFile("ca.pem")), true}};
};

double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

TEST_F(HostileServerTest, AmbiguousOrMalformedAnswersAreRefused) {
    const char* const refused[] = {
        // Two framings, or two codings, where one was expected: which one counts is the attacker's choice.
        "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nok\r\n0\r\n\r\n",
        "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip, chunked\r\n\r\n2\r\nok\r\n0\r\n\r\n",
        "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nok\r\n0\r\n\r\n",
        "HTTP/1.1 200 OK\r\nContent-Encoding: identity\r\nContent-Encoding: gzip\r\nContent-Length: 2\r\n\r\nok",
        "HTTP/1.1 200 OK\r\nContent-Encoding: compress\r\nContent-Length: 2\r\n\r\nok",
        "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nContent-Length: 3\r\n\r\nok",
        "HTTP/1.1 200 OK\r\nContent-Length: -1\r\n\r\n",
        "HTTP/1.1 200 OK\r\nContent-Length: 1e3\r\n\r\n",
        // Versions other than the connection's own.
        "HTTP/1.2 200 OK\r\nContent-Length: 2\r\n\r\nok",
        "HTTP/1.9 200 OK\r\nContent-Length: 2\r\n\r\nok",
        "HTTP/2 200\r\nContent-Length: 2\r\n\r\nok",
        "HTTP/2.0 200 OK\r\nContent-Length: 2\r\n\r\nok",
        "HTTP/3 200\r\nContent-Length: 2\r\n\r\nok",
        "HTTP/1 200 OK\r\nContent-Length: 2\r\n\r\nok",
        "http/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok",
        "garbage\r\n\r\n",
        "",
        // Status lines and headers out of shape.
        "HTTP/1.1 2000 OK\r\nContent-Length: 2\r\n\r\nok",
        "HTTP/1.1 099 Low\r\nContent-Length: 2\r\n\r\nok",
        "HTTP/1.1 20 OK\r\nContent-Length: 2\r\n\r\nok",
        "HTTP/1.1 101 Switching Protocols\r\nUpgrade: x\r\n\r\n",
        "HTTP/1.1 200 OK\r\nX-A: 1\r\n folded: 2\r\nContent-Length: 2\r\n\r\nok",
        "HTTP/1.1 200 OK\r\nX-A : 1\r\nContent-Length: 2\r\n\r\nok",
        "HTTP/1.1 200 OK\r\nNo colon here\r\nContent-Length: 2\r\n\r\nok",
        "HTTP/1.1 200 OK\r\nX-A: \x01\r\nContent-Length: 2\r\n\r\nok",
        "HTTP/1.1 200 OK\r\nX-A: 1\rX-B: 2\r\nContent-Length: 2\r\n\r\nok",
        // Bodies that end without their framing.
        "HTTP/1.1 200 OK\r\n\r\nno length, no chunks",
        "HTTP/1.0 200 OK\r\n\r\nno length, no chunks",
        "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nshort",
        "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nfresh",
        "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n",
        "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n",
    };
    for (const char* answer : refused) {
        SCOPED_TRACE(answer);
        const net::TransportResult result = answeredOnce(answer);
        ASSERT_FALSE(result.has_value()) << result->status << " " << result->body.toStdString();
        EXPECT_EQ(result.error().kind, Kind::unreachable) << result.error().detail.toStdString();
    }
}

TEST_F(HostileServerTest, UnusualButUnambiguousAnswersAreRead) {
    struct Case {
        const char* answer;
        int status;
        QByteArray body;
    };
    const Case cases[] = {
        {"HTTP/1.1 200 OK\nContent-Length: 2\n\nok", 200, "ok"},
        {"HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nok", 200, "ok"},
        {"HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 103 Early\r\nLink: x\r\n\r\nHTTP/1.1 201 Created\r\n"
         "Content-Length: 2\r\n\r\nok",
         201, "ok"},
        {"HTTP/1.1 500\r\nContent-Length: 0\r\n\r\n", 500, ""},
        {"HTTP/1.1 200 OK\r\nContent-Length: 2\r\ncontent-length: 2\r\n\r\nok", 200, "ok"},
        {"HTTP/1.1 200 OK\r\nContent-Encoding: identity\r\nContent-Length: 2\r\n\r\nok", 200, "ok"},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4;x=y\r\nfres\r\n7\r\nh bread\r\n0\r\nX-T: 1\r\n\r\n", 200,
         "fresh bread"},
        {"HTTP/1.1 204 No Content\r\nContent-Length: 99\r\n\r\n", 204, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        const net::TransportResult result = answeredOnce(c.answer);
        ASSERT_TRUE(result.has_value()) << result.error().detail.toStdString();
        EXPECT_EQ(result->status, c.status);
        EXPECT_EQ(result->body, c.body);
    }
}

// A header sent one byte per TLS record once cost 7.5 s of the window thread's time: the header search began
// again at every read. Each line now costs its own length, and the bound holds however the bytes arrive.
TEST_F(HostileServerTest, AHeaderSentOneBytePerTLSRecordCostsLinearTime) {
    struct Case {
        std::size_t kilobytes;
        bool answered;
    };
    for (const Case c : {Case{60, true}, Case{65, false}}) {
        SCOPED_TRACE(c.kilobytes);
        testsupport::RawTlsServer server("HTTP/1.1 200 OK\r\nX-Big: ", std::string(1024, 'a'), c.kilobytes,
                                         "\r\nContent-Length: 2\r\n\r\nok", {1, true, 0});
        const double before = threadSeconds();
        const net::TransportResult result = fetch(QStringLiteral("https"), server.port(), 15s);
        const double spent = threadSeconds() - before;
        EXPECT_LT(spent, 2.0) << "seconds of this thread's time";
        if (c.answered) {
            ASSERT_TRUE(result.has_value()) << result.error().detail.toStdString();
            EXPECT_EQ(result->body, "ok");
        } else {
            ASSERT_FALSE(result.has_value());
            EXPECT_EQ(result.error().kind, Kind::responseTooLarge);
        }
    }
}

TEST_F(HostileServerTest, ABodyCutOverTLSIsAnErrorNeverAShortAnswer) {
    struct Case {
        const char* what;
        std::string start;
        bool closeAlert;
    };
    const Case cases[] = {
        // curl cannot tell an orderly end from a cut here: a body framed by the close alone is never taken.
        {"to the close, with the close alert", "HTTP/1.1 200 OK\r\n\r\n", true},
        {"to the close, cut", "HTTP/1.1 200 OK\r\n\r\n", false},
        {"length, cut", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n", false},
        {"length, closed early with the alert", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n", true},
        {"chunks, cut", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n40\r\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::RawTlsServer server(c.start, "fresh", 4, "", {16 * 1024, c.closeAlert, 0});
        const net::TransportResult result = fetch(QStringLiteral("https"), server.port());
        ASSERT_FALSE(result.has_value()) << result->body.toStdString();
        EXPECT_EQ(result.error().kind, Kind::unreachable);
    }
}

TEST_F(HostileServerTest, AServerOfferingOnlyTLSOlderThan1_2IsUnreachable) {
    testsupport::RawTlsServer server("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok", "", 0, "",
                                     {16 * 1024, true, TLS1_1_VERSION});
    const net::TransportResult result = fetch(QStringLiteral("https"), server.port());
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().kind, Kind::unreachable);
}

}  // namespace
