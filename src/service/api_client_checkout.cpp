#include "platform/net/rfc3339.h"
#include "service/api_client.h"
#include "service/wire/checkout_records.h"

rt::Task<ServiceResult<APIClient::QuoteResponse>> APIClient::createQuote(const QList<CartLine>& lines,
                                                                         std::optional<Date> requestedPickupAt) const {
    QuoteRequest request;
    for (const CartLine& line : lines) request.items.append(QuoteLineRequest::from(line));
    if (requestedPickupAt) request.requestedPickupAt = net::formatRFC3339(*requestedPickupAt, true);
    return sendAndDecode<QuoteResponse>(transport_, postJSON(u"quotes", request.encode()), QuoteResponse::decode);
}

rt::Task<ServiceResult<APIClient::CheckoutResponse>> APIClient::createCheckout(
    const QString& quoteID, const QString& idempotencyKey, const QString& pickupName,
    const std::optional<QString>& email, const std::optional<QString>& phone) const {
    const CheckoutRequest request{quoteID, idempotencyKey, pickupName, trimmedNonEmpty(email), trimmedNonEmpty(phone)};
    return sendAndDecode<CheckoutResponse>(transport_, postJSON(u"checkouts", request.encode()),
                                           CheckoutResponse::decode);
}
