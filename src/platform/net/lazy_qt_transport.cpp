#include "platform/net/lazy_qt_transport.h"

#include "platform/net/qt_transport.h"

namespace net {

LazyQtTransport::LazyQtTransport(TrustConfiguration trust, qint64 maxResponseBytes)
    : trust_(std::move(trust)), maxResponseBytes_(maxResponseBytes) {}

LazyQtTransport::~LazyQtTransport() = default;

rt::Task<TransportResult> LazyQtTransport::send(HTTPRequest request) {
    if (!transport_) transport_ = std::make_unique<QtTransport>(trust_, maxResponseBytes_);
    return transport_->send(std::move(request));
}

}  // namespace net
