// The client against the loopback ordering service over real HTTPS, trusting only the test CA.
#include <gtest/gtest.h>

#include <httplib.h>

#include <QElapsedTimer>
#include <QFile>
#include <QSslCertificate>
#include <QTcpServer>
#include <QTest>
#include <QTimeZone>

#include <thread>

#include "loopback_service/loopback_service.h"
#include "platform/net/curl_transport.h"
#include "platform/runtime/qt_executor.h"
#include "platform/runtime/run_sync.h"
#include "platform/runtime/task_handle.h"
#include "service/api_client.h"
#include "service/wire/checkout_records.h"
#include "service/wire/menu_records.h"
#include "service/wire/order_records.h"
#include "service/wire/pickup_records.h"
#include "service_test_support.h"
#include "support/test_data.h"

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {

using loopback::Fault;

net::TrustConfiguration trusting(const char* caFile) {
    return {QSslCertificate::fromPath(testsupport::pkiFile(caFile)), true};
}

CartLine bagLine(QString itemID, std::int64_t quantity, QStringList options) {
    CartLine line;
    line.id = QUuid::createUuid();
    line.menuItemID = std::move(itemID);
    line.quantity = quantity;
    line.optionIDs = std::move(options);
    return line;
}

// The service is declared first, so the client's kept-alive connections close before it stops.
class LoopbackIntegration : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(service.start());
        client = clientThrough(transport);
    }

    APIClient clientThrough(net::Transport& through) const {
        return APIClient(QString::fromStdString(service.origin()), std::nullopt, &through);
    }

    template <class T>
    static ServiceResult<T> run(rt::Task<ServiceResult<T>> task) {
        return rt::runInEventLoop(std::move(task), 10s);
    }

    // A placed, unpaid order: its id and lookup token.
    std::pair<QString, QString> placeOrder(const QString& key = u"key-1"_s) {
        const auto quote = run(client.createQuote({bagLine(u"cannoli"_s, 2, {})}, std::nullopt));
        EXPECT_TRUE(quote);
        if (!quote) return {};
        const auto checkout = run(client.createCheckout(quote->quoteID, key, u"Ann"_s, std::nullopt, std::nullopt));
        EXPECT_TRUE(checkout);
        if (!checkout) return {};
        return {checkout->orderID, checkout->lookupToken};
    }

    std::size_t requestsTo(const std::string& path) const {
        std::size_t count = 0;
        for (const auto& r : service.requests()) count += r.path == path;
        return count;
    }

    loopback::LoopbackService service{{testsupport::pkiFile("server.pem").toStdString(),
                                       testsupport::pkiFile("server.key").toStdString()}};
    rt::QtExecutor executor;
    rt::ExecutorScope scope{executor};
    net::CurlTransport transport{trusting("ca.pem")};
    servicetest::ShortTimeouts impatient{transport, 300ms};
    APIClient client;
};

TEST_F(LoopbackIntegration, MenuConfigurationSiteContentAndSlots) {
    const auto config = run(client.fetchConfiguration());
    ASSERT_TRUE(config);
    EXPECT_EQ(config->menuRevision, u"menu-1"_s);

    service.putSiteAsset("beef.jpg", "jpeg", "image/jpeg");
    auto items = loopback::defaultMenuItems();
    items[0]["image"] = "/api/site-assets/beef.jpg";
    service.setMenuItems(items);
    const auto menu = run(client.fetchMenu());
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->items.size(), qsizetype(items.size()));
    EXPECT_EQ(menu->items[0].id, u"italian-beef"_s);
    EXPECT_EQ(menu->items[0].imageName, QString::fromStdString(service.origin()) + u"/api/site-assets/beef.jpg"_s);
    EXPECT_EQ(menu->items[1].imageName, u"meatball-sub.jpg"_s);
    EXPECT_EQ(menu->prepMinutes, 15);

    const auto site = run(client.fetchSiteContent());
    ASSERT_TRUE(site);
    EXPECT_EQ(site->content.site.name, u"Quenderhof's Deli"_s);
    // One deli: the address checkout and the story name, and the hours the service keeps.
    EXPECT_EQ(site->content.site.city, u"Larkmeade, Texas 00000"_s);
    const SiteSection* hours = site->content.section(u"app-visit"_s, u"hours"_s);
    ASSERT_NE(hours, nullptr);
    ASSERT_FALSE(hours->fields.empty());
    EXPECT_EQ(hours->fields[0].id, u"body"_s);
    EXPECT_TRUE(hours->fields[0].value.startsWith(u"Open every day, around the clock."_s));

    const auto slots = run(client.fetchPickupSlots(u"2026-01-05"_s, 3, 7));
    ASSERT_TRUE(slots);
    EXPECT_FALSE(slots->slots.isEmpty());
    EXPECT_TRUE(slots->generatedAt);
    EXPECT_EQ(service.requests().back().query, "date=2026-01-05&item_count=3&complexity_units=7");
}

