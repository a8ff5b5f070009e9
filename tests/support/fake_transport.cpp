#include "support/fake_transport.h"

#include "platform/runtime/cancellation.h"
#include "platform/runtime/sleep.h"

#include <algorithm>

namespace testsupport {

// Shared with every send in flight, so a held request can outlive the fake itself.
struct FakeTransport::State {
    std::deque<net::TransportResult> script;
    std::function<net::TransportResult(const net::HTTPRequest&)> handler;
    std::optional<rt::Duration> delay;
    bool holding = false;
    std::deque<std::shared_ptr<rt::Completion<void>>> held;
    QList<net::HTTPRequest> requests;
    int cancelled = 0;
};

FakeTransport::FakeTransport() : state_(std::make_shared<State>()) {}

FakeTransport& FakeTransport::respond(int status, QByteArray body, net::HeaderList headers) {
    return answer(net::HTTPResponse{status, std::move(body), std::move(headers)});
}

FakeTransport& FakeTransport::fail(net::TransportError::Kind kind, QString detail) {
    return answer(std::unexpected(net::TransportError{kind, std::move(detail)}));
}

FakeTransport& FakeTransport::answer(net::TransportResult result) {
    state_->script.push_back(std::move(result));
    return *this;
}

void FakeTransport::setHandler(std::function<net::TransportResult(const net::HTTPRequest&)> handler) {
    state_->handler = std::move(handler);
}

void FakeTransport::setDelay(rt::Duration delay) { state_->delay = delay; }

void FakeTransport::setHolding(bool holding) { state_->holding = holding; }

bool FakeTransport::releaseNext() {
    if (state_->held.empty()) return false;
    const auto gate = state_->held.front();
    state_->held.pop_front();
    gate->resolve();
    return true;
}

void FakeTransport::releaseAll() {
    while (releaseNext()) {
    }
}

int FakeTransport::heldCount() const { return static_cast<int>(state_->held.size()); }

QList<net::HTTPRequest> FakeTransport::requests() const { return state_->requests; }

int FakeTransport::cancelledCount() const { return state_->cancelled; }

int FakeTransport::remainingScript() const { return static_cast<int>(state_->script.size()); }

rt::Task<net::TransportResult> FakeTransport::send(net::HTTPRequest request) {
    const std::shared_ptr<State> state = state_;
    state->requests.append(request);
    net::TransportResult result =
        std::unexpected(net::TransportError{net::TransportError::Kind::unreachable, QStringLiteral("no scripted answer")});
    if (!state->script.empty()) {
        result = std::move(state->script.front());
        state->script.pop_front();
    } else if (state->handler) {
        result = state->handler(request);
    }
    std::shared_ptr<rt::Completion<void>> gate;
    try {
        if (state->delay) co_await rt::sleep(*state->delay);
        if (state->holding) {
            gate = std::make_shared<rt::Completion<void>>();
            state->held.push_back(gate);
            co_await *gate;
        } else {
            co_await rt::checkCancellation();
        }
    } catch (const rt::Cancelled&) {
        ++state->cancelled;
        // A cancelled request no longer waits for its release.
        std::erase(state->held, gate);
        throw;
    }
    co_return result;
}

}  // namespace testsupport
