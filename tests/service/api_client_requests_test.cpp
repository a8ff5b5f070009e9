#include "service_test_support.h"

#include <QUrlQuery>

#include "model/cart/cart_line.h"
#include "platform/runtime/task_handle.h"
#include "service/wire/checkout_records.h"
#include "service/wire/menu_records.h"
#include "service/wire/order_records.h"
#include "service/wire/pickup_records.h"

using namespace Qt::Literals::StringLiterals;
using namespace servicetest;
using namespace std::chrono_literals;

namespace {

using Kind = APIClientError::Kind;

class APIClientRequests : public FakeServiceTest {};

CartLine line(QString itemID, std::int64_t quantity, QStringList options, QString note) {
    CartLine l;
    l.id = QUuid::createUuid();
    l.menuItemID = std::move(itemID);
    l.quantity = quantity;
    l.optionIDs = std::move(options);
    l.note = std::move(note);
    return l;
}

TEST_F(APIClientRequests, GetsAskForFreshJSONWithinTenSeconds) {
    respond(200, configurationAnswer());
    ASSERT_TRUE(run(client.fetchConfiguration()));
    const net::HTTPRequest request = sent();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.url.toString(QUrl::FullyEncoded), u"https://deli.example/api/config"_s);
    EXPECT_EQ(request.timeout, 10s);
    EXPECT_EQ(request.headers, (net::HeaderList{{"Accept", "application/json"}}));
    EXPECT_TRUE(request.body.isEmpty());
}

TEST_F(APIClientRequests, EachGetHasItsPath) {
    respond(200, menuAnswer());
    ASSERT_TRUE(run(client.fetchMenu()));
    respond(500, Json{{"error", {{"code", "x"}, {"message", "y"}}}});
    (void)run(client.fetchSiteContent());
    const QList<net::HTTPRequest> requests = transport.requests();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0].url.toString(), u"https://deli.example/api/menu"_s);
    EXPECT_EQ(requests[1].url.toString(), u"https://deli.example/api/site-content"_s);
}

TEST_F(APIClientRequests, PickupSlotsSendTheThreeQueryItemsInOrder) {
    respond(200, pickupAnswer());
    ASSERT_TRUE(run(client.fetchPickupSlots(u"2025-01-31"_s, 3, 7)));
    const net::HTTPRequest request = sent();
    EXPECT_EQ(request.url.path(), u"/api/pickup/slots"_s);
    EXPECT_EQ(request.url.query(QUrl::FullyEncoded), u"date=2025-01-31&item_count=3&complexity_units=7"_s);
    EXPECT_EQ(request.timeout, 10s);

    // The day passes through unchanged, escaped as a query value: "+" stays, "&", "=" and spaces do not.
    respond(200, pickupAnswer());
    ASSERT_TRUE(run(client.fetchPickupSlots(u"31 1+2&x=y"_s, -1, 0)));
    EXPECT_EQ(transport.requests().last().url.query(QUrl::FullyEncoded),
              u"date=31%201+2%26x%3Dy&item_count=-1&complexity_units=0"_s);
}

TEST_F(APIClientRequests, QuoteSendsLinesAsStoredAndTheTimeInUTCWithMilliseconds) {
    respond(200, quoteAnswer());
    const QList<CartLine> bag{line(u"reuben"_s, 2, {u"rye"_s, u"swiss"_s, u"rye"_s}, u"cut in half"_s),
                              line(u"cannoli"_s, 1, {}, u""_s)};
    const Date at = Date::fromUnixSeconds(1738343100.0);  // 2025-01-31T17:05:00Z
    ASSERT_TRUE(run(client.createQuote(bag, at)));
    const net::HTTPRequest request = sent();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.url.toString(), u"https://deli.example/api/quotes"_s);
    EXPECT_EQ(request.timeout, 15s);
    EXPECT_EQ(request.headers, (net::HeaderList{{"Content-Type", "application/json"}, {"Accept", "application/json"}}));
    EXPECT_EQ(bodyOf(request),
              (Json{{"fulfillment", "pickup"},
                    {"items",
                     {{{"menu_item_id", "reuben"}, {"quantity", 2}, {"option_ids", {"rye", "swiss", "rye"}}, {"note", "cut in half"}},
                      {{"menu_item_id", "cannoli"}, {"quantity", 1}, {"option_ids", Json::array()}, {"note", ""}}}},
                    {"requested_pickup_at", "2025-01-31T17:05:00.000Z"}}));
}

TEST_F(APIClientRequests, QuoteWithoutATimeOrLinesLeavesTheTimeOut) {
    respond(200, quoteAnswer());
    ASSERT_TRUE(run(client.createQuote({}, std::nullopt)));
    EXPECT_EQ(sent().body, R"({"fulfillment":"pickup","items":[]})");
}

