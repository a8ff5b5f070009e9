/*
 * Lets service tests run the real client against scripted answers and print its results readably
 * when a check fails. A test in the fixture queues an answer with respond, runs a client task to
 * its end on the manual executor, then reads the request back from the fake transport. The answer
 * builders return complete, valid JSON that a test alters in one place before sending it. Tests
 * that use a real transport can wrap it to shorten the time-outs instead.
 */
#pragma once
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <ostream>

#include "platform/json/parse.h"
#include "platform/runtime/manual_executor.h"
#include "platform/runtime/run_sync.h"
#include "service/api_client.h"
#include "support/fake_transport.h"

// Readable failures: texts as text, the error's kind and, for the service's own errors, its code and message.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
// The kind is used as an index into the names, so their order must match the enumerators of
// APIClientError::Kind, and a new kind needs a name here. Code and message are added only for
// errors of the service's own.
inline void PrintTo(const APIClientError& error, std::ostream* out) {
    static const char* const kinds[] = {"service", "notConfigured", "invalidResponse", "networkUnavailable",
                                        "requestTimedOut"};
    *out << kinds[int(error.kind)];
    if (error.kind == APIClientError::Kind::service)
        *out << "(" << error.code.toStdString() << ", " << error.message.toStdString() << ")";
}
// A success prints no contents, so T needs no printer of its own; a failure goes to the printer
// for errors above.
template <class T>
void PrintTo(const std::expected<T, APIClientError>& result, std::ostream* out) {
    if (result) {
        *out << "a value";
    } else {
        PrintTo(result.error(), out);
    }
}

namespace servicetest {

using Json = nlohmann::json;

// Shortens every request's time-out, so that a service slower than the client's limit (or a route that only the
// deadline ends) costs a test a few hundred milliseconds instead of ten seconds. Everything else passes through.
class ShortTimeouts final : public net::Transport {
public:
    // The inner transport is held by reference and must outlive this wrapper.
    ShortTimeouts(net::Transport& inner, std::chrono::milliseconds limit) : inner_(inner), limit_(limit) {}
    rt::Task<net::TransportResult> send(net::HTTPRequest request) override {
        // Only ever shortens: with a limit of 1 s, a request of 10 s gets 1 s, while one of 500 ms
        // keeps its own. The type is spelled out so that both durations are compared in
        // milliseconds.
        request.timeout = std::min<std::chrono::milliseconds>(request.timeout, limit_);
        return inner_.send(std::move(request));
    }

private:
    net::Transport& inner_;
    std::chrono::milliseconds limit_;
};

// A client against a scripted transport on virtual time.
class FakeServiceTest : public ::testing::Test {
protected:
    // The order of these members matters: the client is given the address of the transport, so the
    // transport is built before it and destroyed after it.
    rt::ManualExecutor executor;
    testsupport::FakeTransport transport;
    APIClient client{QStringLiteral("https://deli.example/api"), QStringLiteral("https://deli.example"), &transport};

    // Drives the executor until the task has finished and hands back its result, so a test reads
    // as plain sequential code without real waiting.
    template <class T>
    ServiceResult<T> run(rt::Task<ServiceResult<T>> task) {
        return rt::runSync(executor, std::move(task));
    }

    void respond(int status, const Json& body) { transport.respond(status, QByteArray::fromStdString(body.dump())); }

    // The one request sent so far.
    net::HTTPRequest sent() {
        // A wrong count is recorded as a failure without leaving the function, since a fatal check
        // can't be used where a value is returned. With no request at all, an empty one is
        // returned, because reading the last element of an empty list is undefined.
        const QList<net::HTTPRequest> requests = transport.requests();
        EXPECT_EQ(requests.size(), 1);
        return requests.isEmpty() ? net::HTTPRequest{} : requests.last();
    }

    static Json bodyOf(const net::HTTPRequest& request) {
        // Exceptions are turned off, so a body that isn't JSON comes back as a discarded value and
        // the test's own checks fail instead.
        return Json::parse(request.body.toStdString(), nullptr, false);
    }
};

// Shared by the checkout and order answers, so both speak of the same order.
inline const char* const orderID = "QD-0123456789ABCDEF0123";

// Valid answers of the service, for tests that change one thing at a time.
inline Json configurationAnswer() { return Json{{"checkout_enabled", true}, {"menu_revision", "r7"}}; }

// Label and cents state the same price, $12.50 and 1250; a test that changes one should keep the
// other in step. Only the id differs between items.
inline Json menuItemAnswer(const std::string& id) {
    return Json{{"id", id},         {"name", "Reuben"},        {"category", "Sandwiches"},
                {"description", ""}, {"price_label", "$12.50"}, {"base_price_cents", 1250},
                {"sold_out", false}, {"popular", true},         {"vegetarian", false}};
}

// The revision equals the one in configurationAnswer, so the two answers describe the same menu.
inline Json menuAnswer() {
    return Json{{"revision", "r7"},
                {"ordering",
                 {{"accepting_orders", true}, {"checkout_enabled", true}, {"open_now", true}, {"prep_minutes", 15}}},
                {"items", Json::array({menuItemAnswer("reuben"), menuItemAnswer("cannoli")})}};
}

inline Json slotAnswer() {
    return Json{{"starts_at", "2025-01-31T17:00:00Z"},
                {"promised_at", "2025-01-31T17:05:00Z"},
                {"available", true},
                {"remaining_units", 4},
                {"estimate_minutes", 12},
                {"source", "kitchen"}};
}

// The recommendation carries a fraction of a second and the other times don't, so both forms of
// timestamp get parsed. It lies 250 ms after the start of the only slot and is therefore not equal
// to it.
inline Json pickupAnswer() {
    return Json{{"mode", "suggest"},
                {"timezone", "America/Chicago"},
                {"external_workload_visible", false},
                {"recommendation", "2025-01-31T17:00:00.250Z"},
                {"slots", Json::array({slotAnswer()})},
                {"generated_at", "2025-01-31T16:40:00Z"}};
}

// The amounts add up, 1000 + 83 = 1083, and orderFields repeats them, so a quote and its order
// agree.
inline Json quoteAnswer() {
    return Json{{"quote_id", "Q-1"},  {"subtotal_cents", 1000}, {"tax_cents", 83},
                {"total_cents", 1083}, {"prep_minutes", 15},    {"currency", "USD"}};
}

// The state right after checkout: nothing is paid yet, and the order waits for its payment.
// orderFields shows the same order once paid.
inline Json checkoutAnswer() {
    return Json{{"order_id", orderID},
                {"lookup_token", "tok-1"},
                {"checkout_url", "https://pay.example/s/1"},
                {"checkout_expires_at", "2025-01-31T17:35:00Z"},
                {"payment_status", "pending"},
                {"status", "pending_payment"}};
}

inline Json orderFields() {
    return Json{{"id", orderID},           {"status", "new"},         {"payment_status", "paid"},
                {"subtotal_cents", 1000},  {"tax_cents", 83},         {"total_cents", 1083},
                {"refunded_cents", 0},     {"promised_minutes", 15},  {"pickup_name", "Ann"}};
}

// Push is the one channel that is both ready and enabled, which lets a test tell the channels
// apart.
inline Json preferenceAnswer() {
    return Json{{"email_ready", false},
                {"sms_ready", false},
                {"push_ready", true},
                {"channels", {{"email", "disabled"}, {"sms", "disabled"}, {"push", "enabled"}}}};
}

}  // namespace servicetest