TEST_F(LoopbackIntegration, TheShippedCatalogueServesAsTheMenu) {
    QFile file(QStringLiteral(QD_CATALOGUE_PATH));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const auto catalogue = nlohmann::json::parse(file.readAll().toStdString());
    service.setMenuItems(catalogue["items"]);
    const auto menu = run(client.fetchMenu());
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->items.size(), qsizetype(catalogue["items"].size()));
    const MenuItem& first = menu->items.first();
    ASSERT_FALSE(first.optionGroups.isEmpty());
    const MenuOption& option = first.optionGroups.last().options.first();
    const auto quote = run(client.createQuote({bagLine(first.id, 3, {option.id, option.id})}, std::nullopt));
    ASSERT_TRUE(quote);
    EXPECT_EQ(quote->subtotalCents, 3 * (first.priceCents + 2 * option.priceDeltaCents.value_or(0)));
}

TEST_F(LoopbackIntegration, CheckoutRoadFromQuoteToReady) {
    const auto quote = run(client.createQuote({bagLine(u"italian-beef"_s, 2, {u"beef-large"_s, u"beef-extra-meat"_s})},
                                              std::nullopt));
    ASSERT_TRUE(quote);
    EXPECT_EQ(quote->subtotalCents, 2 * (1195 + 350 + 400));
    EXPECT_EQ(quote->totalCents, quote->subtotalCents + quote->taxCents);

    const auto checkout = run(client.createCheckout(quote->quoteID, u"key-1"_s, u"Ann"_s, u"ann@example.com"_s, std::nullopt));
    ASSERT_TRUE(checkout);
    EXPECT_EQ(checkout->status, OrderStatus::pendingPayment);
    ASSERT_TRUE(checkout->checkoutURL);
    EXPECT_EQ(checkout->checkoutURL->toString(),
              QString::fromStdString(service.origin()) + u"/pay/"_s + checkout->orderID);

    // The same key is the same checkout; the key used for anything else is refused.
    const auto again = run(client.createCheckout(quote->quoteID, u"key-1"_s, u"Ann"_s, u"ann@example.com"_s, std::nullopt));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->orderID, checkout->orderID);
    EXPECT_EQ(service.orderIDs().size(), 1u);
    const auto reused = run(client.createCheckout(quote->quoteID, u"key-1"_s, u"Bob"_s, std::nullopt, std::nullopt));
    ASSERT_FALSE(reused);
    EXPECT_EQ(reused.error().kind, APIClientError::Kind::service);
    EXPECT_EQ(reused.error().code, u"idempotency_key_reused"_s);

    const QString id = checkout->orderID;
    const QString token = checkout->lookupToken;
    auto order = run(client.fetchOrder(id, token));
    ASSERT_TRUE(order);
    EXPECT_EQ(order->status, OrderStatus::pendingPayment);
    EXPECT_EQ(order->totalCents, quote->totalCents);
    EXPECT_TRUE(order->checkoutURL);

    ASSERT_TRUE(service.completePayment(id.toStdString()));
    for (OrderStatus expected : {OrderStatus::received, OrderStatus::preparing, OrderStatus::ready}) {
        order = run(client.fetchOrder(id, token));
        ASSERT_TRUE(order);
        EXPECT_EQ(order->status, expected);
        EXPECT_EQ(order->paymentStatus, PaymentStatus::paid);
        EXPECT_FALSE(order->checkoutURL);
        service.advanceOrder(id.toStdString());
    }

    const auto prefs = run(client.updateNotificationPreferences(id, token, true, u"apns:00ff"_s));
    ASSERT_TRUE(prefs);
    EXPECT_EQ(prefs->channels.push, u"enabled"_s);
    EXPECT_EQ(service.order(id.toStdString())->pushDestination, "apns:00ff");
}

