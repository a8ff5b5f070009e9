#include <QSet>
#include <QStringList>

#include "model/identifiers.h"
#include "platform/net/url_parts.h"
#include "service/service_urls.h"
#include "service/origin_parts.h"

namespace {

const QString customScheme = QStringLiteral("quenderhofs-order");

struct LinkQueryItem {
    QString name;
    std::optional<QString> value;
};

bool isPlainPathCharacter(QChar c) {
    if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')) return true;
    return QStringView(u"-._~!$&'()*+,;=:@").contains(c);
}

// The path's segments when the written path is canonical: empty, or "/" followed by non-empty segments joined
// with "/", each written without escapes and without anything that would need one. A trailing "/", an empty
// segment or any percent-encoding makes the link invalid.
std::optional<QStringList> canonicalSegments(const QString& rawPath) {
    if (rawPath.isEmpty()) return QStringList{};
    if (!rawPath.startsWith(u'/')) return std::nullopt;
    const QStringList segments = rawPath.mid(1).split(u'/');
    for (const QString& segment : segments) {
        if (segment.isEmpty()) return std::nullopt;
        for (QChar c : segment)
            if (!isPlainPathCharacter(c)) return std::nullopt;
    }
    return segments;
}

QString percentDecoded(QStringView text) { return QString::fromUtf8(QByteArray::fromPercentEncoding(text.toUtf8())); }

// Query items as URL components read them: split at "&", a name and an optional value split at the first "=",
// both percent-decoded. No query, or an empty one, has no items.
QList<LinkQueryItem> queryItems(const std::optional<QString>& query) {
    QList<LinkQueryItem> items;
    if (!query || query->isEmpty()) return items;
    for (QStringView pair : QStringView(*query).split(u'&')) {
        const qsizetype equals = pair.indexOf(u'=');
        if (equals < 0) {
            items.append({percentDecoded(pair), std::nullopt});
        } else {
            items.append({percentDecoded(pair.left(equals)), percentDecoded(pair.mid(equals + 1))});
        }
    }
    return items;
}

std::optional<AppLinkRoute> routeFor(const std::optional<QString>& query, const QStringList& segments) {
    const QList<LinkQueryItem> items = queryItems(query);
    QSet<QString> names;
    for (const LinkQueryItem& item : items) {
        if (names.contains(item.name)) return std::nullopt;
        names.insert(item.name);
    }

    if (segments == QStringList{QStringLiteral("checkout"), QStringLiteral("return")}) {
        std::optional<AppLinkRoute::CheckoutResult> result;
        std::optional<QString> orderID;
        for (const LinkQueryItem& item : items) {
            if (item.name == u"result") {
                if (item.value == u"returned") result = AppLinkRoute::CheckoutResult::returned;
                else if (item.value == u"cancelled") result = AppLinkRoute::CheckoutResult::cancelled;
                else return std::nullopt;
            } else if (item.name == u"order") {
                if (!item.value || !isValidOrderID(*item.value)) return std::nullopt;
                orderID = item.value;
            } else {
                return std::nullopt;
            }
        }
        if (!result || !orderID) return std::nullopt;
        return AppLinkRoute::checkoutReturn(*result, *orderID);
    }

    if (!items.isEmpty()) return std::nullopt;
    if (segments.size() == 2 && segments[0] == u"orders") {
        if (!isValidOrderID(segments[1])) return std::nullopt;
        return AppLinkRoute::order(segments[1]);
    }
    if (segments.size() == 2 && segments[0] == u"menu") {
        if (!isValidMenuItemID(segments[1])) return std::nullopt;
        return AppLinkRoute::menuItem(segments[1]);
    }
    if (segments == QStringList{QStringLiteral("saved")}) return AppLinkRoute::section(AppLinkRoute::Section::saved);
    if (segments == QStringList{QStringLiteral("visit")}) return AppLinkRoute::section(AppLinkRoute::Section::visit);
    return std::nullopt;
}

// The link's own origin against the verified base: letter case of scheme and host does not matter, an
// explicit default port is not the same as none.
bool isSameOrigin(const net::URLParts& link, const QUrl& base) {
    if (link.scheme.value_or(QString()).toLower() != base.scheme().toLower()) return false;
    return hasSameHostAndPort(link, base);
}

QStringList baseSegments(const QUrl& base) { return base.path().split(u'/', Qt::SkipEmptyParts); }

}  // namespace

std::optional<AppLinkRoute> ServiceURLs::appLinkRoute(QStringView url) const {
    const std::optional<net::URLParts> parts = net::parseURLParts(url);
    if (!parts || !parts->scheme || parts->fragment) return std::nullopt;
    const std::optional<QStringList> pathSegments = canonicalSegments(parts->path);
    if (!pathSegments) return std::nullopt;
    const QString scheme = parts->scheme->toLower();

    if (scheme == customScheme) {
        if (parts->user || parts->password || parts->port) return std::nullopt;
        QStringList segments;
        if (parts->hasHost()) {
            // An escaped host would be read decoded elsewhere; the app never writes one.
            if (parts->host->contains(u'%')) return std::nullopt;
            segments.append(parts->host->toLower());
        }
        segments += *pathSegments;
        return routeFor(parts->query, segments);
    }

    if (scheme != u"https" || !verifiedAppLinkBaseURL_) return std::nullopt;
    if (!isSameOrigin(*parts, *verifiedAppLinkBaseURL_)) return std::nullopt;
    const QStringList base = baseSegments(*verifiedAppLinkBaseURL_);
    if (pathSegments->size() <= base.size() || pathSegments->mid(0, base.size()) != base ||
        pathSegments->at(base.size()) != u"app")
        return std::nullopt;
    return routeFor(parts->query, pathSegments->mid(base.size() + 1));
}
