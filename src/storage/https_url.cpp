#include "storage/https_url.h"

#include "platform/net/url_parts.h"
#include "platform/text/graphemes.h"
#include "platform/text/trimming.h"

std::optional<QUrl> httpsURL(const std::optional<QString>& raw) {
    if (!raw) return std::nullopt;
    const QString trimmedText = text::trimmed(*raw);
    if (trimmedText.size() > 2048 && text::graphemeCount(trimmedText) > 2048) return std::nullopt;
    const std::optional<net::URLParts> parts = net::parseURLParts(trimmedText);
    if (!parts) return std::nullopt;
    if (parts->scheme != u"https" || !parts->hasHost() || parts->user || parts->password || parts->fragment)
        return std::nullopt;
    return net::makeURL(*parts);
}
