#include "platform/net/curl_transport.h"

#include <QFile>
#include <QSslCertificate>

#include "platform/net/curl_multi.h"
#include "platform/runtime/cancellation.h"
#include "platform/runtime/timer.h"

namespace net {
namespace {

// The most redirects one send follows, as on the phone.
constexpr int maxRedirects = 16;

std::unexpected<TransportError> failure(TransportError::Kind kind, QString detail) {
    return std::unexpected(TransportError{kind, std::move(detail)});
}

TransportResult timedOut() { return failure(TransportError::Kind::timedOut, QStringLiteral("request timed out")); }
TransportResult closed() { return failure(TransportError::Kind::unreachable, QStringLiteral("transport closed")); }

int effectivePort(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.port(scheme == u"https" ? 443 : scheme == u"http" ? 80 : -1);
}

bool isSameOrigin(const QUrl& a, const QUrl& b) {
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && effectivePort(a) == effectivePort(b);
}

bool isRedirect(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// The request for the next hop: 303, and 301/302 after a POST, continue as a GET without the body; 307 and 308
// repeat the request as it was. Headers stay, "Authorization" included: the target has the same origin.
HTTPRequest redirected(HTTPRequest request, int status, const QUrl& target) {
    request.url = target;
    const bool becomesGet = (status == 303 && request.method != "HEAD") ||
                            ((status == 301 || status == 302) && request.method == "POST");
    if (becomesGet) {
        request.method = "GET";
        request.body.clear();
        request.headers.removeIf([](const auto& header) {
            return header.first.compare("Content-Type", Qt::CaseInsensitive) == 0 ||
                   header.first.compare("Content-Length", Qt::CaseInsensitive) == 0;
        });
    }
    return request;
}

// The system's bundle of authorities as curl would read it, for adding ours to it.
QByteArray systemBundle() {
    CURL* probe = curl_easy_init();
    if (!probe) return {};
    char* path = nullptr;
    curl_easy_getinfo(probe, CURLINFO_CAINFO, &path);
    QByteArray bundle;
    if (path) {
        QFile file(QString::fromLocal8Bit(path));
        if (file.open(QIODevice::ReadOnly)) bundle = file.readAll();
    }
    curl_easy_cleanup(probe);
    return bundle;
}

}  // namespace

// What transports made from one another share: the multi handle with its connections, the proxy answers, the
// trust and the pinned names.
struct CurlTransport::Shared {
    Shared(TrustConfiguration trustConfiguration, const Routing& routing)
        : trust(std::move(trustConfiguration)), proxies(routing.systemProxy) {
        for (const QString& pin : routing.pinnedHosts) {
            curl_slist* grown = curl_slist_append(pinnedHosts, pin.toUtf8().constData());
            if (!grown) throw std::bad_alloc();
            pinnedHosts = grown;
        }
    }
    ~Shared() {
        multi.reset();  // before the list its transfers point at
        curl_slist_free_all(pinnedHosts);
    }

    // Made at the first request: reading the system's bundle is work many runs never need.
    ExchangeSettings settings(qint64 maxResponseBytes) {
        if (!trustPrepared) {
            trustPrepared = true;
            QByteArray extra;
            for (const QSslCertificate& certificate : trust.extraCACertificates) extra += certificate.toPem();
            if (trust.onlyExtraCAs) {
                authorities = std::make_shared<const QByteArray>(extra);
                systemAuthorities = false;
            } else if (!extra.isEmpty()) {
                authorities = std::make_shared<const QByteArray>(systemBundle() + '\n' + extra);
            }
        }
        return {maxResponseBytes, maxHeaderBytes, authorities, systemAuthorities, pinnedHosts};
    }