TEST_F(APIClientRequests, CheckoutCarriesTheKeyInItsBodyAndTrimsContact) {
    respond(200, checkoutAnswer());
    ASSERT_TRUE(run(client.createCheckout(u"Q-1"_s, u"KEY-1"_s, u" Ann "_s, u"  \n"_s, u" 312-555-0100 "_s)));
    const net::HTTPRequest request = sent();
    EXPECT_EQ(request.url.toString(), u"https://deli.example/api/checkouts"_s);
    EXPECT_EQ(request.timeout, 15s);
    EXPECT_EQ(net::headerValue(request.headers, "Authorization"), QByteArray());
    EXPECT_EQ(bodyOf(request), (Json{{"quote_id", "Q-1"},
                                     {"idempotency_key", "KEY-1"},
                                     {"pickup_name", " Ann "},
                                     {"phone", "312-555-0100"}}));
}

TEST_F(APIClientRequests, OrderLookupUsesTheBearerToken) {
    respond(200, Json{{"order", orderFields()}});
    ASSERT_TRUE(run(client.fetchOrder(QString::fromLatin1(orderID), u"tok-1"_s)));
    const net::HTTPRequest request = sent();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.url.toString(), u"https://deli.example/api/orders/"_s + QString::fromLatin1(orderID));
    EXPECT_EQ(request.timeout, 10s);
    EXPECT_EQ(request.headers,
              (net::HeaderList{{"Accept", "application/json"}, {"Authorization", "Bearer tok-1"}}));
}

TEST_F(APIClientRequests, PreferencesArePutWithTheTokenAndNeverAskForEmailOrSMS) {
    respond(200, preferenceAnswer());
    respond(200, preferenceAnswer());
    const QString id = QString::fromLatin1(orderID);
    ASSERT_TRUE(run(client.updateNotificationPreferences(id, u"tok-1"_s, true, u"apns:00ff"_s)));
    ASSERT_TRUE(run(client.updateNotificationPreferences(id, u"tok-1"_s, false, std::nullopt)));
    const QList<net::HTTPRequest> requests = transport.requests();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0].method, "PUT");
    EXPECT_EQ(requests[0].url.toString(), u"https://deli.example/api/orders/"_s + id + u"/notifications"_s);
    EXPECT_EQ(requests[0].timeout, 15s);
    EXPECT_EQ(requests[0].headers, (net::HeaderList{{"Content-Type", "application/json"},
                                                   {"Accept", "application/json"},
                                                   {"Authorization", "Bearer tok-1"}}));
    EXPECT_EQ(bodyOf(requests[0]),
              (Json{{"email_ready", false}, {"sms_ready", false}, {"push_ready", true}, {"push_destination", "apns:00ff"}}));
    EXPECT_EQ(requests[1].body, R"({"email_ready":false,"push_ready":false,"sms_ready":false})");
}

TEST_F(APIClientRequests, OrderIDsOfAnyOtherShapeNeverBecomeAPath) {
    for (const QString& id : {u"../config"_s, u"QD-0123456789abcdef0123"_s, u"QD-0123456789ABCDEF012"_s, u""_s}) {
        EXPECT_EQ(run(client.fetchOrder(id, u"tok"_s)), std::unexpected(APIClientError::invalidResponse()));
        EXPECT_EQ(run(client.updateNotificationPreferences(id, u"tok"_s, true, std::nullopt)),
                  std::unexpected(APIClientError::invalidResponse()));
    }
    EXPECT_TRUE(transport.requests().isEmpty());
}

TEST_F(APIClientRequests, TokensThatAreNotVisibleASCIINeverBecomeAHeader) {
    const QString id = QString::fromLatin1(orderID);
    for (const QString& token : {u"tok\r\nX-Injected: 1"_s, u"tok\n"_s, u"tok 1"_s, u"t\u00f6k"_s, QString(u"tok\0"_s)}) {
        EXPECT_EQ(run(client.fetchOrder(id, token)), std::unexpected(APIClientError::invalidResponse()));
        EXPECT_EQ(run(client.updateNotificationPreferences(id, token, true, std::nullopt)),
                  std::unexpected(APIClientError::invalidResponse()));
    }
    EXPECT_TRUE(transport.requests().isEmpty());
}

TEST_F(APIClientRequests, WithoutABaseURLEveryOperationFailsAtOnce) {
    const APIClient unconfigured(std::nullopt, u"https://deli.example"_s, &transport);
    const auto notConfigured = std::unexpected(APIClientError::notConfigured());
    const QString id = QString::fromLatin1(orderID);
    EXPECT_EQ(run(unconfigured.fetchConfiguration()), notConfigured);
    EXPECT_EQ(run(unconfigured.fetchMenu()), notConfigured);
    EXPECT_EQ(run(unconfigured.fetchSiteContent()), notConfigured);
    EXPECT_EQ(run(unconfigured.fetchPickupSlots(u"2025-01-31"_s, 1, 1)), notConfigured);
    EXPECT_EQ(run(unconfigured.createQuote({}, std::nullopt)), notConfigured);
    EXPECT_EQ(run(unconfigured.createCheckout(u"Q"_s, u"K"_s, u"Ann"_s, std::nullopt, std::nullopt)), notConfigured);
    EXPECT_EQ(run(unconfigured.fetchOrder(id, u"t"_s)), notConfigured);
    EXPECT_EQ(run(unconfigured.updateNotificationPreferences(id, u"t"_s, true, std::nullopt)), notConfigured);
    EXPECT_TRUE(transport.requests().isEmpty());
}

