#pragma once
#include <QSslConfiguration>
#include <memory>

#include "platform/net/transport.h"
#include "platform/net/trust_configuration.h"

class QNetworkAccessManager;

namespace net {

// HTTPS over QNetworkAccessManager, for the main thread. Each transport has its own manager, because TLS
// settings stick to pooled connections: one trust configuration per manager.
//
// Redirects are followed only within the request's origin (scheme, host, port), so headers such as
// "Authorization" never reach another origin. The answer body is capped: the transfer stops as soon as it
// passes maxResponseBytes.
class QtTransport final : public Transport {
public:
    static constexpr qint64 defaultMaxResponseBytes = 4 * 1024 * 1024;

    explicit QtTransport(TrustConfiguration trust, qint64 maxResponseBytes = defaultMaxResponseBytes);
    // Requests still in flight are aborted; their awaiting tasks resume with `unreachable`.
    ~QtTransport() override;
    QtTransport(const QtTransport&) = delete;
    QtTransport& operator=(const QtTransport&) = delete;

    rt::Task<TransportResult> send(HTTPRequest request) override;

private:
    std::unique_ptr<QNetworkAccessManager> manager_;
    QSslConfiguration tls_;
    qint64 maxResponseBytes_;
};

}  // namespace net
