// App links and URLs: the link parser, published asset references, the configuration's base URLs, page links and
// the raw URL parts beneath them. The input is one text.
#include <cstddef>
#include <cstdint>

#include "platform/net/url_parts.h"
#include "service/api_client.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    static const APIClient client(QStringLiteral("https://deli.example:8443/base"),
                                  QStringLiteral("https://www.deli.example"), nullptr);
    (void)client.appLinkRoute(text);
    if (const std::optional<QUrl> asset = client.siteAssetURL(text)) {
        // An accepted asset stays on the service's origin, under the asset folder, with no dot segment.
        if (asset->host() != u"deli.example" || asset->port() != 8443 ||
            !asset->path().startsWith(u"/api/site-assets/") || asset->path().contains(u"/../"))
            __builtin_trap();
    }
    (void)client.publicWebURL(text);
    (void)APIClient::normalizedServiceURL(text);
    (void)APIClient::normalizedSiteURL(text);
    if (const std::optional<net::URLParts> parts = net::parseURLParts(text)) (void)net::makeURL(*parts);
    return 0;
}
