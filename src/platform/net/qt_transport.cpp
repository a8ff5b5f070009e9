#include "platform/net/qt_transport.h"

#include <QPointer>
#include <QSslSocket>
#include <QTcpSocket>

#include "platform/net/response_reader.h"
#include "platform/runtime/cancellation.h"
#include "platform/runtime/completion.h"
#include "platform/runtime/timer.h"

namespace net {
namespace {

// The most redirects one send follows, as on the phone.
constexpr int maxRedirects = 16;
// What one read takes from the socket, and what the socket may buffer: a bound on memory whatever the peer sends.
constexpr qint64 readChunkBytes = 64 * 1024;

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

// Headers the exchange writes itself, from the request's URL and body.
bool isFramingHeader(const QByteArray& name) {
    for (const char* own : {"Host", "Content-Length", "Transfer-Encoding", "Connection"})
        if (name.compare(own, Qt::CaseInsensitive) == 0) return true;
    return false;
}

QByteArray requestHead(const HTTPRequest& request) {
    QByteArray target = request.url.path(QUrl::FullyEncoded).toLatin1();
    if (target.isEmpty()) target = "/";
    if (request.url.hasQuery()) target += '?' + request.url.query(QUrl::FullyEncoded).toLatin1();
    QByteArray head = request.method + ' ' + target + " HTTP/1.1\r\n";
    head += "Host: " + request.url.authority(QUrl::FullyEncoded | QUrl::RemoveUserInfo).toLatin1() + "\r\n";
    bool acceptsEncoding = false;
    for (const auto& [name, value] : request.headers) {
        if (isFramingHeader(name)) continue;
        acceptsEncoding = acceptsEncoding || name.compare("Accept-Encoding", Qt::CaseInsensitive) == 0;
        head += name + ": " + value + "\r\n";
    }
    if (!acceptsEncoding) head += "Accept-Encoding: gzip, deflate\r\n";
    if (!request.body.isEmpty() || request.method == "POST" || request.method == "PUT" || request.method == "PATCH")
        head += "Content-Length: " + QByteArray::number(request.body.size()) + "\r\n";
    // One request per connection: nothing of one answer can be taken for the next.
    head += "Connection: close\r\n\r\n";
    return head;
}

// One request on one connection: connects, writes the request once the connection (TLS included) is up, feeds
// what arrives to a ResponseReader, and resolves `done` exactly once. Owned by the transport's parent object;
// deletes itself after it has resolved.
class Exchange final : public QObject {
public:
    Exchange(const HTTPRequest& request, const QSslConfiguration& tls, ResponseReader::Limits limits, QObject* parent)
        : QObject(parent), reader_(limits, request.method == "HEAD"), request_(requestHead(request) + request.body) {
        const bool secure = request.url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
        if (secure) {
            auto* ssl = new QSslSocket(this);
            QSslConfiguration configuration = tls;
            configuration.setAllowedNextProtocols({QByteArrayLiteral("http/1.1")});
            ssl->setSslConfiguration(configuration);
            socket_ = ssl;
            connect(ssl, &QSslSocket::encrypted, this, [this] { socket_->write(request_); });
        } else {
            socket_ = new QTcpSocket(this);
            connect(socket_, &QTcpSocket::connected, this, [this] { socket_->write(request_); });
        }
        socket_->setReadBufferSize(readChunkBytes);
        connect(socket_, &QAbstractSocket::readyRead, this, [this] { readAvailable(); });
        connect(socket_, &QAbstractSocket::disconnected, this, [this] { connectionEnded(); });
        connect(socket_, &QAbstractSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
            // The peer closing is the end of an answer that runs to the close; anything else is a failure.
            if (error == QAbstractSocket::RemoteHostClosedError) {
                connectionEnded();
            } else {
                resolve(failure(TransportError::Kind::unreachable, socket_->errorString()));
            }
        });

        const QString host = request.url.host();
        const int port = effectivePort(request.url);
        if (port <= 0) {
            QMetaObject::invokeMethod(this, [this] {
                resolve(failure(TransportError::Kind::unreachable, QStringLiteral("unsupported scheme")));
            }, Qt::QueuedConnection);
        } else if (secure) {
            static_cast<QSslSocket*>(socket_)->connectToHostEncrypted(host, static_cast<quint16>(port));
        } else {
            socket_->connectToHost(host, static_cast<quint16>(port));
        }
    }

    rt::Completion<TransportResult> done;

    // Ends the exchange with `error` (a deadline, the transport closing); nothing more is read.
    void stop(TransportError error) { resolve(std::unexpected(std::move(error))); }

private:
    void readAvailable() {
        while (!done.isSettled() && socket_->bytesAvailable() > 0) {
            const QByteArray bytes = socket_->read(readChunkBytes);
            if (bytes.isEmpty()) break;
            settleIfEnded(reader_.feed(bytes));
        }
    }

