#include "platform/net/curl_exchange.h"

#include <openssl/ssl.h>

namespace net {
namespace {

// Whether the TLS handshake of the exchange's connection chose HTTP/2.
bool negotiatedHTTP2(CURL* easy) {
    curl_tlssessioninfo* session = nullptr;
    if (curl_easy_getinfo(easy, CURLINFO_TLS_SSL_PTR, &session) != CURLE_OK || !session ||
        session->backend != CURLSSLBACKEND_OPENSSL || !session->internals)
        return false;
    const unsigned char* protocol = nullptr;
    unsigned int length = 0;
    SSL_get0_alpn_selected(static_cast<SSL*>(session->internals), &protocol, &length);
    return length == 2 && protocol[0] == 'h' && protocol[1] == '2';
}

// Headers the exchange writes itself, from the request's URL and body.
bool isFramingHeader(const QByteArray& name) {
    for (const char* own : {"Host", "Content-Length", "Transfer-Encoding", "Connection", "Expect"})
        if (name.compare(own, Qt::CaseInsensitive) == 0) return true;
    return false;
}

bool hasHeader(const HeaderList& headers, const char* name) {
    for (const auto& header : headers)
        if (header.first.compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
}

curl_slist* append(curl_slist* list, const QByteArray& line) {
    curl_slist* grown = curl_slist_append(list, line.constData());
    if (!grown) throw std::bad_alloc();
    return grown;
}

}  // namespace

CurlExchange::CurlExchange(const HTTPRequest& request, const ExchangeSettings& settings, const ProxyChoice& proxy)
    : easy_(curl_easy_init()),
      method_(request.method),
      body_(request.body),
      maxResponseBytes_(settings.maxResponseBytes),
      // Asking again is harmless only for requests that change nothing; the rest go out once or fail.
      resendAllowed_(request.method == "GET" || request.method == "HEAD"),
      head_({settings.maxHeaderBytes, settings.maxResponseBytes}, request.method == "HEAD") {
    if (!easy_) throw std::bad_alloc();
    curl_easy_setopt(easy_, CURLOPT_PRIVATE, this);
    curl_easy_setopt(easy_, CURLOPT_ERRORBUFFER, errors_);
    curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy_, CURLOPT_URL, request.url.toEncoded().constData());
    curl_easy_setopt(easy_, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are ours to follow, within the origin only.
    curl_easy_setopt(easy_, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy_, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_2TLS));
    // Every coding curl knows is offered and inflated before the body callback counts it.
    curl_easy_setopt(easy_, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(easy_, CURLOPT_HEADERFUNCTION, &CurlExchange::onHeader);
    curl_easy_setopt(easy_, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &CurlExchange::onBody);
    curl_easy_setopt(easy_, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy_, CURLOPT_PREREQFUNCTION, &CurlExchange::onPrerequest);
    curl_easy_setopt(easy_, CURLOPT_PREREQDATA, this);

    curl_easy_setopt(easy_, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(easy_, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy_, CURLOPT_SSL_VERIFYHOST, 2L);
    if (settings.authorities) {
        curl_easy_setopt(easy_, CURLOPT_CAINFO, nullptr);
        if (!settings.authorities->isEmpty()) {
            curl_blob blob{const_cast<char*>(settings.authorities->constData()),
                           static_cast<size_t>(settings.authorities->size()), CURL_BLOB_COPY};
            curl_easy_setopt(easy_, CURLOPT_CAINFO_BLOB, &blob);
        }
    }
    if (!settings.systemAuthorities) curl_easy_setopt(easy_, CURLOPT_CAPATH, nullptr);
    if (settings.pinnedHosts) curl_easy_setopt(easy_, CURLOPT_RESOLVE, settings.pinnedHosts);

    switch (proxy.kind) {
    case ProxyChoice::Kind::environment:
        break;  // curl reads the variables, no_proxy included
    case ProxyChoice::Kind::direct:
        curl_easy_setopt(easy_, CURLOPT_PROXY, "");
        break;
    case ProxyChoice::Kind::through:
        curl_easy_setopt(easy_, CURLOPT_PROXY, proxy.url.constData());
        if (!proxy.user.isEmpty()) {
            curl_easy_setopt(easy_, CURLOPT_PROXYUSERNAME, proxy.user.constData());
            curl_easy_setopt(easy_, CURLOPT_PROXYPASSWORD, proxy.password.constData());
        }
        break;
    }
    // The proxy's own answer to CONNECT is not part of ours.
    curl_easy_setopt(easy_, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);

    if (request.method == "HEAD") {
        curl_easy_setopt(easy_, CURLOPT_NOBODY, 1L);
    } else if (request.method != "GET" || !body_.isEmpty()) {
        if (request.method != "POST") curl_easy_setopt(easy_, CURLOPT_CUSTOMREQUEST, method_.constData());
        const bool carriesBody = !body_.isEmpty() || request.method == "POST" || request.method == "PUT" ||
                                 request.method == "PATCH";
        if (carriesBody) {
            curl_easy_setopt(easy_, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body_.size()));
            curl_easy_setopt(easy_, CURLOPT_POSTFIELDS, body_.constData());
        }
    }
    // A connection kept from an earlier answer may turn out closed only once the request is on it, and curl would
    // then send the request again on a new one: a request that is not to be repeated always gets a new
    // connection.
    if (!resendAllowed_) curl_easy_setopt(easy_, CURLOPT_FRESH_CONNECT, 1L);
    // Requests made at once (the start-up's refreshes and pictures) wait for the first connection to an origin
    // and share it when it speaks HTTP/2, rather than each opening one.
    curl_easy_setopt(easy_, CURLOPT_PIPEWAIT, 1L);

    for (const auto& [name, value] : request.headers) {
        if (isFramingHeader(name)) continue;
        // "Name;" is how curl is told to send a header with an empty value.
        headers_ = append(headers_, value.isEmpty() ? name + ';' : name + ": " + value);
    }
    // curl's own defaults that the request did not ask for: a form content type for bodies, and a wait for
    // "100 Continue" before large ones.
    if (!hasHeader(request.headers, "Content-Type")) headers_ = append(headers_, "Content-Type:");
    headers_ = append(headers_, "Expect:");
    curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, headers_);
}

CurlExchange::~CurlExchange() {
    curl_easy_cleanup(easy_);
    curl_slist_free_all(headers_);
}

size_t CurlExchange::onHeader(char* data, size_t size, size_t count, void* self) {
    auto& exchange = *static_cast<CurlExchange*>(self);
    const size_t bytes = size * count;
    if (exchange.stoppedBy_) return 0;
    if (!exchange.connectionKnown_) {
        exchange.connectionKnown_ = true;
        exchange.head_.setHTTP2(negotiatedHTTP2(exchange.easy_));
    }
    if (std::optional<TransportError> error = exchange.head_.line(QByteArrayView(data, static_cast<qsizetype>(bytes)))) {
        exchange.stoppedBy_ = std::move(error);
        return 0;  // curl ends the transfer with a write error
    }
    return bytes;
}

size_t CurlExchange::onBody(char* data, size_t size, size_t count, void* self) {
    auto& exchange = *static_cast<CurlExchange*>(self);
    const size_t bytes = size * count;
    if (exchange.stoppedBy_) return CURL_WRITEFUNC_ERROR;
    // Counted after curl has inflated it, and refused before it is kept: memory never holds more than the cap.
    if (exchange.received_.size() + static_cast<qint64>(bytes) > exchange.maxResponseBytes_) {
        exchange.stoppedBy_ = TransportError{TransportError::Kind::responseTooLarge,
                                             QStringLiteral("response body over %1 bytes").arg(exchange.maxResponseBytes_)};
        return CURL_WRITEFUNC_ERROR;
    }
    exchange.received_.append(data, static_cast<qsizetype>(bytes));
    return bytes;
}

int CurlExchange::onPrerequest(void* self, char*, char*, int, int) {
    auto& exchange = *static_cast<CurlExchange*>(self);
    // curl is about to send the request a second time (its connection died before any answer came).
    if (++exchange.attempts_ > 1 && !exchange.resendAllowed_) {
        exchange.stoppedBy_ = TransportError{TransportError::Kind::unreachable,
                                             QStringLiteral("the connection closed before the answer began")};
        return CURL_PREREQFUNC_ABORT;
    }
    return CURL_PREREQFUNC_OK;
}

TransportError CurlExchange::curlFailure(CURLcode code) const {
    const QString detail = QString::fromUtf8(errors_[0] != '\0' ? errors_ : curl_easy_strerror(code));
    switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
        return {TransportError::Kind::timedOut, detail};
    case CURLE_FILESIZE_EXCEEDED:
        return {TransportError::Kind::responseTooLarge, detail};
    case CURLE_OUT_OF_MEMORY:
        // How curl refuses a single header line past its own limit, before our header callback sees it.
        if (!head_.isComplete()) return {TransportError::Kind::responseTooLarge, detail};
        break;
    default:
        break;
    }
    return {TransportError::Kind::unreachable, detail};
}

void CurlExchange::finished(CURLcode code) {
    if (done.isSettled()) return;
    if (stoppedBy_) return done.resolve(std::unexpected(*stoppedBy_));
    if (code != CURLE_OK) return done.resolve(std::unexpected(curlFailure(code)));
    if (!head_.isComplete())
        return done.resolve(std::unexpected(TransportError{TransportError::Kind::unreachable,
                                                           QStringLiteral("the connection closed without an answer")}));
    HTTPResponse response;
    response.status = head_.status();
    response.headers = head_.takeHeaders();
    response.body = std::move(received_);
    done.resolve(std::move(response));
}

void CurlExchange::stop(TransportError error) {
    if (!stoppedBy_) stoppedBy_ = error;
    done.resolve(std::unexpected(std::move(error)));
}

}  // namespace net
