#include "platform/net/qt_transport.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

#include "platform/runtime/cancellation.h"
#include "platform/runtime/completion.h"
#include "platform/runtime/timer.h"

namespace net {
namespace {

// The most redirects one send follows, as on the phone.
constexpr int maxRedirects = 16;

// One send, across its redirects: the reply in flight, and what the deadline did to it.
struct Exchange {
    QPointer<QNetworkReply> reply;
    bool timedOut = false;
};

std::unexpected<TransportError> failure(TransportError::Kind kind, QString detail) {
    return std::unexpected(TransportError{kind, std::move(detail)});
}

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

// The error codes Qt derives from an HTTP status (400, 404, 500, ...): the answer itself is still there.
// Connection, proxy and protocol failures (a connection lost mid-body included) are not among them.
bool isStatusError(QNetworkReply::NetworkError error) {
    const auto in = [error](QNetworkReply::NetworkError first, QNetworkReply::NetworkError last) {
        return error >= first && error <= last;
    };
    return error == QNetworkReply::NoError || in(QNetworkReply::ContentAccessDenied, QNetworkReply::UnknownContentError) ||
           error == QNetworkReply::ProtocolInvalidOperationError ||  // what Qt makes of a 400
           in(QNetworkReply::InternalServerError, QNetworkReply::UnknownServerError);
}

TransportResult tooLarge(qint64 maxBytes) {
    return failure(TransportError::Kind::responseTooLarge, QStringLiteral("response body over %1 bytes").arg(maxBytes));
}

TransportResult outcome(QNetworkReply& reply, const Exchange& exchange, bool wasTooLarge, qint64 maxBytes) {
    if (wasTooLarge) return tooLarge(maxBytes);
    if (exchange.timedOut) return failure(TransportError::Kind::timedOut, QStringLiteral("request timed out"));

    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Branch on the status first: a 404 or 500 also sets an error code, but it is a normal answer.
    if (status.isValid() && isStatusError(reply.error())) {
        QByteArray body = reply.readAll();
        if (body.size() > maxBytes) return tooLarge(maxBytes);
        HTTPResponse response;
        response.status = status.toInt();
        response.body = std::move(body);
        for (const auto& [name, value] : reply.rawHeaderPairs()) response.headers.append({name, value});
        return response;
    }
    return failure(TransportError::Kind::unreachable, reply.errorString());
}

// Aborts the reply if the awaiting frame is destroyed while the request is still in flight.
struct AbortIfAbandoned {
    QPointer<QNetworkReply> reply;
    ~AbortIfAbandoned() {
        if (reply && !reply->isFinished()) reply->abort();
    }
};

// One request on the wire, no redirect followed.
rt::Task<TransportResult> sendOnce(QNetworkAccessManager& manager, const HTTPRequest& request,
                                   const QSslConfiguration& tls, qint64 maxBytes, std::shared_ptr<Exchange> exchange) {
    if (exchange->timedOut) co_return failure(TransportError::Kind::timedOut, QStringLiteral("request timed out"));

    QNetworkRequest qrequest(request.url);
    for (const auto& [name, value] : request.headers) qrequest.setRawHeader(name, value);
    qrequest.setSslConfiguration(tls);
    qrequest.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    qrequest.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // Followed here, not by Qt: Qt's own following re-sent the redirecting request now and then.
    qrequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);

    // GET and HEAD through their own calls: Qt knows that a HEAD answer has no body only then.
    QNetworkReply* reply = request.method == "GET" && request.body.isEmpty() ? manager.get(qrequest)
                           : request.method == "HEAD"                         ? manager.head(qrequest)
                               : manager.sendCustomRequest(qrequest, request.method, request.body);
    AbortIfAbandoned guard{reply};
    exchange->reply = reply;

