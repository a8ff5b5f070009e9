#pragma once
#include <QList>
#include <QSslCertificate>

namespace net {

// Which certificate authorities a transport trusts: the system's plus the extra ones, or, for tests against a
// private CA, the extra ones alone. Verification itself can never be switched off.
struct TrustConfiguration {
    QList<QSslCertificate> extraCACertificates;
    bool onlyExtraCAs = false;
};

}  // namespace net
