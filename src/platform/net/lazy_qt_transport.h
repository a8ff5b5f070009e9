#pragma once

#include <QtGlobal>
#include <memory>

#include "platform/net/transport.h"
#include "platform/net/trust_configuration.h"

namespace net {

class QtTransport;

// A QtTransport made at its first request. Reading the system's certificate authorities takes a good part of a
// start-up, and many runs never send anything (no service configured, no published pictures).
class LazyQtTransport final : public Transport {
public:
    LazyQtTransport(TrustConfiguration trust, qint64 maxResponseBytes);
    ~LazyQtTransport() override;

    rt::Task<TransportResult> send(HTTPRequest request) override;

private:
    TrustConfiguration trust_;
    qint64 maxResponseBytes_;
    std::unique_ptr<QtTransport> transport_;
};

}  // namespace net
