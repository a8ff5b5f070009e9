#pragma once
#include <QStringList>
#include <memory>

#include "platform/net/proxy_resolver.h"
#include "platform/net/transport.h"
#include "platform/net/trust_configuration.h"

namespace net {

// HTTP/1.1 and HTTP/2 over libcurl, for the main thread: one curl multi handle on the Qt event loop, its
// connections kept and reused between requests to one origin.
//
// curl does the protocol (framing, chunks, content decoding, TLS, proxies, connection reuse, racing IPv6
// against IPv4); our rules sit on top:
//  - one deadline per send, redirects included, on the awaiting task's executor clock;
//  - redirects followed here and only within the request's origin (scheme, host, port), so headers such as
//    "Authorization" never reach another origin;
//  - headers that could end early (see isSendableHeader) are never sent;
//  - the answer is bounded: its header lines (interim answers and trailers included) at maxHeaderBytes, its body
//    at maxResponseBytes as the caller reads it, after content decoding; the exchange stops as soon as either is
//    passed;
//  - what is ambiguous is refused (see ResponseHeadCheck), and a body that ends without its framing is an error;
//  - a request that is not a GET or HEAD is never sent twice, not even by curl on a dead kept connection;
//  - the configured certificate authorities, TLS 1.2 at least, verification always on.
class CurlTransport final : public Transport {
public:
    static constexpr qint64 defaultMaxResponseBytes = 4 * 1024 * 1024;
    static constexpr qint64 maxHeaderBytes = 64 * 1024;

    // How requests find their hosts.
    struct Routing {
        // "host:port:address[,address...]" names answered without asking the resolver (made-up test hosts).
        QStringList pinnedHosts;
        // The desktop's proxy settings; Qt's system proxy query when empty.
        SystemProxyQuery systemProxy;
    };

    explicit CurlTransport(TrustConfiguration trust, qint64 maxResponseBytes = defaultMaxResponseBytes,
                           Routing routing = {});
    // Another transport on `connections`' connections and proxy answers, with a size cap of its own (pictures
    // from the service's origin share its connection).
    CurlTransport(const CurlTransport& connections, qint64 maxResponseBytes);
    // Requests still in flight end with `unreachable` once no transport shares the connections any more.
    ~CurlTransport() override;
    CurlTransport(const CurlTransport&) = delete;
    CurlTransport& operator=(const CurlTransport&) = delete;

    rt::Task<TransportResult> send(HTTPRequest request) override;

    // What transports made from one another share (connections, proxy answers, trust); defined in the source.
    struct Shared;

private:
    std::shared_ptr<Shared> shared_;
    qint64 maxResponseBytes_;
};

}  // namespace net
