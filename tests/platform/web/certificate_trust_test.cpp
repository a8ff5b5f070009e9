// The extra authorities a run trusts, checked as the app's network layer checks them: the chain must lead to one
// of them and name the host as a TLS server.
#include <QFile>
#include <gtest/gtest.h>

#include "platform/web/certificate_trust.h"

namespace web {
namespace {

QList<QSslCertificate> pem(const QString& name) {
    QFile file(QStringLiteral(QD_TEST_DATA_DIR "/pki/") + name);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QSslCertificate::fromData(file.readAll(), QSsl::Pem);
}

TEST(CertificateTrust, AChainIsTrustedOnlyByItsAuthorityAndOnlyForItsHosts) {
    const QList<QSslCertificate> server = pem("server.pem"), ca = pem("ca.pem"), other = pem("other-ca.pem");
    ASSERT_EQ(server.size(), 1);
    ASSERT_EQ(ca.size(), 1);
    ASSERT_EQ(other.size(), 1);
    const struct {
        QList<QSslCertificate> chain;
        QString host;
        QList<QSslCertificate> authorities;
        bool trusted;
    } cases[] = {
        {server, "127.0.0.1", ca, true},
        {server, "localhost", ca, true},
        {server, "127.0.0.1", other + ca, true},
        {server + ca, "127.0.0.1", ca, true},
        {server, "127.0.0.1", other, false},       // another authority
        {server, "127.0.0.2", ca, false},          // another address
        {server, "deli.example", ca, false},       // another name
        {server, "127.0.0.1", {}, false},          // no extra authority at all
        {{}, "127.0.0.1", ca, false},
        {server, "", ca, false},
        {ca, "127.0.0.1", ca, false},              // the authority itself is no server
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.host.toStdString() << " chain " << c.chain.size() << " authorities "
                                        << c.authorities.size());
        EXPECT_EQ(chainIsTrustedBy(c.chain, c.host, c.authorities), c.trusted);
    }
}

}  // namespace
}  // namespace web
