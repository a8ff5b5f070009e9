// Every answer of the ordering service, through the client's own operations: the fuzzer's bytes are the body
// (or, for one selector, the header lines of the HTTP answer as curl hands them over). The first byte picks the
// operation and the status.
#include <cstddef>
#include <cstdint>

#include "platform/net/response_head_check.h"
#include "platform/runtime/manual_executor.h"
#include "platform/runtime/run_sync.h"
#include "service/api_client.h"
#include "service/wire/checkout_records.h"
#include "service/wire/menu_records.h"
#include "service/wire/order_records.h"
#include "service/wire/pickup_records.h"
#include "model/site/site_content.h"

namespace {

class AnswerTransport final : public net::Transport {
public:
    net::HTTPResponse answer;
    rt::Task<net::TransportResult> send(net::HTTPRequest) override {
        net::HTTPResponse copy = answer;
        co_return copy;
    }
};

const QString orderID = QStringLiteral("QD-0123456789ABCDEF0123");

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const QByteArray body(reinterpret_cast<const char*>(data) + 1, static_cast<qsizetype>(size - 1));
    const int selector = data[0] % 10;
    if (selector == 9) {
        // The header lines, one per line feed, until the check refuses one; what it accepts stays in its bound.
        net::ResponseHeadCheck check({1024, 64 * 1024}, (data[0] & 0x80) != 0);
        qsizetype accepted = 0;
        for (qsizetype at = 0; at < body.size();) {
            const qsizetype end = body.indexOf('\n', at);
            const qsizetype next = end < 0 ? body.size() : end + 1;
            const QByteArrayView line = QByteArrayView(body).sliced(at, next - at);
            if (check.line(line)) break;
            accepted += line.size();
            at = next;
        }
        if (accepted > 1024) __builtin_trap();
        return 0;
    }
    static rt::ManualExecutor executor;
    static AnswerTransport transport;
    static const APIClient client(QStringLiteral("https://deli.example"), QStringLiteral("https://www.deli.example"),
                                  &transport);
    transport.answer = net::HTTPResponse{(data[0] & 0x80) ? 422 : 200, body, {}};
    switch (selector) {
    case 0: (void)rt::runSync(executor, client.fetchConfiguration()); break;
    case 1: (void)rt::runSync(executor, client.fetchMenu()); break;
    case 2: (void)rt::runSync(executor, client.fetchSiteContent()); break;
    case 3: (void)rt::runSync(executor, client.fetchPickupSlots(QStringLiteral("2025-01-31"), 2, 3)); break;
    case 4: (void)rt::runSync(executor, client.createQuote({}, std::nullopt)); break;
    case 5:
        (void)rt::runSync(executor, client.createCheckout(QStringLiteral("Q-1"), QStringLiteral("K"),
                                                          QStringLiteral("Ann"), std::nullopt, std::nullopt));
        break;
    case 6: (void)rt::runSync(executor, client.fetchOrder(orderID, QStringLiteral("tok"))); break;
    case 7:
        (void)rt::runSync(executor, client.updateNotificationPreferences(orderID, QStringLiteral("tok"), true,
                                                                         QStringLiteral("apns:00ff")));
        break;
    default:
        (void)rt::runSync(executor,
                          client.updateNotificationPreferences(orderID, QStringLiteral("tok"), false, std::nullopt));
        break;
    }
    return 0;
}