TEST_F(LoopbackIntegration, TheServicesOwnChangesReachTheClient) {
    auto items = loopback::defaultMenuItems();
    items[0]["option_groups"][1]["options"][1]["sold_out"] = true;
    items[1]["sold_out"] = true;
    service.setMenuItems(items);
    const auto soldOutItem = run(client.createQuote({bagLine(u"meatball-sub"_s, 1, {})}, std::nullopt));
    ASSERT_FALSE(soldOutItem);
    EXPECT_EQ(soldOutItem.error().code, u"item_sold_out"_s);
    const auto soldOutOption =
        run(client.createQuote({bagLine(u"italian-beef"_s, 1, {u"beef-provolone"_s})}, std::nullopt));
    ASSERT_FALSE(soldOutOption);
    EXPECT_EQ(soldOutOption.error().code, u"option_sold_out"_s);
    const auto menu = run(client.fetchMenu());
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menu->items[1].isSoldOut);

    const auto [id, token] = placeOrder();
    ASSERT_TRUE(service.completePayment(id.toStdString()));
    const std::int64_t total = service.order(id.toStdString())->totalCents;
    ASSERT_TRUE(service.refund(id.toStdString(), 100));
    auto order = run(client.fetchOrder(id, token));
    ASSERT_TRUE(order);
    EXPECT_EQ(order->paymentStatus, PaymentStatus::partiallyRefunded);
    EXPECT_EQ(order->refundedCents, 100);
    ASSERT_TRUE(service.refund(id.toStdString(), total));
    EXPECT_EQ(run(client.fetchOrder(id, token))->refundedCents, total);

    ASSERT_TRUE(service.setOrderStatus(id.toStdString(), "expired", "failed"));
    EXPECT_EQ(run(client.fetchOrder(id, token))->status, OrderStatus::expired);
    ASSERT_TRUE(service.setOrderStatus(id.toStdString(), "baking", "paid"));
    EXPECT_EQ(run(client.fetchOrder(id, token)), std::unexpected(APIClientError::invalidResponse()));
}

TEST_F(LoopbackIntegration, TheLookupTokenIsCheckedOnBothOrderOperations) {
    const auto [id, token] = placeOrder();
    const auto refused = run(client.fetchOrder(id, u"not-the-token"_s));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().code, u"invalid_lookup_token"_s);
    EXPECT_EQ(refused.error().errorDescription(), u"This order link is not valid on this device."_s);
    const auto prefs = run(client.updateNotificationPreferences(id, u""_s, false, std::nullopt));
    ASSERT_FALSE(prefs);
    EXPECT_EQ(prefs.error().code, u"invalid_lookup_token"_s);
    EXPECT_FALSE(run(client.fetchOrder(u"QD-00000000000000000000"_s, token)));
}

