#include "platform/net/qt_transport.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

#include "platform/runtime/cancellation.h"
#include "platform/runtime/completion.h"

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
    const int code = error;
    return code == QNetworkReply::NoError || (code >= QNetworkReply::ContentAccessDenied && code <= QNetworkReply::UnknownContentError) ||
           error == QNetworkReply::ProtocolInvalidOperationError ||  // what Qt makes of a 400
           (code >= QNetworkReply::InternalServerError && code <= QNetworkReply::UnknownServerError);
}

TransportResult outcome(QNetworkReply& reply, const Exchange& exchange, qint64 maxBytes) {
    using Kind = TransportError::Kind;
    if (exchange.tooLarge) return std::unexpected(TransportError{Kind::responseTooLarge, QStringLiteral("response body over %1 bytes").arg(maxBytes)});
    if (exchange.redirectRefused)
        return std::unexpected(TransportError{Kind::redirectRefused, QStringLiteral("redirect to another origin: ") + exchange.redirectTarget});
    if (exchange.timedOut) return std::unexpected(TransportError{Kind::timedOut, QStringLiteral("request timed out")});

    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Branch on the status first: a 404 or 500 also sets an error code, but it is a normal answer.
    if (status.isValid() && isStatusError(reply.error())) {
        QByteArray body = reply.readAll();
        if (body.size() > maxBytes)
            return std::unexpected(TransportError{Kind::responseTooLarge, QStringLiteral("response body over %1 bytes").arg(maxBytes)});
        HTTPResponse response;
        response.status = status.toInt();
        response.body = std::move(body);
        for (const auto& [name, value] : reply.rawHeaderPairs()) response.headers.append({name, value});
        return response;
    }
    return std::unexpected(TransportError{Kind::unreachable, reply.errorString()});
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
    QList<QSslCertificate> authorities = trust.onlyExtraCAs ? QList<QSslCertificate>{} : QSslConfiguration::systemCaCertificates();
    authorities += trust.extraCACertificates;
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
    QObject::connect(reply, &QNetworkReply::redirected, reply, [reply, exchange, origin = request.url](const QUrl& to) {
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

    // One deadline for the whole exchange; Qt's transfer time-out only notices silence.
    auto* deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    deadline->setTimerType(Qt::PreciseTimer);
    QObject::connect(deadline, &QTimer::timeout, reply, [reply, exchange] {
        if (reply->isFinished()) return;
        exchange->timedOut = true;
        reply->abort();
    });
    deadline->start(request.timeout);

    // Abort, never delete: the finished handler still runs and the reply cleans itself up.
    done.onCancel([reply = QPointer<QNetworkReply>(reply)] {
        if (reply && !reply->isFinished()) reply->abort();
    });
    co_await done;
    co_return std::move(*exchange->result);
}

}  // namespace net
