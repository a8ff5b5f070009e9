#include <QSet>

#include "platform/net/rfc3339.h"
#include "platform/text/trimming.h"
#include "service/api_client.h"
#include "service/wire/menu_records.h"

namespace {

// Where a service item's picture comes from: a site asset of the service as its full URL, or a catalogue
// photo by its file name. Anything else pointing elsewhere or upwards names no picture.
QString imageName(const APIClient& client, const std::optional<QString>& image) {
    if (!image) return {};
    const QString trimmed = text::trimmed(*image);
    if (const std::optional<QUrl> asset = client.siteAssetURL(trimmed)) return asset->toString(QUrl::FullyEncoded);
    if (trimmed.contains(u"://") || trimmed.contains(u"..")) return {};
    const QList<QStringView> components = QStringView(trimmed).split(u'/', Qt::SkipEmptyParts);
    return components.isEmpty() ? QString() : components.last().toString();
}

// The menu replaces the one shown only as a whole: one unusable item rejects it.
std::optional<APIClient::MenuResult> validatedMenu(const APIClient& client, const APIClient::RemoteMenu& menu) {
    APIClient::MenuResult result;
    result.revision = menu.revision;
    result.acceptingOrders = menu.ordering.acceptingOrders;
    result.checkoutEnabled = menu.ordering.checkoutEnabled;
    result.openNow = menu.ordering.openNow;
    result.prepMinutes = menu.ordering.prepMinutes;
    if (menu.ordering.nextOpen) {
        result.nextOpenAt = net::parseRFC3339(*menu.ordering.nextOpen);
        if (!result.nextOpenAt) return std::nullopt;
    }
    if (menu.items.isEmpty() || result.prepMinutes < 1) return std::nullopt;

    QSet<QString> ids;
    result.items.reserve(menu.items.size());
    for (const APIClient::RemoteItem& remote : menu.items) {
        MenuItem item = remote.menuItem(imageName(client, remote.image));
        if (item.id.isEmpty() || item.name.isEmpty() || item.priceCents < 0 || ids.contains(item.id))
            return std::nullopt;
        ids.insert(item.id);
        result.items.append(std::move(item));
    }
    return result;
}

}  // namespace

rt::Task<ServiceResult<APIClient::RemoteConfiguration>> APIClient::fetchConfiguration() const {
    return sendAndDecode<RemoteConfiguration>(transport_, getJSON(u"config", std::nullopt, {}),
                                              RemoteConfiguration::decode);
}

rt::Task<ServiceResult<APIClient::MenuResult>> APIClient::fetchMenu() const {
    return sendAndDecode<MenuResult>(transport_, getJSON(u"menu", std::nullopt, {}),
                                     [client = *this](const json::Value& body) -> std::optional<MenuResult> {
                                         const std::optional<RemoteMenu> menu = RemoteMenu::decode(body);
                                         if (!menu) return std::nullopt;
                                         return validatedMenu(client, *menu);
                                     });
}

rt::Task<ServiceResult<SiteContentEnvelope>> APIClient::fetchSiteContent() const {
    return sendAndDecode<SiteContentEnvelope>(
        transport_, getJSON(u"site-content", std::nullopt, {}),
        [](const json::Value& body) -> std::optional<SiteContentEnvelope> {
            std::optional<SiteContentEnvelope> envelope = decodeSiteContentEnvelope(body);
            if (!envelope || !envelope->isValid()) return std::nullopt;
            return envelope;
        });
}