TEST_F(LoopbackIntegration, ThePaymentPageReturnsThroughAnAppLink) {
    const auto [id, token] = placeOrder();
    httplib::SSLClient browser("127.0.0.1", service.port());
    browser.set_ca_cert_path(testsupport::pkiFile("ca.pem").toStdString().c_str());
    const auto page = browser.Get(("/pay/" + id.toStdString()).c_str());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_NE(page->body.find(id.toStdString()), std::string::npos);

    const auto cancelled = browser.Post(("/pay/" + id.toStdString() + "/cancel").c_str());
    ASSERT_TRUE(cancelled);
    EXPECT_EQ(client.appLinkRoute(QString::fromStdString(cancelled->get_header_value("Location"))),
              AppLinkRoute::checkoutReturn(AppLinkRoute::CheckoutResult::cancelled, id));
    EXPECT_EQ(run(client.fetchOrder(id, token))->status, OrderStatus::pendingPayment);

    const auto paid = browser.Post(("/pay/" + id.toStdString() + "/confirm").c_str());
    ASSERT_TRUE(paid);
    EXPECT_EQ(paid->status, 303);
    EXPECT_EQ(client.appLinkRoute(QString::fromStdString(paid->get_header_value("Location"))),
              AppLinkRoute::checkoutReturn(AppLinkRoute::CheckoutResult::returned, id));
    EXPECT_EQ(run(client.fetchOrder(id, token))->paymentStatus, PaymentStatus::paid);
}

// The kitchen's page moves an order on or cancels it by hand, and a schedule moves it by itself; the client sees
// each step. The page shows the customer's name as text, never as markup.
TEST_F(LoopbackIntegration, TheKitchenMovesPaidOrdersOnByHandOrOnItsSchedule) {
    service.setKitchenSchedule(loopback::KitchenSchedule::everyStep(1h));
    const auto quote = run(client.createQuote({bagLine(u"cannoli"_s, 1, {})}, std::nullopt));
    ASSERT_TRUE(quote);
    const auto checkout = run(client.createCheckout(quote->quoteID, u"key-k"_s, u"<b>Ann</b>"_s, std::nullopt, std::nullopt));
    ASSERT_TRUE(checkout);
    const QString id = checkout->orderID;
    const std::string path = "/kitchen/orders/" + id.toStdString();
    httplib::SSLClient kitchen("127.0.0.1", service.port());
    kitchen.set_ca_cert_path(testsupport::pkiFile("ca.pem").toStdString().c_str());
    kitchen.enable_server_certificate_verification(true);

    // Nothing moves before the payment; then an hour's stay keeps it received until it is moved by hand.
    EXPECT_EQ(kitchen.Post(path + "/advance")->status, 409);
    ASSERT_TRUE(service.completePayment(id.toStdString()));
    EXPECT_EQ(run(client.fetchOrder(id, checkout->lookupToken))->status, OrderStatus::received);
    const auto moved = kitchen.Post(path + "/advance");
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->status, 303);
    EXPECT_EQ(moved->get_header_value("Location"), "/kitchen");
    EXPECT_EQ(run(client.fetchOrder(id, checkout->lookupToken))->status, OrderStatus::preparing);

    const auto page = kitchen.Get("/kitchen");
    ASSERT_TRUE(page);
    EXPECT_NE(page->body.find(id.toStdString()), std::string::npos);
    EXPECT_NE(page->body.find("Preparing"), std::string::npos);
    EXPECT_NE(page->body.find("&lt;b&gt;Ann&lt;/b&gt;"), std::string::npos);
    EXPECT_EQ(page->body.find("<b>Ann"), std::string::npos);
    const auto payment = kitchen.Get("/pay/" + id.toStdString());
    ASSERT_TRUE(payment);
    EXPECT_EQ(payment->body.find("<b>Ann"), std::string::npos);

    // Cancelled before pickup: the captured payment goes back in full, and nothing moves it any more.
    EXPECT_EQ(kitchen.Post(path + "/cancel")->status, 303);
    auto order = run(client.fetchOrder(id, checkout->lookupToken));
    ASSERT_TRUE(order);
    EXPECT_EQ(order->status, OrderStatus::cancelled);
    EXPECT_EQ(order->paymentStatus, PaymentStatus::refunded);
    EXPECT_EQ(order->refundedCents, order->totalCents);
    EXPECT_EQ(kitchen.Post(path + "/cancel")->status, 409);
    EXPECT_EQ(kitchen.Post("/kitchen/orders/QD-00000000000000000000/advance")->status, 409);

    // On a short schedule a paid order is picked up by the time anyone looks.
    const auto [second, secondToken] = placeOrder(u"key-2"_s);
    service.setKitchenSchedule(loopback::KitchenSchedule::everyStep(1ms));
    ASSERT_TRUE(service.completePayment(second.toStdString()));
    std::this_thread::sleep_for(10ms);
    EXPECT_EQ(run(client.fetchOrder(second, secondToken))->status, OrderStatus::completed);
}

