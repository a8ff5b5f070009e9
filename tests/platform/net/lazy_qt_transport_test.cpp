#include "platform/net/lazy_qt_transport.h"

#include "platform/runtime/run_sync.h"
#include "support/https_server.h"
#include "support/test_data.h"

#include <httplib.h>

#include <QSslCertificate>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

net::HTTPRequest get(const testsupport::HttpsServer& server, const char* path) {
    net::HTTPRequest r;
    r.method = "GET";
    r.url = server.baseURL().resolved(QUrl(QString::fromLatin1(path)));
    r.timeout = 5s;
    return r;
}

// The lazily made transport keeps the trust and the size cap it was given.
TEST(LazyQtTransport, SendsWithItsTrustAndCap) {
    testsupport::HttpsServer server;
    server.routes().Get("/small", [](const httplib::Request&, httplib::Response& res) { res.set_content("1234", "text/plain"); });
    server.routes().Get("/large", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(std::string(64, 'x'), "text/plain");
    });
    ASSERT_TRUE(server.start());

    net::LazyQtTransport trusting({QSslCertificate::fromPath(testsupport::pkiFile("ca.pem")), true}, 16);
    const auto small = rt::runInEventLoop(trusting.send(get(server, "/small")), 10s);
    ASSERT_TRUE(small) << small.error().detail.toStdString();
    EXPECT_EQ(small->body, "1234");
    const auto large = rt::runInEventLoop(trusting.send(get(server, "/large")), 10s);
    ASSERT_FALSE(large);
    EXPECT_EQ(large.error().kind, net::TransportError::Kind::responseTooLarge);

    net::LazyQtTransport other({QSslCertificate::fromPath(testsupport::pkiFile("other-ca.pem")), true}, 16);
    const auto refused = rt::runInEventLoop(other.send(get(server, "/small")), 10s);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind, net::TransportError::Kind::unreachable);
}

}  // namespace
