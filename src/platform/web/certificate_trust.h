#pragma once

#include <QList>
#include <QSslCertificate>
#include <QString>

namespace web {

// Whether a server's chain (its own certificate first) leads to one of `authorities` and names `host` (a DNS name
// or an IP address) as a TLS server, valid today. The engine checks the system's authorities itself; this is the
// same check against the extra ones a run trusts, so the engine trusts exactly what the app's network layer does.
bool chainIsTrustedBy(const QList<QSslCertificate>& chain, const QString& host,
                      const QList<QSslCertificate>& authorities);

}  // namespace web
