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

// What happened to one reply, written by its signal handlers. The awaiting task reads only this, never the
// reply, so it does not matter whether the reply (or the transport) still exists when the task resumes.
struct Exchange {
    bool timedOut = false;
    bool tooLarge = false;
    bool redirectRefused = false;
    QString redirectTarget;
    std::optional<TransportResult> result;
};

int effectivePort(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.port(scheme == u"https" ? 443 : scheme == u"http" ? 80 : -1);
}

bool isSameOrigin(const QUrl& a, const QUrl& b) {
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && effectivePort(a) == effectivePort(b);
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

std::unexpected<TransportError> failure(TransportError::Kind kind, QString detail) {
    return std::unexpected(TransportError{kind, std::move(detail)});
}

TransportResult outcome(QNetworkReply& reply, const Exchange& exchange, qint64 maxBytes) {
    using Kind = TransportError::Kind;
    const auto tooLarge = [maxBytes] {
        return failure(Kind::responseTooLarge, QStringLiteral("response body over %1 bytes").arg(maxBytes));
    };
    if (exchange.tooLarge) return tooLarge();
    if (exchange.redirectRefused)
        return failure(Kind::redirectRefused, QStringLiteral("redirect to another origin: ") + exchange.redirectTarget);
    if (exchange.timedOut) return failure(Kind::timedOut, QStringLiteral("request timed out"));

    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Branch on the status first: a 404 or 500 also sets an error code, but it is a normal answer.
    if (status.isValid() && isStatusError(reply.error())) {
        QByteArray body = reply.readAll();
        if (body.size() > maxBytes) return tooLarge();
        HTTPResponse response;
        response.status = status.toInt();
        response.body = std::move(body);
        for (const auto& [name, value] : reply.rawHeaderPairs()) response.headers.append({name, value});
        return response;
    }
    return failure(Kind::unreachable, reply.errorString());
}

// Aborts the reply if the awaiting frame is destroyed while the request is still in flight.
struct AbortIfAbandoned {
    QPointer<QNetworkReply> reply;
    ~AbortIfAbandoned() {
        if (reply && !reply->isFinished()) reply->abort();
    }
};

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
    manager_->setRedirectPolicy(QNetworkRequest::UserVerifiedRedirectPolicy);
}

QtTransport::~QtTransport() {
    // The manager deletes its replies, and a deleted reply never reports back: abort them first so every
    // awaiting task gets its answer.
    for (QNetworkReply* reply : manager_->findChildren<QNetworkReply*>())
        if (!reply->isFinished()) reply->abort();
}

rt::Task<TransportResult> QtTransport::send(HTTPRequest request) {
    co_await rt::checkCancellation();

    QNetworkRequest qrequest(request.url);
    for (const auto& [name, value] : request.headers) qrequest.setRawHeader(name, value);
    qrequest.setSslConfiguration(tls_);
    qrequest.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    qrequest.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    qrequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);

    QNetworkReply* reply = request.method == "GET" && request.body.isEmpty()
                               ? manager_->get(qrequest)
                               : manager_->sendCustomRequest(qrequest, request.method, request.body);
    AbortIfAbandoned guard{reply};

    const auto exchange = std::make_shared<Exchange>();
    const qint64 maxBytes = maxResponseBytes_;
    rt::Completion<void> done;

    const auto stopIfTooLarge = [reply, exchange, maxBytes](qint64 received) {
        if (received > maxBytes && !exchange->tooLarge && !reply->isFinished()) {
            exchange->tooLarge = true;
            reply->abort();
        }
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, stopIfTooLarge] {
        // A declared length over the cap fails before any of the body is read.
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid()) stopIfTooLarge(length.toLongLong());
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [stopIfTooLarge](qint64 received, qint64) { stopIfTooLarge(received); });
    QObject::connect(reply, &QNetworkReply::readyRead, reply,
                     [reply, stopIfTooLarge] { stopIfTooLarge(reply->bytesAvailable()); });
    const QUrl origin = request.url;
    QObject::connect(reply, &QNetworkReply::redirected, reply, [reply, exchange, origin](const QUrl& to) {
        if (isSameOrigin(origin, to)) {
            emit reply->redirectAllowed();
            return;
        }
        exchange->redirectRefused = true;
        exchange->redirectTarget = to.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment);
        reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, exchange, done, maxBytes]() mutable {
        exchange->result = outcome(*reply, *exchange, maxBytes);
        reply->deleteLater();
        done.resolve();
    });

    // One deadline for the whole exchange (Qt's transfer time-out only notices silence), on the task's executor
    // clock, which keeps counting while the machine sleeps. Stopped with the frame.
    rt::detail::PromiseBase* task = rt::detail::currentTask();
    rt::Timer deadline(task ? task->exec() : rt::currentExecutor());
    deadline.startOneShot(request.timeout, [reply = QPointer<QNetworkReply>(reply), exchange] {
        if (!reply || reply->isFinished()) return;
        exchange->timedOut = true;
        reply->abort();
    });

    // Abort, never delete: the finished handler still runs and the reply cleans itself up.
    done.onCancel([reply = QPointer<QNetworkReply>(reply)] {
        if (reply && !reply->isFinished()) reply->abort();
    });
    co_await done;
    co_return std::move(*exchange->result);
}

}  // namespace net
