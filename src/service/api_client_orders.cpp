#include "model/identifiers.h"
#include "service/api_client.h"
#include "service/wire/order_records.h"

namespace {

// An id of any other shape never becomes a request path: it could not have come from the service, and
// escaping alone would still let a "/" or "." segment walk to another resource.
APIClientError refusedOrderID() { return APIClientError::invalidResponse(); }

}  // namespace

rt::Task<ServiceResult<APIClient::RemoteOrder>> APIClient::fetchOrder(const QString& id,
                                                                      const QString& lookupToken) const {
    Request request = getJSON(QStringLiteral("orders/") + id, lookupToken, {});
    if (request && !isValidOrderID(id)) request = std::unexpected(refusedOrderID());
    return sendAndDecode<RemoteOrder>(transport_, std::move(request),
                                      [id](const json::Value& body) -> std::optional<RemoteOrder> {
                                          std::optional<OrderEnvelope> envelope = OrderEnvelope::decode(body);
                                          // Another order than the one asked for is no answer to the question.
                                          if (!envelope || envelope->order.id != id) return std::nullopt;
                                          return std::move(envelope->order);
                                      });
}

rt::Task<ServiceResult<APIClient::NotificationChannelResult>> APIClient::updateNotificationPreferences(
    const QString& orderID, const QString& lookupToken, bool pushReady,
    const std::optional<QString>& pushDestination) const {
    const NotificationPreferenceRequest body{false, false, pushReady, pushDestination};
    Request request = putJSON(QStringLiteral("orders/") + orderID + QStringLiteral("/notifications"), lookupToken, body.encode());
    if (request && !isValidOrderID(orderID)) request = std::unexpected(refusedOrderID());
    return sendAndDecode<NotificationChannelResult>(transport_, std::move(request),
                                                    NotificationChannelResult::decode);
}
