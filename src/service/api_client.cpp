#include "service/api_client.h"

#include "platform/bundle/bundle.h"
#include "platform/json/parse.h"
#include "platform/json/write.h"
#include "service/wire/error_envelope.h"

namespace {

const QByteArray jsonMediaType = QByteArrayLiteral("application/json");

APIClientError errorFor(const net::TransportError& error) {
    switch (error.kind) {
    case net::TransportError::Kind::timedOut:
        return APIClientError::requestTimedOut();
    case net::TransportError::Kind::unreachable:
        return APIClientError::networkUnavailable();
    case net::TransportError::Kind::responseTooLarge:
        // Cut off at the size cap: what arrived can never be read as the whole answer.
    case net::TransportError::Kind::redirectRefused:
        // A redirect off the service's origin is not followed, so the answer is the redirect itself, which no
        // operation can read.
    case net::TransportError::Kind::requestRefused:
        // Only a value that came from the service (a lookup token) can make a header unsendable.
        return APIClientError::invalidResponse();
    }
    return APIClientError::networkUnavailable();
}

// A token of any other characters never goes into a header: a CR or LF in it would add headers of its own. It
// came from the service, whose answer holding it was then unreadable.
APIClientError refusedToken() { return APIClientError::invalidResponse(); }

}  // namespace

APIClient::APIClient(const bundle::Bundle& bundle, net::Transport& transport)
    : APIClient(bundle.infoString(QStringLiteral("OrderingAPIBaseURL")),
                bundle.infoString(QStringLiteral("PublicWebBaseURL")), &transport) {}

APIClient::APIClient(const std::optional<QString>& orderingAPIBaseURL, const std::optional<QString>& publicWebBaseURL,
                     net::Transport* transport)
    : ServiceURLs(orderingAPIBaseURL, publicWebBaseURL), transport_(transport) {}

std::optional<QUrl> APIClient::endpoint(QStringView path) const {
    if (!baseURL()) return std::nullopt;
    return net::appendingPathComponent(*baseURL(), path);
}

APIClient::Request APIClient::getJSON(QStringView path, const std::optional<QString>& bearerToken,
                                      const QList<net::QueryItem>& queryItems) const {
    std::optional<QUrl> url = endpoint(path);
    if (!url) return std::unexpected(APIClientError::notConfigured());
    if (!queryItems.isEmpty()) *url = net::settingQueryItems(*url, queryItems);
    if (!url->isValid()) return std::unexpected(APIClientError::invalidResponse());
    net::HTTPRequest request;
    request.method = "GET";
    request.url = *url;
    request.timeout = getTimeout;
    request.headers.append({"Accept", jsonMediaType});
    if (bearerToken) {
        if (!net::isVisibleASCII(*bearerToken)) return std::unexpected(refusedToken());
        request.headers.append({"Authorization", "Bearer " + bearerToken->toUtf8()});
    }
    return request;
}

APIClient::Request APIClient::postJSON(QStringView path, const json::Value& body) const {
    const std::optional<QUrl> url = endpoint(path);
    if (!url) return std::unexpected(APIClientError::notConfigured());
    net::HTTPRequest request;
    request.method = "POST";
    request.url = *url;
    request.timeout = sendTimeout;
    request.headers.append({"Content-Type", jsonMediaType});
    request.headers.append({"Accept", jsonMediaType});
    request.body = json::write(body);
    return request;
}

APIClient::Request APIClient::putJSON(QStringView path, const QString& bearerToken, const json::Value& body) const {
    Request request = postJSON(path, body);
    if (!request) return request;
    request->method = "PUT";
    if (!net::isVisibleASCII(bearerToken)) return std::unexpected(refusedToken());
    request->headers.append({"Authorization", "Bearer " + bearerToken.toUtf8()});
    return request;
}

rt::Task<ServiceResult<json::Value>> APIClient::send(net::Transport* transport, Request request) {
    if (!request) co_return std::unexpected(request.error());
    if (!transport) co_return std::unexpected(APIClientError::networkUnavailable());

    // Cancellation passes through as rt::Cancelled; only finished exchanges are mapped.
    const net::TransportResult result = co_await transport->send(std::move(*request));
    if (!result) co_return std::unexpected(errorFor(result.error()));

    std::optional<json::Value> body = json::parse(result->body);
    if (result->status >= 200 && result->status <= 299) {
        if (!body) co_return std::unexpected(APIClientError::invalidResponse());
        co_return std::move(*body);
    }
    // Whatever the status, only the error envelope says what went wrong.
    if (body) {
        if (const std::optional<ErrorEnvelope> envelope = ErrorEnvelope::decode(*body))
            co_return std::unexpected(APIClientError::service(envelope->error.code, envelope->error.message));
    }
    co_return std::unexpected(APIClientError::invalidResponse());
}