    void connectionEnded() {
        if (done.isSettled()) return;
        readAvailable();
        if (!done.isSettled()) settleIfEnded(reader_.closed());
    }

    void settleIfEnded(ResponseReader::State state) {
        if (state == ResponseReader::State::complete) resolve(reader_.take());
        if (state == ResponseReader::State::failed) resolve(std::unexpected(reader_.error()));
    }

    void resolve(TransportResult result) {
        if (done.isSettled()) return;
        done.resolve(std::move(result));
        // Nothing more is wanted from this connection, and the peer is told so at once.
        socket_->abort();
        deleteLater();
    }

    ResponseReader reader_;
    QByteArray request_;
    QAbstractSocket* socket_ = nullptr;
};

// One send, across its redirects: the exchange in flight, and what the deadline did to it.
struct Deadline {
    QPointer<Exchange> exchange;
    bool passed = false;
};

TransportResult timedOut() { return failure(TransportError::Kind::timedOut, QStringLiteral("request timed out")); }

// Stops the exchange if the awaiting frame is destroyed while it is still in flight.
struct StopIfAbandoned {
    QPointer<Exchange> exchange;
    ~StopIfAbandoned() {
        if (exchange) exchange->stop(TransportError{TransportError::Kind::unreachable, QStringLiteral("abandoned")});
    }
};

// One request on the wire, no redirect followed.
rt::Task<TransportResult> sendOnce(QObject& owner, const HTTPRequest& request, const QSslConfiguration& tls,
                                   ResponseReader::Limits limits, std::shared_ptr<Deadline> deadline) {
    if (deadline->passed) co_return timedOut();
    auto* exchange = new Exchange(request, tls, limits, &owner);
    StopIfAbandoned guard{exchange};
    deadline->exchange = exchange;
    rt::Completion<TransportResult> done = exchange->done;
    done.onCancel([exchange = QPointer<Exchange>(exchange)] {
        if (exchange) exchange->stop(TransportError{TransportError::Kind::unreachable, QStringLiteral("cancelled")});
    });
    co_return co_await done;
}

}  // namespace

QtTransport::QtTransport(TrustConfiguration trust, qint64 maxResponseBytes)
    : exchanges_(std::make_unique<QObject>()),
      tls_(QSslConfiguration::defaultConfiguration()),
      maxResponseBytes_(maxResponseBytes) {
    QList<QSslCertificate> authorities;
    if (!trust.onlyExtraCAs) authorities = QSslConfiguration::systemCaCertificates();
    authorities += trust.extraCACertificates;
    // An explicit list also stops Qt from loading system roots on demand, so onlyExtraCAs really is only them.
    tls_.setCaCertificates(authorities);
    tls_.setPeerVerifyMode(QSslSocket::VerifyPeer);
}

QtTransport::~QtTransport() {
    // Every awaiting task gets its answer before the exchanges go.
    for (Exchange* exchange : exchanges_->findChildren<Exchange*>(Qt::FindDirectChildrenOnly))
        exchange->stop(TransportError{TransportError::Kind::unreachable, QStringLiteral("transport closed")});
}

rt::Task<TransportResult> QtTransport::send(HTTPRequest request) {
    co_await rt::checkCancellation();
    // Qt sends a CR or LF inside a value on as it is, which would add headers of whoever chose the value.
    for (const auto& [name, value] : request.headers)
        if (!isSendableHeader(name, value))
            co_return failure(TransportError::Kind::requestRefused,
                              QStringLiteral("header %1 cannot be sent").arg(QString::fromLatin1(name.toPercentEncoding())));
    // Copies, and a guarded owner: the transport may be gone by the time a redirect is followed.
    const QPointer<QObject> owner = exchanges_.get();
    const QSslConfiguration tls = tls_;
    const ResponseReader::Limits limits{maxHeaderBytes, maxResponseBytes_};
    const QUrl origin = request.url;

    // One deadline for the whole exchange, redirects included (Qt's transfer time-out only notices silence),
    // on the task's executor clock, which keeps counting while the machine sleeps. Stopped with the frame.
    const auto deadline = std::make_shared<Deadline>();
    rt::detail::PromiseBase* task = rt::detail::currentTask();
    rt::Timer timer(task ? task->exec() : rt::currentExecutor());
    timer.startOneShot(request.timeout, [deadline] {
        deadline->passed = true;
        if (deadline->exchange) deadline->exchange->stop(timedOut().error());
    });

    for (int redirects = 0;; ++redirects) {
        if (!owner) co_return failure(TransportError::Kind::unreachable, QStringLiteral("transport closed"));
        TransportResult result = co_await sendOnce(*owner, request, tls, limits, deadline);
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