    TrustConfiguration trust;
    curl_slist* pinnedHosts = nullptr;
    bool trustPrepared = false;
    std::shared_ptr<const QByteArray> authorities;
    bool systemAuthorities = true;
    ProxyResolver proxies;
    std::unique_ptr<CurlMulti> multi = std::make_unique<CurlMulti>();
};

namespace {

// One send, across its redirects: what the deadline did, and how to end the wait in progress.
struct Deadline {
    bool passed = false;
    std::function<void()> interrupt;
};

// Stops the exchange if the awaiting frame is destroyed while it is still in flight.
struct StopIfAbandoned {
    std::weak_ptr<CurlTransport::Shared> shared;
    std::weak_ptr<CurlExchange> exchange;
    ~StopIfAbandoned() {
        const auto owner = shared.lock();
        const auto running = exchange.lock();
        if (owner && running)
            owner->multi->stop(*running, TransportError{TransportError::Kind::unreachable, QStringLiteral("abandoned")});
    }
};

}  // namespace

CurlTransport::CurlTransport(TrustConfiguration trust, qint64 maxResponseBytes, Routing routing)
    : shared_(std::make_shared<Shared>(std::move(trust), routing)), maxResponseBytes_(maxResponseBytes) {}

CurlTransport::CurlTransport(const CurlTransport& connections, qint64 maxResponseBytes)
    : shared_(connections.shared_), maxResponseBytes_(maxResponseBytes) {}

CurlTransport::~CurlTransport() = default;

namespace {

// One request on the wire, no redirect followed.
rt::Task<TransportResult> sendOnce(std::weak_ptr<CurlTransport::Shared> weak, const HTTPRequest& request,
                                   qint64 maxResponseBytes, std::shared_ptr<Deadline> deadline) {
    if (deadline->passed) co_return timedOut();
    std::shared_ptr<CurlTransport::Shared> shared = weak.lock();
    if (!shared) co_return closed();
    rt::Completion<std::optional<ProxyChoice>> asked = shared->proxies.choiceFor(request.url);
    deadline->interrupt = [asked]() mutable { asked.resolve(std::nullopt); };
    shared.reset();  // a transport closed meanwhile is not kept open by a waiting request
    const std::optional<ProxyChoice> proxy = co_await asked;
    deadline->interrupt = nullptr;
    if (deadline->passed) co_return timedOut();
    shared = weak.lock();
    if (!shared || !proxy) co_return closed();

    auto exchange = std::make_shared<CurlExchange>(request, shared->settings(maxResponseBytes), *proxy);
    rt::Completion<TransportResult> done = exchange->done;
    const std::weak_ptr<CurlExchange> running = exchange;
    const auto stop = [weak, running](TransportError error) {
        const auto owner = weak.lock();
        const auto live = running.lock();
        if (owner && live) owner->multi->stop(*live, std::move(error));
    };
    deadline->interrupt = [stop] { stop(timedOut().error()); };
    done.onCancel([stop] { stop(TransportError{TransportError::Kind::unreachable, QStringLiteral("cancelled")}); });
    shared->multi->start(std::move(exchange));
    shared.reset();
    StopIfAbandoned guard{weak, running};
    TransportResult result = co_await done;
    deadline->interrupt = nullptr;
    co_return result;
}

}  // namespace

rt::Task<TransportResult> CurlTransport::send(HTTPRequest request) {
    co_await rt::checkCancellation();
    for (const auto& [name, value] : request.headers)
        if (!isSendableHeader(name, value))
            co_return failure(TransportError::Kind::requestRefused,
                              QStringLiteral("header %1 cannot be sent").arg(QString::fromLatin1(name.toPercentEncoding())));
    // A weak handle: the transport may be gone by the time a redirect is followed.
    const std::weak_ptr<Shared> shared = shared_;
    const qint64 maxResponseBytes = maxResponseBytes_;
    const QUrl origin = request.url;

    // One deadline for the whole exchange, redirects included, on the task's executor clock, which keeps
    // counting while the machine sleeps. Stopped with the frame.
    const auto deadline = std::make_shared<Deadline>();
    rt::detail::PromiseBase* task = rt::detail::currentTask();
    rt::Timer timer(task ? task->exec() : rt::currentExecutor());
    timer.startOneShot(request.timeout, [deadline] {
        deadline->passed = true;
        if (deadline->interrupt) deadline->interrupt();
    });

    for (int redirects = 0;; ++redirects) {
        TransportResult result = co_await sendOnce(shared, request, maxResponseBytes, deadline);
        if (!result || !isRedirect(result->status) || result->header("Location").isEmpty()) co_return result;

        const QUrl target = request.url.resolved(QUrl(QString::fromUtf8(result->header("Location"))));
        // Never followed: the request's headers ("Authorization" above all) must not leave the origin.
        if (!isSameOrigin(origin, target))
            co_return failure(TransportError::Kind::redirectRefused,
                              QStringLiteral("redirect to another origin: ") +
                                  target.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment));
        if (redirects == maxRedirects)
            co_return failure(TransportError::Kind::unreachable, QStringLiteral("too many redirects"));
        request = redirected(std::move(request), result->status, target);
    }
}

}  // namespace net