// Outside its hours the service says when pickup opens and takes no order.
TEST_F(LoopbackIntegration, OutsideItsHoursTheDeliTakesNoOrder) {
    // An hour's window twelve hours away from now, in the deli's time.
    const QDateTime deliNow = QDateTime::currentDateTime().toTimeZone(QTimeZone("America/Chicago"));
    const int opens = std::min((deliNow.time().hour() + 12) % 24 * 60, 22 * 60);
    service.setOpeningHours(loopback::OpeningHours{opens, opens + 60});

    const auto menu = run(client.fetchMenu());
    ASSERT_TRUE(menu);
    EXPECT_FALSE(menu->openNow);
    EXPECT_TRUE(menu->acceptingOrders);
    ASSERT_TRUE(menu->nextOpenAt);
    EXPECT_GT(*menu->nextOpenAt, Date::fromQDateTime(QDateTime::currentDateTimeUtc()));
    const auto quote = run(client.createQuote({bagLine(u"cannoli"_s, 1, {})}, std::nullopt));
    ASSERT_FALSE(quote);
    EXPECT_EQ(quote.error().code, u"outside_pickup_hours"_s);

    service.setOpeningHours(loopback::OpeningHours::aroundTheClock());
    EXPECT_TRUE(run(client.fetchMenu())->openNow);
    EXPECT_TRUE(run(client.createQuote({bagLine(u"cannoli"_s, 1, {})}, std::nullopt)));
}

TEST_F(LoopbackIntegration, AServiceSlowerThanTheTimeOutTimesOut) {
    // Only this test shortens the limit: a busy sanitized build can take longer than that for a full menu.
    client = clientThrough(impatient);
    service.addFault(Fault::delayed("GET", "/api/config", 2s));
    service.addFault(Fault::delayed("POST", "/api/quotes", 2s));
    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_EQ(run(client.fetchConfiguration()), std::unexpected(APIClientError::requestTimedOut()));
    EXPECT_EQ(run(client.createQuote({bagLine(u"cannoli"_s, 1, {})}, std::nullopt)),
              std::unexpected(APIClientError::requestTimedOut()));
    EXPECT_LT(elapsed.elapsed(), 1500);
    EXPECT_TRUE(run(client.fetchConfiguration())) << "the next request is answered normally";
}

TEST_F(LoopbackIntegration, NoServiceOrAnUntrustedOneIsUnreachable) {
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const quint16 closedPort = probe.serverPort();
    probe.close();
    const APIClient nowhere(u"https://127.0.0.1:%1"_s.arg(closedPort), std::nullopt, &transport);
    EXPECT_EQ(run(nowhere.fetchConfiguration()), std::unexpected(APIClientError::networkUnavailable()));

    net::CurlTransport wrongCA{trusting("other-ca.pem")};
    EXPECT_EQ(run(clientThrough(wrongCA).fetchConfiguration()), std::unexpected(APIClientError::networkUnavailable()));
    EXPECT_EQ(requestsTo("/api/config"), 0u) << "nothing is sent to a peer that cannot prove who it is";
}

rt::Task<void> fetchMenuInto(APIClient client, std::optional<ServiceResult<APIClient::MenuResult>>* out) {
    *out = co_await client.fetchMenu();
}

