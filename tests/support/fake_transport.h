#pragma once
#include <QList>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

#include "platform/net/transport.h"
#include "platform/runtime/completion.h"
#include "platform/runtime/instant.h"

namespace testsupport {

// A scripted stand-in for the network, for unit tests on any executor. Each send records its request and takes
// the next scripted answer (or asks the handler, when one is set; with neither it answers `unreachable`).
// Optionally the answer waits a delay on the executor's clock, or is held until the test releases it, so that
// tests can cancel a request in flight.
class FakeTransport final : public net::Transport {
public:
    FakeTransport();

    rt::Task<net::TransportResult> send(net::HTTPRequest request) override;

    // Queues the answer for the next request that finds the queue non-empty.
    FakeTransport& respond(int status, QByteArray body = {}, net::HeaderList headers = {});
    FakeTransport& fail(net::TransportError::Kind kind, QString detail = {});
    FakeTransport& answer(net::TransportResult result);
    // Answers every request the script does not cover.
    void setHandler(std::function<net::TransportResult(const net::HTTPRequest&)> handler);

    // Every answer waits this long on the executor's clock first (a sleep that cancellation ends).
    void setDelay(rt::Duration delay);
    // While holding, answers wait until release(); requests already held stay held until released.
    void setHolding(bool holding);
    // Lets the oldest held request (or all of them) answer; false when none is held.
    bool releaseNext();
    void releaseAll();
    int heldCount() const;

    QList<net::HTTPRequest> requests() const;
    // Sends that ended with cancellation instead of their answer.
    int cancelledCount() const;
    // Scripted answers not yet used.
    int remainingScript() const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace testsupport
