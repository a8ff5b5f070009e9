#pragma once
#include <QList>
#include <QString>
#include <QStringView>
#include <QUrl>
#include <chrono>
#include <cstdint>
#include <expected>
#include <optional>
#include <string_view>
#include <utility>

#include "model/cart/cart_line.h"
#include "model/pickup/pickup_availability.h"
#include "model/site/site_content.h"
#include "platform/json/value.h"
#include "platform/net/transport.h"
#include "platform/net/url_building.h"
#include "platform/runtime/date.h"
#include "platform/runtime/task.h"
#include "service/api_client_error.h"
#include "service/service_urls.h"

namespace bundle {
class Bundle;
}

// The client of the deli's ordering service: a plain value holding the configured base URLs and the transport it
// sends through (owned elsewhere, and it must outlive every operation). It keeps no state between calls; every
// operation fails with exactly one APIClientError, or with rt::Cancelled when its task is cancelled.
//
// The wire records are only declared here; each group is defined in its header under service/wire/, which the
// code that reads or fills them includes.
class APIClient : public ServiceURLs {
public:
    // Wire records.
    struct ErrorEnvelope;
    struct RemoteConfiguration;
    struct Ordering;
    struct RemoteItem;
    struct RemoteMenu;
    struct MenuResult;
    struct PickupSlotWire;
    struct PickupSlotsEnvelope;
    struct QuoteLineRequest;
    struct QuoteRequest;
    struct QuoteResponse;
    struct CheckoutRequest;
    struct CheckoutResponse;
    struct RemoteOrder;
    struct OrderEnvelope;
    struct NotificationPreferenceRequest;
    struct NotificationChannelResult;

    static constexpr std::chrono::seconds getTimeout{10};
    static constexpr std::chrono::seconds sendTimeout{15};  // POST and PUT

    // Not configured: every operation fails with notConfigured, and only the default site is known.
    APIClient() = default;
    // From the information file's OrderingAPIBaseURL and PublicWebBaseURL (text values only).
    APIClient(const bundle::Bundle& bundle, net::Transport& transport);
    // From the two configuration texts as the information file would give them.
    APIClient(const std::optional<QString>& orderingAPIBaseURL, const std::optional<QString>& publicWebBaseURL,
              net::Transport* transport);

    rt::Task<ServiceResult<RemoteConfiguration>> fetchConfiguration() const;
    rt::Task<ServiceResult<MenuResult>> fetchMenu() const;
    rt::Task<ServiceResult<SiteContentEnvelope>> fetchSiteContent() const;
    rt::Task<ServiceResult<PickupAvailability>> fetchPickupSlots(const QString& date, std::int64_t itemCount,
                                                                 std::int64_t complexityUnits) const;
    rt::Task<ServiceResult<QuoteResponse>> createQuote(const QList<CartLine>& lines,
                                                       std::optional<Date> requestedPickupAt) const;
    rt::Task<ServiceResult<CheckoutResponse>> createCheckout(const QString& quoteID, const QString& idempotencyKey,
                                                             const QString& pickupName,
                                                             const std::optional<QString>& email,
                                                             const std::optional<QString>& phone) const;
    rt::Task<ServiceResult<RemoteOrder>> fetchOrder(const QString& id, const QString& lookupToken) const;
    rt::Task<ServiceResult<NotificationChannelResult>> updateNotificationPreferences(
        const QString& orderID, const QString& lookupToken, bool pushReady,
        const std::optional<QString>& pushDestination) const;

private:
    using Request = std::expected<net::HTTPRequest, APIClientError>;

    Request getJSON(QStringView path, const std::optional<QString>& bearerToken,
                    const QList<net::QueryItem>& queryItems) const;
    Request postJSON(QStringView path, const json::Value& body) const;
    Request putJSON(QStringView path, const QString& bearerToken, const json::Value& body) const;
    std::optional<QUrl> endpoint(QStringView path) const;

    // The one place the network is touched: performs the request once and gives the parsed body of a 2xx
    // answer, or the error every other outcome maps to.
    static rt::Task<ServiceResult<json::Value>> send(net::Transport* transport, Request request);

    // Sends, then decodes the answer; a decoder that gives nothing makes the answer unreadable. Everything the
    // task needs is held by value, so the client may go away while it runs; the transport may not.
    template <class T, class Decode>
    static rt::Task<ServiceResult<T>> sendAndDecode(net::Transport* transport, Request request, Decode decode) {
        ServiceResult<json::Value> body = co_await send(transport, std::move(request));
        if (!body) co_return std::unexpected(body.error());
        std::optional<T> value = decode(*body);
        if (!value) co_return std::unexpected(APIClientError::invalidResponse());
        co_return std::move(*value);
    }

    net::Transport* transport_ = nullptr;
};
