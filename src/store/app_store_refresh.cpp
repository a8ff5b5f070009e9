/*
 * Fetches the menu, the ordering status and the site content and applies them to the store. A menu
 * refresh asks for the configuration first and downloads the menu only when the revision differs
 * from the applied one or a download is still owed. Site content is replaced only when its
 * revision changes. Each of the two refreshes holds its own flag while it runs, so an overlapping
 * call returns at once.
 */
#include "model/pickup/pickup_opens_text.h"
#include "service/api_client.h"
#include "service/wire/menu_records.h"
#include "storage/site_content_cache.h"
#include "store/app_store.h"
#include "store/overlap_guard.h"

// The first matching case wins: a paused service hides the opening time, and nextOpen is read only
// once it is known to be set. Checkout needs the flag and open hours together, so a true flag
// while closed still gives false.
APIStatus AppStore::statusFrom(bool accepting, bool open, bool checkoutFlag, std::optional<Date> nextOpen,
                               std::int64_t prepMinutes) const {
    QString message;
    if (!accepting) {
        message = QStringLiteral("Menu connected \u00B7 online ordering paused");
    } else if (!open && !nextOpen) {
        message = QStringLiteral("Menu connected \u00B7 outside pickup hours");
    } else if (!open) {
        message = pickupOpensText(*nextOpen);
    } else if (checkoutFlag) {
        message = QStringLiteral("Online ordering connected");
    } else {
        message = QStringLiteral("Menu connected \u00B7 checkout unavailable");
    }
    return APIStatus{true, message, accepting, checkoutFlag && open, nextOpen, prepMinutes};
}

rt::Task<void> AppStore::refreshMenu() {
    try {
        co_await refreshMenuUnlessCancelled();
    } catch (const rt::Cancelled&) {
        // Silent: only the overlap guard is released; the status shown stays as it was.
    }
}

rt::Task<void> AppStore::refreshMenuUnlessCancelled() {
    if (isRefreshingMenu) co_return;  // dropped, not queued: the refresh in flight brings the newest menu
    if (!api.isConfigured()) {
        apiStatus = unavailableStatus();
        co_return;
    }
    OverlapGuard guard(isRefreshingMenu, life_);
    const ServiceResult<APIClient::RemoteConfiguration> first = co_await client_->fetchConfiguration();
    if (!first) {
        apiStatus = unavailableStatus();
        // The status has just been overwritten, and the short path below would reuse its fields;
        // this forces a full download next time instead.
        menuNeedsDownload_ = true;
        co_return;
    }

    // With the revision unchanged, only the checkout flag comes from the new answer; the rest is
    // carried over from the current status and serviceOpen_.
    if (menuRevision.get() && *menuRevision.get() == first->menuRevision && !menuNeedsDownload_) {
        const APIStatus current = apiStatus.get();
        apiStatus = statusFrom(current.acceptingOrders, serviceOpen_, first->checkoutEnabled, current.nextOpenAt,
                               current.prepMinutes);
        co_return;
    }

    const ServiceResult<APIClient::MenuResult> downloaded = co_await client_->fetchMenu();
    if (!downloaded) {
        apiStatus = unavailableStatus();
        menuNeedsDownload_ = true;
        co_return;
    }
    // An empty answer leaves the applied menu and its revision alone. The menu is set before
    // repriceCart runs, so that the bag is priced against the new one.
    if (!downloaded->items.isEmpty()) {
        menu = downloaded->items;
        menuRevision = downloaded->revision;
        serviceOpen_ = downloaded->openNow;
        repriceCart();
    }

    // The menu can change between the two requests. If the configuration said revision A and the
    // menu came as B, the configuration is asked again; its checkout flag counts only if it now
    // says B too, otherwise the menu's own flag is used. A menu without a revision takes the same
    // path.
    const bool matchesFirst = downloaded->revision && *downloaded->revision == first->menuRevision;
    APIClient::RemoteConfiguration counting = *first;
    if (!matchesFirst) {
        const ServiceResult<APIClient::RemoteConfiguration> second = co_await client_->fetchConfiguration();
        if (!second) {
            // The menu just applied stays applied.
            apiStatus = unavailableStatus();
            menuNeedsDownload_ = true;
            co_return;
        }
        counting = *second;
    }
    const bool checkoutFlag = downloaded->revision && *downloaded->revision == counting.menuRevision
                                  ? counting.checkoutEnabled
                                  : downloaded->checkoutEnabled;
    apiStatus = statusFrom(downloaded->acceptingOrders, downloaded->openNow, checkoutFlag, downloaded->nextOpenAt,
                           downloaded->prepMinutes);
    // Reached only once every needed answer has come, so a failure or cancellation on the way
    // leaves an owed download standing.
    menuNeedsDownload_ = false;
}

rt::Task<void> AppStore::refreshSiteContent() {
    if (isRefreshingSiteContent || !api.isConfigured()) co_return;
    OverlapGuard guard(isRefreshingSiteContent, life_);
    ServiceResult<SiteContentEnvelope> envelope;
    try {
        envelope = co_await client_->fetchSiteContent();
    } catch (const rt::Cancelled&) {
        co_return;  // like any failure: the applied content stays
    }
    if (!envelope) co_return;
    if (siteContentRevision.get() && *siteContentRevision.get() == envelope->revision) co_return;
    siteContent = envelope->content;
    siteContentRevision = envelope->revision;
    envelope->content.theme.persist(defaults);
    // restoreFromDefaults shows this copy at the next start, before any request is answered.
    saveCachedSiteContent(defaults, *envelope);
}
