#include "service/origin_parts.h"

QString comparableHost(QStringView host) {
    if (host.startsWith(u'[') && host.endsWith(u']')) host = host.mid(1, host.size() - 2);
    return host.toString().toLower();
}

bool hasSameHostAndPort(const net::URLParts& written, const QUrl& base) {
    return comparableHost(written.host.value_or(QString())) == comparableHost(base.host(QUrl::FullyEncoded)) &&
           written.portNumber().value_or(-1) == base.port();
}