TEST_F(APIClientRequests, TransportFailuresMapToOneErrorEach) {
    using TK = net::TransportError::Kind;
    const std::pair<TK, APIClientError> cases[] = {
        {TK::timedOut, APIClientError::requestTimedOut()},
        {TK::unreachable, APIClientError::networkUnavailable()},
        {TK::responseTooLarge, APIClientError::invalidResponse()},
        {TK::redirectRefused, APIClientError::invalidResponse()},
        {TK::requestRefused, APIClientError::invalidResponse()},
    };
    for (const auto& [kind, expected] : cases) {
        transport.fail(kind);
        EXPECT_EQ(run(client.fetchConfiguration()), std::unexpected(expected)) << int(kind);
    }
}

TEST_F(APIClientRequests, AnswersOutsideTwoHundredsReadOnlyTheErrorEnvelope) {
    const Json envelope{{"error", {{"code", "kitchen_closed"}, {"message", "The kitchen closes at 7."}}}};
    for (int status : {200 - 1, 300, 304, 400, 401, 404, 409, 422, 500, 503}) {
        respond(status, envelope);
        EXPECT_EQ(run(client.fetchConfiguration()),
                  std::unexpected(APIClientError::service(u"kitchen_closed"_s, u"The kitchen closes at 7."_s)))
            << status;
    }
    const QByteArray unreadable[] = {
        "<html><body><h1>502 Bad Gateway</h1></body></html>",
        "",
        R"({"error":{"code":"x"}})",
        R"({"error":{"code":1,"message":"m"}})",
        R"({"code":"x","message":"m"})",
        R"({"error":null})",
    };
    for (const QByteArray& body : unreadable) {
        transport.respond(502, body);
        EXPECT_EQ(run(client.fetchConfiguration()), std::unexpected(APIClientError::invalidResponse())) << body.constData();
    }
}

TEST_F(APIClientRequests, AnEnvelopeInATwoHundredIsStillTheOperationsRecord) {
    respond(200, Json{{"error", {{"code", "x"}, {"message", "y"}}}});
    EXPECT_EQ(run(client.fetchConfiguration()), std::unexpected(APIClientError::invalidResponse()));
    for (const QByteArray& body : {QByteArray(""), QByteArray("not Json"), QByteArray(R"({"checkout_enabled":true})")}) {
        transport.respond(204, body);
        EXPECT_EQ(run(client.fetchConfiguration()), std::unexpected(APIClientError::invalidResponse()));
    }
}

rt::Task<void> fetchInto(const APIClient& client, std::optional<ServiceResult<APIClient::RemoteConfiguration>>* out) {
    *out = co_await client.fetchConfiguration();
}

TEST_F(APIClientRequests, CancellationIsNeitherAnAnswerNorAnError) {
    transport.setHolding(true);
    respond(200, configurationAnswer());
    std::optional<ServiceResult<APIClient::RemoteConfiguration>> result;
    rt::TaskHandle handle = rt::spawn(executor, fetchInto(client, &result));
    executor.runUntilIdle();
    ASSERT_EQ(transport.heldCount(), 1);
    handle.cancel();
    executor.runUntilIdle();
    EXPECT_TRUE(handle.wasCancelled());
    EXPECT_FALSE(handle.error());
    EXPECT_FALSE(result.has_value());
    EXPECT_EQ(transport.cancelledCount(), 1);
}

TEST_F(APIClientRequests, TheTaskOwnsWhatItNeedsOnceStarted) {
    transport.setHolding(true);
    respond(200, Json{{"order", orderFields()}});
    std::optional<ServiceResult<APIClient::RemoteOrder>> result;
    auto fetch = [](const APIClient& c, std::optional<ServiceResult<APIClient::RemoteOrder>>* out) -> rt::Task<void> {
        *out = co_await c.fetchOrder(QString::fromLatin1(orderID), u"tok-1"_s);
    };
    rt::TaskHandle handle;
    {
        auto shortLived = std::make_unique<APIClient>(client);
        handle = rt::spawn(executor, fetch(*shortLived, &result));
        executor.runUntilIdle();
    }
    transport.releaseAll();
    executor.runUntilIdle();
    ASSERT_TRUE(handle.isDone());
    ASSERT_TRUE(result && result->has_value());
    EXPECT_EQ((*result)->id, QString::fromLatin1(orderID));
}

}  // namespace