TEST_F(LoopbackIntegration, CancellingMidRequestEndsItAsCancellation) {
    service.addFault(Fault::delayed("GET", "/api/menu", 3s));
    const APIClient patient = clientThrough(transport);
    std::optional<ServiceResult<APIClient::MenuResult>> result;
    QElapsedTimer elapsed;
    elapsed.start();
    rt::TaskHandle handle = rt::spawn(executor, fetchMenuInto(patient, &result));
    ASSERT_TRUE(QTest::qWaitFor([&] { return requestsTo("/api/menu") == 1; }, 5000));
    handle.cancel();
    ASSERT_TRUE(QTest::qWaitFor([&] { return handle.isDone(); }, 2000));
    EXPECT_TRUE(handle.wasCancelled());
    EXPECT_FALSE(handle.error());
    EXPECT_FALSE(result.has_value()) << "neither a menu nor an error value";
    EXPECT_LT(elapsed.elapsed(), 2500);
}

TEST_F(LoopbackIntegration, AnErrorEnvelopeAtAnyStatusIsTheServicesOwnError) {
    for (int status : {400, 401, 404, 409, 422, 429, 500, 503}) {
        service.addFault(Fault::errorEnvelope("POST", "/api/checkouts", status, "kitchen_closed",
                                              "The kitchen closed for today."));
        EXPECT_EQ(run(client.createCheckout(u"QT-1"_s, u"key"_s, u"Ann"_s, std::nullopt, std::nullopt)),
                  std::unexpected(APIClientError::service(u"kitchen_closed"_s, u"The kitchen closed for today."_s)))
            << status;
    }
    const auto unknownQuote = run(client.createCheckout(u"QT-404"_s, u"key"_s, u"Ann"_s, std::nullopt, std::nullopt));
    ASSERT_FALSE(unknownQuote);
    EXPECT_EQ(unknownQuote.error().code, u"quote_not_found"_s);
}

TEST_F(LoopbackIntegration, UnreadableAnswersOfEveryKind) {
    struct Case {
        const char* what;
        Fault fault;
    };
    const Case cases[] = {
        {"HTML error page", Fault::rawBody("GET", "/api/config", 502, "<html><h1>Bad gateway</h1></html>", "text/html")},
        {"HTML at 200", Fault::rawBody("GET", "/api/config", 200, "<html>hello</html>", "text/html")},
        {"empty error", Fault::rawBody("GET", "/api/config", 500, "")},
        {"empty answer", Fault::rawBody("GET", "/api/config", 200, "")},
        {"malformed JSON", Fault::rawBody("GET", "/api/config", 200, R"({"checkout_enabled": true,)")},
        {"wrong types", Fault::rawBody("GET", "/api/config", 200, R"({"checkout_enabled": "yes", "menu_revision": 3})")},
        {"envelope missing its message", Fault::rawBody("GET", "/api/config", 503, R"({"error": {"code": "down"}})")},
        {"larger than the cap", Fault::rawBody("GET", "/api/config", 200, std::string(5 * 1024 * 1024, ' ') + "{}")},
    };
    // Without the shortened time-out: a large answer takes its time on a busy machine.
    const APIClient patient = clientThrough(transport);
    for (const Case& c : cases) {
        service.addFault(c.fault);
        EXPECT_EQ(run(patient.fetchConfiguration()), std::unexpected(APIClientError::invalidResponse())) << c.what;
    }
}

TEST_F(LoopbackIntegration, AConnectionDroppedMidAnswerIsUnreachable) {
    const auto [id, token] = placeOrder();
    service.addFault(Fault::dropConnection("GET", "/api/orders/" + id.toStdString()));
    EXPECT_EQ(run(client.fetchOrder(id, token)), std::unexpected(APIClientError::networkUnavailable()));
    EXPECT_TRUE(run(client.fetchOrder(id, token)));
}

rt::Task<void> checkoutInto(APIClient client, QString quoteID, QString key,
                            std::optional<ServiceResult<APIClient::CheckoutResponse>>* out) {
    *out = co_await client.createCheckout(std::move(quoteID), std::move(key), u"Ann"_s, std::nullopt, std::nullopt);
}

