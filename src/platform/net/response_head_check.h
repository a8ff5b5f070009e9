#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <optional>

#include "platform/net/transport.h"

namespace net {

// Our rules for the header lines of one answer, fed one line at a time as curl hands them over (status lines
// of interim answers and trailers included, each with its line ending). curl does the framing; this decides
// what we accept of it:
//  - at most maxHeaderBytes of header lines in all;
//  - a status line "HTTP/1.0" or "HTTP/1.1" on an HTTP/1 connection, "HTTP/2" on an HTTP/2 one, a three-digit
//    status, no protocol switch;
//  - header names of token characters with the colon right after them (no folded lines), values without control
//    characters;
//  - nothing ambiguous about the body: one Transfer-Encoding ("chunked") and never beside a Content-Length, one
//    Content-Encoding of codings curl decodes, Content-Length values that agree;
//  - a declared body length within maxBodyBytes (allowing for framing when the body is compressed);
//  - an HTTP/1 body with a length or chunks: one that runs to the connection's close cannot be told from one
//    cut short (curl with this OpenSSL takes a TLS connection cut without its close alert for an orderly end).
// Each line costs time in its own length only, whatever arrived before it.
class ResponseHeadCheck {
public:
    struct Limits {
        qint64 maxHeaderBytes = 64 * 1024;
        qint64 maxBodyBytes = 4 * 1024 * 1024;
    };

    // `toHead`: the answer to a HEAD request, which never has a body whatever its headers say.
    ResponseHeadCheck(Limits limits, bool toHead);

    // Before the first line, once the TLS handshake has chosen: the status lines must name the connection's
    // own protocol (HTTP/1 unless told otherwise).
    void setHTTP2(bool http2) { http2_ = http2; }

    // The next header line as received. An error ends the exchange; later lines are not looked at.
    std::optional<TransportError> line(QByteArrayView line);

    // The final (not interim) head has ended with its empty line.
    bool isComplete() const { return part_ != Part::status && part_ != Part::headers; }
    int status() const { return status_; }
    // "1.0", "1.1" or "2", from the final status line.
    const QByteArray& version() const { return version_; }
    const HeaderList& headers() const { return headers_; }
    HeaderList takeHeaders() { return std::move(headers_); }

private:
    enum class Part { status, headers, body, trailers, done };

    std::optional<TransportError> statusLine(QByteArrayView line);
    std::optional<TransportError> headerLine(QByteArrayView line);
    std::optional<TransportError> headEnded();

    Limits limits_;
    bool toHead_;
    bool http2_ = false;
    Part part_ = Part::status;
    qint64 headerBytes_ = 0;
    int status_ = 0;
    QByteArray version_;
    HeaderList headers_;
};

}  // namespace net