    rt::Completion<TransportResult> done;
    const auto wasTooLarge = std::make_shared<bool>(false);
    const auto stopIfTooLarge = [reply, wasTooLarge, maxBytes](qint64 received) {
        if (received > maxBytes && !*wasTooLarge && !reply->isFinished()) {
            *wasTooLarge = true;
            reply->abort();
        }
    };
    // A declared length over the cap fails before any of the body is read (a HEAD answer declares a body it
    // does not carry).
    if (request.method != "HEAD") {
        QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, stopIfTooLarge] {
            const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
            if (length.isValid()) stopIfTooLarge(length.toLongLong());
        });
    }
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [stopIfTooLarge](qint64 received, qint64) { stopIfTooLarge(received); });
    QObject::connect(reply, &QNetworkReply::readyRead, reply,
                     [reply, stopIfTooLarge] { stopIfTooLarge(reply->bytesAvailable()); });
    // The outcome is taken from the reply at once, so the awaiting task never touches the reply (or the
    // transport) again, whether or not they still exist when it resumes.
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, exchange, wasTooLarge, done, maxBytes]() mutable {
        done.resolve(outcome(*reply, *exchange, *wasTooLarge, maxBytes));
        reply->deleteLater();
    });
    // Abort, never delete: the finished handler still runs and the reply cleans itself up.
    done.onCancel([reply = QPointer<QNetworkReply>(reply)] {
        if (reply && !reply->isFinished()) reply->abort();
    });
    co_return co_await done;
}

}  // namespace

QtTransport::QtTransport(TrustConfiguration trust, qint64 maxResponseBytes)
    : manager_(std::make_unique<QNetworkAccessManager>()),
      tls_(QSslConfiguration::defaultConfiguration()),
      maxResponseBytes_(maxResponseBytes) {
    QList<QSslCertificate> authorities;
    if (!trust.onlyExtraCAs) authorities = QSslConfiguration::systemCaCertificates();
    authorities += trust.extraCACertificates;
    // An explicit list also stops Qt from loading system roots on demand, so onlyExtraCAs really is only them.
    tls_.setCaCertificates(authorities);
    tls_.setPeerVerifyMode(QSslSocket::VerifyPeer);
    manager_->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

QtTransport::~QtTransport() {
    // The manager deletes its replies, and a deleted reply never reports back: abort them first so every
    // awaiting task gets its answer.
    for (QNetworkReply* reply : manager_->findChildren<QNetworkReply*>())
        if (!reply->isFinished()) reply->abort();
}

rt::Task<TransportResult> QtTransport::send(HTTPRequest request) {
    co_await rt::checkCancellation();
    // Qt sends a CR or LF inside a value on as it is, which would add headers of whoever chose the value.
    for (const auto& [name, value] : request.headers)
        if (!isSendableHeader(name, value))
            co_return failure(TransportError::Kind::requestRefused,
                              QStringLiteral("header %1 cannot be sent").arg(QString::fromLatin1(name.toPercentEncoding())));
    // Copies, and a guarded manager: the transport may be gone by the time a redirect is followed.
    const QPointer<QNetworkAccessManager> manager = manager_.get();
    const QSslConfiguration tls = tls_;
    const qint64 maxBytes = maxResponseBytes_;
    const QUrl origin = request.url;

    // One deadline for the whole exchange, redirects included (Qt's transfer time-out only notices silence),
    // on the task's executor clock, which keeps counting while the machine sleeps. Stopped with the frame.
    const auto exchange = std::make_shared<Exchange>();
    rt::detail::PromiseBase* task = rt::detail::currentTask();
    rt::Timer deadline(task ? task->exec() : rt::currentExecutor());
    deadline.startOneShot(request.timeout, [exchange] {
        exchange->timedOut = true;
        if (exchange->reply && !exchange->reply->isFinished()) exchange->reply->abort();
    });

    for (int redirects = 0;; ++redirects) {
        if (!manager) co_return failure(TransportError::Kind::unreachable, QStringLiteral("transport closed"));
        TransportResult result = co_await sendOnce(*manager, request, tls, maxBytes, exchange);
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
