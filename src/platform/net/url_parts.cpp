#include "platform/net/url_parts.h"

#include "platform/net/percent_encoding.h"

namespace net {
namespace {

bool isAsciiLetter(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

bool isValidScheme(QStringView s) {
    if (s.isEmpty() || !isAsciiLetter(s[0])) return false;
    for (QChar c : s)
        if (!isAsciiLetter(c) && !isAsciiDigit(c) && c != u'+' && c != u'-' && c != u'.') return false;
    return true;
}

// A registered name: unreserved, sub-delimiters and escapes; non-ASCII letters are allowed because they are
// turned into their IDNA form later.
bool isValidRegisteredName(QStringView s) {
    for (QChar c : s) {
        if (c.unicode() >= 0x80 || isAsciiLetter(c) || isAsciiDigit(c)) continue;
        if (QStringView(u"-._~%").contains(c) || QStringView(u"!$&'()*+,;=").contains(c)) continue;
        return false;
    }
    return true;
}

bool isValidIPLiteral(QStringView s) {  // without the brackets
    if (s.isEmpty()) return false;
    for (QChar c : s)
        if (!isAsciiLetter(c) && !isAsciiDigit(c) && !QStringView(u":.-_~!$&'()*+,;=").contains(c)) return false;
    return true;
}

bool splitAuthority(QStringView authority, URLParts& parts) {
    if (const qsizetype at = authority.lastIndexOf(u'@'); at >= 0) {
        const QStringView userInfo = authority.left(at);
        authority = authority.mid(at + 1);
        if (const qsizetype colon = userInfo.indexOf(u':'); colon >= 0) {
            parts.user = userInfo.left(colon).toString();
            parts.password = userInfo.mid(colon + 1).toString();
        } else {
            parts.user = userInfo.toString();
        }
    }
    QStringView hostPort = authority;
    QStringView portText;
    bool hasPort = false;
    if (hostPort.startsWith(u'[')) {
        const qsizetype close = hostPort.indexOf(u']');
        if (close < 0 || !isValidIPLiteral(hostPort.mid(1, close - 1))) return false;
        const QStringView rest = hostPort.mid(close + 1);
        if (!rest.isEmpty()) {
            if (rest[0] != u':') return false;
            hasPort = true;
            portText = rest.mid(1);
        }
        parts.host = hostPort.left(close + 1).toString();
    } else {
        if (const qsizetype colon = hostPort.indexOf(u':'); colon >= 0) {
            hasPort = true;
            portText = hostPort.mid(colon + 1);
            hostPort = hostPort.left(colon);
        }
        if (!isValidRegisteredName(hostPort)) return false;
        parts.host = hostPort.toString();
    }
    if (hasPort) {
        if (portText.size() > 5) return false;
        for (QChar c : portText)
            if (!isAsciiDigit(c)) return false;
        if (!portText.isEmpty() && portText.toInt() > 65535) return false;
        parts.port = portText.toString();
    }
    return true;
}

}  // namespace

std::optional<int> URLParts::portNumber() const {
    if (!port || port->isEmpty()) return std::nullopt;
    return port->toInt();
}

QString URLParts::text() const {
    QString out;
    if (scheme) out += *scheme + u':';
    if (host) {
        out += u"//";
        if (user) {
            out += *user;
            if (password) out += u':' + *password;
            out += u'@';
        }
        out += *host;
        if (port) out += u':' + *port;
    }
    out += path;
    if (query) out += u'?' + *query;
    if (fragment) out += u'#' + *fragment;
    return out;
}

// The split of RFC 3986 appendix B: scheme ":" then "//" authority, path, "?" query, "#" fragment.
std::optional<URLParts> parseURLParts(QStringView raw) {
    if (raw.isEmpty()) return std::nullopt;
    URLParts parts;
    QStringView rest = raw;

    if (const qsizetype hash = rest.indexOf(u'#'); hash >= 0) {
        parts.fragment = rest.mid(hash + 1).toString();
        rest = rest.left(hash);
    }
    if (const qsizetype question = rest.indexOf(u'?'); question >= 0) {
        parts.query = rest.mid(question + 1).toString();
        rest = rest.left(question);
    }
    const qsizetype firstDelimiter = [&] {
        for (qsizetype i = 0; i < rest.size(); ++i)
            if (rest[i] == u':' || rest[i] == u'/') return i;
        return rest.size();
    }();
    if (firstDelimiter < rest.size() && rest[firstDelimiter] == u':') {
        // A colon before any "/" ends the scheme; a relative path may not hold one there either.
        const QStringView scheme = rest.left(firstDelimiter);
        if (!isValidScheme(scheme)) return std::nullopt;
        parts.scheme = scheme.toString();
        rest = rest.mid(firstDelimiter + 1);
    }
    if (rest.startsWith(u"//")) {
        rest = rest.mid(2);
        const qsizetype slash = rest.indexOf(u'/');
        const QStringView authority = slash >= 0 ? rest.left(slash) : rest;
        if (!splitAuthority(authority, parts)) return std::nullopt;
        rest = slash >= 0 ? rest.mid(slash) : QStringView();
    }
    parts.path = rest.toString();
    return parts;
}

bool isPlainHTTPSBase(const URLParts& parts) {
    return parts.scheme == u"https" && parts.hasHost() && !parts.user && !parts.password && !parts.query &&
           !parts.fragment;
}

bool isPlainHTTPSBase(QStringView raw) {
    const auto parts = parseURLParts(raw);
    return parts && isPlainHTTPSBase(*parts);
}

bool hasDotSegments(QStringView rawPath) {
    for (const QStringView segment : rawPath.split(u'/')) {
        // "%2e" is "." once decoded, and a server decodes it before resolving the path.
        const QString decoded =
            segment.toString().replace(QStringLiteral("%2e"), QStringLiteral("."), Qt::CaseInsensitive);
        if (decoded == u"." || decoded == u"..") return true;
    }
    return false;
}

std::optional<QUrl> makeURL(const URLParts& parts) {
    QUrl url;
    if (parts.scheme) url.setScheme(*parts.scheme);
    if (parts.host) {
        url.setHost(*parts.host, QUrl::TolerantMode);
        if (parts.user) url.setUserName(escapingInvalid(*parts.user, subDelimiters), QUrl::StrictMode);
        if (parts.password) url.setPassword(escapingInvalid(*parts.password, subDelimiters), QUrl::StrictMode);
        if (const auto port = parts.portNumber()) url.setPort(*port);
    }
    url.setPath(escapingInvalid(parts.path, pathAllowed), QUrl::StrictMode);
    if (parts.query) url.setQuery(escapingInvalid(*parts.query, queryAllowed), QUrl::StrictMode);
    if (parts.fragment) url.setFragment(escapingInvalid(*parts.fragment, queryAllowed), QUrl::StrictMode);
    if (!url.isValid()) return std::nullopt;
    return url;
}

}  // namespace net
