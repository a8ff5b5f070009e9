#include "support/fake_transport.h"

#include "platform/runtime/manual_executor.h"
#include "platform/runtime/run_sync.h"
#include "platform/runtime/task_handle.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using Kind = net::TransportError::Kind;

net::HTTPRequest get(const char* path) {
    net::HTTPRequest r;
    r.url = QUrl(QStringLiteral("https://deli.example/api/") + QString::fromLatin1(path));
    return r;
}

rt::Task<void> sendInto(net::Transport& transport, net::HTTPRequest r, std::optional<net::TransportResult>* out) {
    *out = co_await transport.send(std::move(r));
}

TEST(FakeTransport, AnswersFromTheScriptInOrderThenFromTheHandlerAndRecordsRequests) {
    rt::ManualExecutor executor;
    testsupport::FakeTransport fake;
    fake.respond(200, "menu").fail(Kind::timedOut).respond(404, "gone");

    const auto first = rt::runSync(executor, fake.send(get("menu")));
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->status, 200);
    EXPECT_EQ(first->body, "menu");
    EXPECT_EQ(rt::runSync(executor, fake.send(get("config"))).error().kind, Kind::timedOut);
    EXPECT_EQ(rt::runSync(executor, fake.send(get("orders/x")))->status, 404);
    EXPECT_EQ(rt::runSync(executor, fake.send(get("x"))).error().kind, Kind::unreachable) << "script used up";

    fake.setHandler([](const net::HTTPRequest& r) -> net::TransportResult {
        return net::HTTPResponse{201, r.url.path().toUtf8(), {}};
    });
    EXPECT_EQ(rt::runSync(executor, fake.send(get("quotes")))->body, "/api/quotes");

    const auto requests = fake.requests();
    ASSERT_EQ(requests.size(), 5);
    EXPECT_EQ(requests[0].url.path(), u"/api/menu");
    EXPECT_EQ(requests[4].url.path(), u"/api/quotes");
    EXPECT_EQ(fake.remainingScript(), 0);
}

TEST(FakeTransport, DelayRunsOnTheExecutorClockAndCancellationEndsIt) {
    rt::ManualExecutor executor;
    rt::ExecutorScope scope(executor);
    testsupport::FakeTransport fake;
    fake.setDelay(10s);
    fake.respond(200).respond(200);

    std::optional<net::TransportResult> result;
    rt::TaskHandle handle = rt::spawn(executor, sendInto(fake, get("menu"), &result));
    executor.advance(9s);
    EXPECT_FALSE(result.has_value());
    executor.advance(1s);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ((*result)->status, 200);

    std::optional<net::TransportResult> second;
    rt::TaskHandle cancelled = rt::spawn(executor, sendInto(fake, get("menu"), &second));
    executor.advance(1s);
    cancelled.cancel();
    executor.runUntilIdle();
    EXPECT_TRUE(cancelled.wasCancelled());
    EXPECT_FALSE(second.has_value());
    EXPECT_EQ(fake.cancelledCount(), 1);
}

TEST(FakeTransport, HeldRequestsWaitForReleaseOrCancellation) {
    rt::ManualExecutor executor;
    rt::ExecutorScope scope(executor);
    testsupport::FakeTransport fake;
    fake.setHolding(true);
    fake.respond(200, "a").respond(200, "b").respond(200, "c");

    std::optional<net::TransportResult> a, b, c;
    rt::TaskHandle ha = rt::spawn(executor, sendInto(fake, get("a"), &a));
    rt::TaskHandle hb = rt::spawn(executor, sendInto(fake, get("b"), &b));
    rt::TaskHandle hc = rt::spawn(executor, sendInto(fake, get("c"), &c));
    executor.advanceUntilIdle();
    EXPECT_EQ(fake.heldCount(), 3);
    EXPECT_FALSE(a || b || c);

    hb.cancel();
    executor.runUntilIdle();
    EXPECT_TRUE(hb.wasCancelled());
    EXPECT_EQ(fake.heldCount(), 2) << "a cancelled request is no longer held";
    EXPECT_EQ(fake.cancelledCount(), 1);

    EXPECT_TRUE(fake.releaseNext());
    executor.runUntilIdle();
    ASSERT_TRUE(a.has_value());
    EXPECT_EQ((*a)->body, "a");
    EXPECT_FALSE(c.has_value());

    fake.releaseAll();
    executor.runUntilIdle();
    ASSERT_TRUE(c.has_value());
    EXPECT_EQ((*c)->body, "c");
    EXPECT_FALSE(b.has_value());
    EXPECT_FALSE(fake.releaseNext());
}

}  // namespace
