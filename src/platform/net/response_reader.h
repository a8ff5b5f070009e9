#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <memory>
#include <optional>

#include "platform/net/transport.h"

namespace net {

// Reads one HTTP/1.1 answer from the bytes of a connection as they arrive, within bounds:
//  - the header block, interim (1xx) answers and trailers included, at most maxHeaderBytes;
//  - the body as the caller reads it, after chunked transfer coding and gzip or deflate content coding, at most
//    maxBodyBytes; on the wire at most that plus maxHeaderBytes of framing.
// It stops at the first byte past a bound (responseTooLarge) or at anything malformed (unreachable), so what it
// holds never exceeds the bounds by more than one feed. No I/O of its own: the transport feeds it, and tests and
// fuzzers can too.
class ResponseReader {
public:
    struct Limits {
        qint64 maxHeaderBytes = 64 * 1024;
        qint64 maxBodyBytes = 4 * 1024 * 1024;
    };
    enum class State { reading, complete, failed };

    // `toHead`: the answer to a HEAD request, which never has a body whatever its headers say.
    ResponseReader(Limits limits, bool toHead);
    ~ResponseReader();
    ResponseReader(ResponseReader&&) noexcept;
    ResponseReader& operator=(ResponseReader&&) noexcept;

    // The next bytes of the connection. Bytes after a complete answer are ignored.
    State feed(QByteArrayView bytes);
    // The connection has closed: completes a body that runs to the close, fails anything else unfinished.
    State closed();

    State state() const { return state_; }
    const TransportError& error() const { return error_; }
    // The answer, once complete.
    HTTPResponse take() { return std::move(response_); }

private:
    enum class Part { head, body, chunkSize, chunkData, chunkDataEnd, trailers, done };
    enum class Framing { none, length, chunked, toClose };
    struct Inflater;

    State fail(TransportError::Kind kind, QString detail);
    State tooLarge(const char* what, qint64 bound);
    State complete();
    void process();
    bool readHead();
    bool startBody();
    bool takeBody(QByteArrayView bytes);
    // The next line of buffer_ without its line ending; nothing until one has arrived whole.
    std::optional<QByteArray> nextLine(qint64 maxLength, const char* what);

    Limits limits_;
    bool toHead_;
    State state_ = State::reading;
    Part part_ = Part::head;
    Framing framing_ = Framing::none;
    QByteArray buffer_;
    qint64 headerBytes_ = 0;     // header blocks and trailers read so far
    qint64 wireBodyBytes_ = 0;   // body bytes as sent, framing included
    qint64 remaining_ = 0;       // of the declared length or of the current chunk
    std::unique_ptr<Inflater> inflater_;
    HTTPResponse response_;
    TransportError error_{TransportError::Kind::unreachable, {}};
};

}  // namespace net
