#pragma once
#include <curl/curl.h>

#include <QByteArray>
#include <memory>
#include <optional>

#include "platform/net/proxy_resolver.h"
#include "platform/net/response_head_check.h"
#include "platform/net/transport.h"
#include "platform/runtime/completion.h"

namespace net {

// What every exchange of one transport shares.
struct ExchangeSettings {
    qint64 maxResponseBytes = 0;
    qint64 maxHeaderBytes = 0;
    // PEM of the authorities to trust instead of curl's system bundle; absent: the system bundle alone.
    std::shared_ptr<const QByteArray> authorities;
    bool systemAuthorities = true;  // whether the system's certificate folder is trusted too
    curl_slist* pinnedHosts = nullptr;  // CURLOPT_RESOLVE entries, owned by the transport
};

// One request on one curl easy handle: its options, the header and body callbacks that hold the answer to our
// rules as it arrives, and the result. A CurlMulti drives it; `done` settles exactly once.
class CurlExchange {
public:
    CurlExchange(const HTTPRequest& request, const ExchangeSettings& settings, const ProxyChoice& proxy);
    ~CurlExchange();
    CurlExchange(const CurlExchange&) = delete;
    CurlExchange& operator=(const CurlExchange&) = delete;

    CURL* handle() const { return easy_; }
    rt::Completion<TransportResult> done;

    // curl has finished the transfer with `code`: settles `done` with the answer or the error.
    void finished(CURLcode code);
    // Ends the exchange with `error` whatever curl is doing; nothing more is read.
    void stop(TransportError error);

private:
    static size_t onHeader(char* data, size_t size, size_t count, void* self);
    static size_t onBody(char* data, size_t size, size_t count, void* self);
    static int onPrerequest(void* self, char*, char*, int, int);
    TransportError curlFailure(CURLcode code) const;

    CURL* easy_ = nullptr;
    curl_slist* headers_ = nullptr;
    QByteArray method_;
    QByteArray body_;
    qint64 maxResponseBytes_;
    bool resendAllowed_;
    bool connectionKnown_ = false;
    int attempts_ = 0;
    ResponseHeadCheck head_;
    QByteArray received_;
    std::optional<TransportError> stoppedBy_;
    char errors_[CURL_ERROR_SIZE] = {};
};

}  // namespace net
