#pragma once
#include <QPointer>
#include <QSslConfiguration>
#include <memory>

#include "platform/net/transport.h"
#include "platform/net/trust_configuration.h"

namespace net {

// HTTP/1.1 over Qt's TLS sockets, for the main thread: one connection per request, closed after the answer.
// Our own client rather than QNetworkAccessManager, because Qt's reads a response header of any size into
// memory (a 400 MB header was read whole) and inflates compressed bodies before anyone can count them.
//
// Redirects are followed only within the request's origin (scheme, host, port), so headers such as
// "Authorization" never reach another origin. Headers that could end early (see isSendableHeader) are never
// sent. The answer is bounded: its header block (interim answers and trailers included) at maxHeaderBytes, its
// body at maxResponseBytes as the caller reads it, after transfer and content decoding (gzip and deflate); the
// exchange stops as soon as either is passed.
class QtTransport final : public Transport {
public:
    static constexpr qint64 defaultMaxResponseBytes = 4 * 1024 * 1024;
    static constexpr qint64 maxHeaderBytes = 64 * 1024;

    explicit QtTransport(TrustConfiguration trust, qint64 maxResponseBytes = defaultMaxResponseBytes);
    // Requests still in flight are aborted; their awaiting tasks resume with `unreachable`.
    ~QtTransport() override;
    QtTransport(const QtTransport&) = delete;
    QtTransport& operator=(const QtTransport&) = delete;

    rt::Task<TransportResult> send(HTTPRequest request) override;

private:
    // Parent of the exchanges in flight, so that closing the transport can end them all.
    std::unique_ptr<QObject> exchanges_;
    QSslConfiguration tls_;
    qint64 maxResponseBytes_;
};

}  // namespace net
