#pragma once
#include <QString>
#include <QStringView>
#include <QUrl>
#include <optional>
#include <string_view>

#include "service/app_link_route.h"

// The configured addresses of the deli's ordering service and web site, and the URLs made from them: what screens
// read of the service client (pages of the site, published assets, incoming links). Sends nothing; the client
// that does (APIClient) is built on it.
class ServiceURLs {
public:
    // The deli's own site, for page links when the configuration names no public web base.
    static constexpr std::u16string_view defaultPublicWebBaseURL = u"https://www.quenderhofsdeli.com/";

    // Not configured: no service, and only the default site is known.
    ServiceURLs() = default;
    // From the two configuration texts as the information file gives them (OrderingAPIBaseURL, PublicWebBaseURL).
    ServiceURLs(const std::optional<QString>& orderingAPIBaseURL, const std::optional<QString>& publicWebBaseURL);

    const std::optional<QUrl>& baseURL() const { return baseURL_; }  // its path always ends "/api"
    const std::optional<QUrl>& publicWebBaseURL() const { return publicWebBaseURL_; }
    const std::optional<QUrl>& verifiedAppLinkBaseURL() const { return verifiedAppLinkBaseURL_; }
    bool isConfigured() const { return baseURL_.has_value(); }

    // The URL of one of the deli's public pages ("story.html"); only the last path component counts.
    QUrl publicWebURL(QStringView path) const;
    // A published asset on the service's own origin under "/api/site-assets/", or nothing.
    std::optional<QUrl> siteAssetURL(const std::optional<QString>& reference) const;
    // What an incoming link asks for, or nothing when it is not one of the app's links. Works on the raw text,
    // because the rules are about the link as written.
    std::optional<AppLinkRoute> appLinkRoute(QStringView url) const;

    static std::optional<QUrl> normalizedServiceURL(QStringView text);
    static std::optional<QUrl> normalizedSiteURL(QStringView text);

private:
    std::optional<QUrl> baseURL_;
    std::optional<QUrl> publicWebBaseURL_;
    std::optional<QUrl> verifiedAppLinkBaseURL_;
};
