#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringView>
#include <QUrl>
#include <chrono>
#include <expected>

#include "platform/runtime/task.h"

namespace net {

using HeaderList = QList<QPair<QByteArray, QByteArray>>;

// The first value of a header, the name compared case-insensitively; a null array when it is missing.
QByteArray headerValue(const HeaderList& headers, const QByteArray& name);

// A header name: one or more token characters.
bool isHeaderName(QByteArrayView name);
// A header value: no control characters (a tab excepted). A CR or LF would end the header there and start
// another one of the sender's choosing.
bool isHeaderValue(QByteArrayView value);
// What may be sent as a header: both of the above.
inline bool isSendableHeader(QByteArrayView name, QByteArrayView value) {
    return isHeaderName(name) && isHeaderValue(value);
}
// Every character visible ASCII (0x21-0x7E): what a bearer token may hold.
bool isVisibleASCII(QStringView text);

struct HTTPRequest {
    QByteArray method = "GET";
    QUrl url;
    HeaderList headers;
    QByteArray body;
    // The whole exchange must end within this time: connecting, sending and receiving together.
    std::chrono::milliseconds timeout{60'000};
};

// Any status, 2xx or not: a failure answer is still an answer, with its body.
struct HTTPResponse {
    int status = 0;
    QByteArray body;
    HeaderList headers;

    QByteArray header(const QByteArray& name) const { return headerValue(headers, name); }
};

struct TransportError {
    enum class Kind {
        timedOut,          // the request's time-out passed before the answer was complete
        unreachable,       // refused, no such host, TLS failure (untrusted certificate included), connection lost
        responseTooLarge,  // the body passed the transport's size limit; the transfer was stopped there
        redirectRefused,   // a redirect to another origin, which is never followed
        requestRefused,    // a header that cannot be sent safely (see isSendableHeader); nothing was sent
    };
    Kind kind;
    QString detail;  // for logs, never for the customer

    bool operator==(const TransportError&) const = default;
};

using TransportResult = std::expected<HTTPResponse, TransportError>;

// Sends one HTTP request: one attempt, no retries, no cache. Cancelling the awaiting task stops the request and
// ends the await with rt::Cancelled, never with an error value.
class Transport {
public:
    virtual ~Transport() = default;
    virtual rt::Task<TransportResult> send(HTTPRequest request) = 0;
};

}  // namespace net
