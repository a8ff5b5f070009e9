#include "app/writes_first.h"

rt::Task<net::TransportResult> WritesFirstTransport::send(net::HTTPRequest request) {
    // Written when the request actually starts, not when the task was made.
    writePending_();
    co_return co_await inner_.send(std::move(request));
}
