#include "service/service_urls.h"

#include "platform/net/percent_encoding.h"
#include "platform/net/url_building.h"
#include "platform/net/url_parts.h"
#include "platform/text/graphemes.h"
#include "platform/text/trimming.h"
#include "service/origin_parts.h"

namespace {

constexpr qsizetype maxAssetReferenceLength = 2048;
const QString siteAssetsPrefix = QStringLiteral("/api/site-assets/");

// Trims whitespace and newlines, then every "/" from both ends, and reads what is left as a plain https base:
// a host, and no user, password, query or fragment.
std::optional<net::URLParts> baseURLParts(QStringView text) {
    QString trimmed = text::trimmed(text);
    qsizetype start = 0;
    qsizetype end = trimmed.size();
    while (start < end && trimmed[start] == u'/') ++start;
    while (end > start && trimmed[end - 1] == u'/') --end;
    if (start == end) return std::nullopt;
    std::optional<net::URLParts> parts = net::parseURLParts(QStringView(trimmed).mid(start, end - start));
    if (!parts || !parts->hasHost() || parts->user || parts->password || parts->query || parts->fragment)
        return std::nullopt;
    return parts;
}

// A "." or ".." segment, once percent-decoded, would climb out of the asset folder at the server (or at any
// URL normaliser on the way). A backslash counts as a separator too: some servers read it as one.
bool hasDotSegment(const QString& path) {
    const QString decoded = QUrl::fromPercentEncoding(path.toUtf8());
    for (const QString& text : {path, decoded}) {
        for (const QStringView segment : QStringView(text).tokenize(u'/')) {
            for (const QStringView part : segment.tokenize(u'\\'))
                if (part == u"." || part == u"..") return true;
        }
    }
    return false;
}

std::optional<QUrl> httpsOnly(const net::URLParts& parts) {
    if (parts.scheme != u"https") return std::nullopt;
    return net::makeURL(parts);
}

}  // namespace

ServiceURLs::ServiceURLs(const std::optional<QString>& orderingAPIBaseURL,
                         const std::optional<QString>& publicWebBaseURL) {
    if (orderingAPIBaseURL) baseURL_ = normalizedServiceURL(*orderingAPIBaseURL);
    if (publicWebBaseURL) verifiedAppLinkBaseURL_ = normalizedSiteURL(*publicWebBaseURL);
    if (verifiedAppLinkBaseURL_) {
        publicWebBaseURL_ = verifiedAppLinkBaseURL_;
    } else if (baseURL_) {
        // The service's parent folder: a base with the path /base/api serves its pages from /base/.
        QUrl parent = *baseURL_;
        const QString path = parent.path(QUrl::FullyEncoded);
        parent.setPath(path.left(path.lastIndexOf(u'/') + 1), QUrl::StrictMode);
        publicWebBaseURL_ = parent;
    }
}

std::optional<QUrl> ServiceURLs::normalizedServiceURL(QStringView text) {
    std::optional<net::URLParts> parts = baseURLParts(text);
    if (!parts) return std::nullopt;
    // The rule reads the path as decoded: "/%61pi" already names the "api" folder.
    if (!QUrl::fromPercentEncoding(parts->path.toUtf8()).endsWith(u"/api")) parts->path += u"/api";
    return httpsOnly(*parts);
}

std::optional<QUrl> ServiceURLs::normalizedSiteURL(QStringView text) {
    const std::optional<net::URLParts> parts = baseURLParts(text);
    if (!parts) return std::nullopt;
    return httpsOnly(*parts);
}

QUrl ServiceURLs::publicWebURL(QStringView path) const {
    const QList<QStringView> components = path.split(u'/', Qt::SkipEmptyParts);
    const QStringView page = components.isEmpty() ? QStringView() : components.last();
    const QUrl base = publicWebBaseURL_.value_or(QUrl(QString::fromUtf16(defaultPublicWebBaseURL.data(),
                                                                          qsizetype(defaultPublicWebBaseURL.size()))));
    if (page.isEmpty()) return base;
    return net::appendingPathComponent(base, page);
}

std::optional<QUrl> ServiceURLs::siteAssetURL(const std::optional<QString>& reference) const {
    if (!reference || !baseURL_) return std::nullopt;
    const QString trimmed = text::trimmed(*reference);
    if (trimmed.isEmpty()) return std::nullopt;
    if (trimmed.size() > maxAssetReferenceLength && text::graphemeCount(trimmed) > maxAssetReferenceLength)
        return std::nullopt;

    if (trimmed.startsWith(u'/')) {
        // A path on the service's own origin; it is given decoded, so every character a path may not hold is
        // escaped, "?" and "#" included.
        net::URLParts parts;
        parts.scheme = baseURL_->scheme();
        parts.host = baseURL_->host(QUrl::FullyEncoded);
        if (baseURL_->port() >= 0) parts.port = QString::number(baseURL_->port());
        parts.path = net::percentEncoded(trimmed, net::pathAllowed);
        if (!trimmed.startsWith(siteAssetsPrefix) || hasDotSegment(trimmed)) return std::nullopt;
        return net::makeURL(parts);
    }

    const std::optional<net::URLParts> parts = net::parseURLParts(trimmed);
    if (!parts || parts->user || parts->password || parts->query || parts->fragment) return std::nullopt;
    if (!parts->scheme || parts->scheme->toLower() != baseURL_->scheme().toLower()) return std::nullopt;
    if (!parts->host || !hasSameHostAndPort(*parts, *baseURL_)) return std::nullopt;
    const QString decodedPath = QUrl::fromPercentEncoding(parts->path.toUtf8());
    if (!decodedPath.startsWith(siteAssetsPrefix) || hasDotSegment(parts->path)) return std::nullopt;
    return net::makeURL(*parts);
}
