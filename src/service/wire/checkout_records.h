#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QUrl>
#include <cstdint>
#include <optional>
#include <string_view>

#include "model/cart/cart_line.h"
#include "model/orders/order_status.h"
#include "model/orders/payment_status.h"
#include "platform/json/reader.h"
#include "platform/json/value.h"
#include "platform/runtime/date.h"
#include "service/api_client.h"

// One bag line as the quote request sends it: the option ids exactly as the line stores them.
struct APIClient::QuoteLineRequest {
    QString menuItemID;
    std::int64_t quantity = 1;
    QStringList optionIDs;
    QString note;  // an empty note is sent as ""

    static QuoteLineRequest from(const CartLine& line);
    json::Value encode() const;
};

// The body of POST "quotes".
struct APIClient::QuoteRequest {
    QString fulfillment = QStringLiteral("pickup");
    QList<QuoteLineRequest> items;  // in bag order, also when empty
    std::optional<QString> requestedPickupAt;  // UTC with milliseconds, left out when absent

    json::Value encode() const;
};

// The body of POST "checkouts". The idempotency key travels only here, never in a header.
struct APIClient::CheckoutRequest {
    QString quoteID;
    QString idempotencyKey;
    QString pickupName;
    std::optional<QString> email;  // left out when absent
    std::optional<QString> phone;

    json::Value encode() const;
};

// A priced quote: totals that add up, at least one minute of preparation, US dollars.
struct APIClient::QuoteResponse {
    QString quoteID;
    std::int64_t subtotalCents = 0;
    std::int64_t taxCents = 0;
    std::int64_t totalCents = 0;
    std::int64_t prepMinutes = 1;
    QString currency;  // as received ("usd" stays lower case)
    std::optional<Date> requestedPickupAt;
    std::optional<Date> promisedAt;
    std::optional<QString> pickupMode;
    std::optional<QString> pickupSource;

    static std::optional<QuoteResponse> decode(const json::Value& value);
    bool operator==(const QuoteResponse&) const = default;
};

// The created order with its lookup token and hosted payment page.
struct APIClient::CheckoutResponse {
    QString orderID;  // always a valid order id
    QString lookupToken;
    std::optional<QUrl> checkoutURL;
    std::optional<Date> checkoutExpiresAt;
    PaymentStatus paymentStatus = PaymentStatus::pending;
    OrderStatus status = OrderStatus::pendingPayment;

    static std::optional<CheckoutResponse> decode(const json::Value& value);
    bool operator==(const CheckoutResponse&) const = default;
};

// The text trimmed of whitespace and newlines, or nothing when nothing is left.
std::optional<QString> trimmedNonEmpty(const std::optional<QString>& text);

// A payment page the app may open: scheme written exactly "https", a host, no user or password.
bool isHostedCheckoutURL(QStringView rawURL);

// Reads an optional member holding a URL text: absent or null gives nothing; a text that is no URL fails the
// reader; a URL that is not a hosted payment page fails it with the given reason.
void decodeHostedCheckoutURL(std::optional<QUrl>& out, std::string_view key, json::Reader& in);