// A held checkout waits, body read and no order made, until it is released; a held answer comes after its order is
// made, and is then cut off. Either way the key makes one order.
TEST_F(LoopbackIntegration, HeldCheckoutsWaitForTheirRelease) {
    const auto quote = run(client.createQuote({bagLine(u"cannoli"_s, 1, {})}, std::nullopt));
    ASSERT_TRUE(quote);
    const auto isHeld = [&] { return service.waitUntilHeld(1, 0ms); };

    service.addFault(Fault::heldRequest("POST", "/api/checkouts"));
    std::optional<ServiceResult<APIClient::CheckoutResponse>> result;
    rt::TaskHandle handle = rt::spawn(executor, checkoutInto(client, quote->quoteID, u"key-held"_s, &result));
    ASSERT_TRUE(QTest::qWaitFor(isHeld, 10000));
    EXPECT_TRUE(service.orderIDs().empty());
    EXPECT_NE(service.requests().back().body.find("\"idempotency_key\":\"key-held\""), std::string::npos);
    EXPECT_FALSE(result);
    service.releaseHeld();
    ASSERT_TRUE(QTest::qWaitFor([&] { return handle.isDone(); }, 10000));
    ASSERT_TRUE(result && *result);
    EXPECT_EQ(service.orderIDs(), std::vector<std::string>{(*result)->orderID.toStdString()});
    EXPECT_EQ(service.orderIDForKey("key-held"), (*result)->orderID.toStdString());

    service.addFault(Fault::heldAnswer("POST", "/api/checkouts"));
    result.reset();
    handle = rt::spawn(executor, checkoutInto(client, quote->quoteID, u"key-lost"_s, &result));
    ASSERT_TRUE(QTest::qWaitFor(isHeld, 10000));
    ASSERT_EQ(service.orderIDs().size(), 2u);
    const std::optional<std::string> made = service.orderIDForKey("key-lost");
    EXPECT_EQ(made, service.orderIDs().back());
    service.releaseHeld();
    ASSERT_TRUE(QTest::qWaitFor([&] { return handle.isDone(); }, 10000));
    EXPECT_EQ(result, std::unexpected(APIClientError::networkUnavailable()));
    const auto again = run(client.createCheckout(quote->quoteID, u"key-lost"_s, u"Ann"_s, std::nullopt, std::nullopt));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->orderID.toStdString(), made);
    EXPECT_EQ(service.orderIDs().size(), 2u);
    EXPECT_FALSE(service.orderIDForKey("key-never"));

    // Stopping the service ends a hold: nothing keeps it waiting for a release that never comes.
    service.addFault(Fault::heldRequest("POST", "/api/checkouts"));
    result.reset();
    handle = rt::spawn(executor, checkoutInto(client, quote->quoteID, u"key-stopped"_s, &result));
    ASSERT_TRUE(QTest::qWaitFor(isHeld, 10000));
    service.stop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return handle.isDone(); }, 10000));
}

TEST_F(LoopbackIntegration, RedirectsStayOnTheServicesOrigin) {
    const auto [id, token] = placeOrder();
    const std::string path = "/api/orders/" + id.toStdString();

    // Same origin: followed, token and all.
    service.addFault(Fault::redirect("GET", path, path + "?again=1", 307));
    EXPECT_TRUE(run(client.fetchOrder(id, token)));
    ASSERT_EQ(requestsTo(path), 2u);
    EXPECT_EQ(service.requests().back().header("Authorization"), "Bearer " + token.toStdString());

    // Another origin (the same server under another host name): refused, so the token never leaves.
    const std::string elsewhere = "https://localhost:" + std::to_string(service.port()) + path + "?moved=1";
    service.addFault(Fault::redirect("GET", path, elsewhere, 302));
    EXPECT_EQ(run(client.fetchOrder(id, token)), std::unexpected(APIClientError::invalidResponse()));
    QTest::qWait(50);
    EXPECT_EQ(requestsTo(path), 3u);
    for (const auto& r : service.requests()) EXPECT_EQ(r.query.find("moved"), std::string::npos);
}

}  // namespace
