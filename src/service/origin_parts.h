#pragma once
#include <QString>
#include <QStringView>
#include <QUrl>

#include "platform/net/url_parts.h"

// Host and port as origins compare them: the host without letter case or IPv6 brackets (QUrl drops them, the
// written text keeps them), the port as written, -1 when none is (an explicit default port is not none).
QString comparableHost(QStringView host);
bool hasSameHostAndPort(const net::URLParts& written, const QUrl& base);
