/*
 * Turns the bytes of one HTTP/1 answer, arriving in pieces of any size, into a status, headers and
 * a decoded body. feed appends to buffer_ and runs process, a state machine over part_ that
 * consumes what it can and leaves the rest for the next call. readHead and startBody settle how
 * the body is framed; takeBody then counts, inflates and bounds its bytes. closed reports the end
 * of the connection, which completes only a body that runs to the close. Once state_ is complete
 * or failed, further input is ignored.
 */
#include "platform/net/response_reader.h"

#include <zlib.h>

#include <algorithm>
#include <optional>

namespace net {
namespace {

// Bounds a chunk size line, extensions and line feed included, so that a line without an end
// cannot grow the buffer.
constexpr qint64 maxChunkLineBytes = 4096;

QByteArrayView trimmedSpaces(QByteArrayView text) {
    while (!text.isEmpty() && (text.front() == ' ' || text.front() == '\t')) text = text.sliced(1);
    while (!text.isEmpty() && (text.back() == ' ' || text.back() == '\t')) text.chop(1);
    return text;
}

// Accepts digits only: no sign, no spaces, not empty. Eighteen digits fit in a qint64, so the sum
// below needs no overflow check.
std::optional<qint64> decimal(QByteArrayView text) {
    if (text.isEmpty() || text.size() > 18) return std::nullopt;
    qint64 value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

}  // namespace

// gzip or deflate, inflated piece by piece so that the bound on what the caller reads holds while inflating.
struct ResponseReader::Inflater {
    z_stream stream{};
    bool gzip = false;
    // zlib has set up the stream, so the destructor must call inflateEnd.
    bool started = false;
    bool ended = false;
    // False once zlib refused to set up the stream; inflate then reports failure.
    bool ready = false;
    // Some input has arrived. complete uses it to tell an empty body, which is accepted, from a
    // stream cut short.
    bool fed = false;

    explicit Inflater(bool isGzip) : gzip(isGzip) {
        // gzip: its own header (32 lets zlib tell gzip and zlib apart); deflate: the zlib wrapper, or raw deflate
        // as some servers send it (chosen when the first bytes arrive).
        ready = !isGzip || inflateInit2(&stream, 15 + 32) == Z_OK;
        // For deflate, ready is already true but nothing is set up yet: inflate does that when it
        // sees the first byte.
        started = isGzip && ready;
    }
    ~Inflater() {
        if (started) inflateEnd(&stream);
    }

    // Appends what `input` inflates to; false on corrupt data. Stops once `out` passes `bound`: the caller
    // fails the answer then, so a small compressed body never inflates past the bound.
    bool inflate(QByteArrayView input, QByteArray& out, qint64 bound) {
        if (!ready) return false;
        if (input.isEmpty()) return true;
        fed = true;
        if (!started) {
            const auto first = static_cast<unsigned char>(input[0]);
            // A zlib wrapper starts with the method in the low four bits (8) and the window size
            // in the high four (at most 7). 0x78 gives 8 and 7, so it is read as wrapped; 0xed
            // gives 13 in the low bits, so it is read as raw deflate.
            const bool zlibWrapped = (first & 0x0f) == 8 && (first >> 4) <= 7;
            started = true;
            if (inflateInit2(&stream, zlibWrapped ? 15 : -15) != Z_OK) {
                // Undone so that the destructor does not end a stream that was never set up.
                started = false;
                return ready = false;
            }
        }
        if (ended) return true;  // bytes after the end of the stream are ignored
        // zlib only reads from next_in; the cast is there because its type is not const by
        // default.
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
        stream.avail_in = static_cast<uInt>(input.size());
        char piece[16 * 1024];
        // The bound is tested between pieces, so `out` can pass it by at most one piece of 16 KiB.
        while (out.size() <= bound) {
            stream.next_out = reinterpret_cast<Bytef*>(piece);
            stream.avail_out = sizeof piece;
            const int status = ::inflate(&stream, Z_NO_FLUSH);
            // Z_BUF_ERROR only means that no progress was possible. It comes up when the last
            // round used all the input and filled the piece exactly; this round then adds nothing
            // and returns below.
            if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) return false;
            out.append(piece, static_cast<qsizetype>(sizeof piece - stream.avail_out));
            if (status == Z_STREAM_END) {
                ended = true;
                return true;
            }
            if (stream.avail_out != 0) return true;  // all of the input is used: more must arrive first
        }
        // Passing the bound is not corruption, so this is still true; takeBody sees the size and
        // fails the answer.
        return true;
    }
};

ResponseReader::ResponseReader(Limits limits, bool toHead) : limits_(limits), toHead_(toHead) {}

// Defaulted here, where Inflater is a complete type and can be destroyed. Moving a reader leaves
// the Inflater at its heap address, which matters because zlib's internal state points back to its
// z_stream.
ResponseReader::~ResponseReader() = default;
ResponseReader::ResponseReader(ResponseReader&&) noexcept = default;
ResponseReader& ResponseReader::operator=(ResponseReader&&) noexcept = default;

// Ends the answer for good. The buffer is cleared, so a caller must stop parsing at once;
// returning the state lets feed-level code pass it straight on.
ResponseReader::State ResponseReader::fail(TransportError::Kind kind, QString detail) {
    state_ = State::failed;
    error_ = TransportError{kind, std::move(detail)};
    buffer_.clear();
    inflater_.reset();
    return state_;
}

// The message reads, for example, "chunk size line over 4096 bytes".
ResponseReader::State ResponseReader::tooLarge(const char* what, qint64 bound) {
    return fail(TransportError::Kind::responseTooLarge, QStringLiteral("%1 over %2 bytes").arg(QLatin1String(what)).arg(bound));
}

// Can still end in failure: a compressed body whose stream has not reached its own end was cut
// short, even if the framing was satisfied. Bytes left in the buffer beyond the answer are
// dropped.
ResponseReader::State ResponseReader::complete() {
    if (inflater_ && inflater_->fed && !inflater_->ended)
        return fail(TransportError::Kind::unreachable, QStringLiteral("compressed body ended early"));
    state_ = State::complete;
    part_ = Part::done;
    buffer_.clear();
    inflater_.reset();
    return state_;
}

ResponseReader::State ResponseReader::feed(QByteArrayView bytes) {
    if (state_ != State::reading) return state_;
    buffer_.append(bytes);
    process();
    return state_;
}

// With a length or chunks, still reading at this point means that something is missing: 7 bytes of
// a declared 10 fail here. For a body that runs to the close, process has already taken every byte
// fed, so nothing is left to read.
ResponseReader::State ResponseReader::closed() {
    if (state_ != State::reading) return state_;
    if (part_ == Part::body && framing_ == Framing::toClose) return complete();
    return fail(TransportError::Kind::unreachable, QStringLiteral("connection closed before the answer was complete"));
}

// Takes one line off the buffer, without its LF or CRLF. An empty result means either that the
// line has not ended yet or that it was too long; callers return in both cases, and state_ tells
// them apart.
std::optional<QByteArray> ResponseReader::nextLine(qint64 maxLength, const char* what) {
    const qsizetype end = buffer_.indexOf('\n');
    if (end < 0) {
        // Checked before the line has ended, so an endless line fails as soon as it passes the
        // limit.
        if (buffer_.size() > maxLength) tooLarge(what, maxLength);
        return std::nullopt;
    }
    // The limit includes the line feed: with 4096, a line of 4095 bytes and its "\n" passes.
    if (end + 1 > maxLength) {
        tooLarge(what, maxLength);
        return std::nullopt;
    }
    QByteArray line = buffer_.first(end);
    buffer_.remove(0, end + 1);
    if (line.endsWith('\r')) line.chop(1);
    return line;
}

// Each round either consumes input and moves on, or returns because more bytes are needed or the
// answer has ended. Nothing is lost between calls: the unread rest stays in buffer_ and the
// position in part_ and remaining_.
void ResponseReader::process() {
    while (state_ == State::reading) {
        switch (part_) {
        case Part::head:
            // Also true after an interim answer, when part_ is still head and the next round reads
            // the following head.
            if (!readHead()) return;
            break;
        case Part::body: {
            if (buffer_.isEmpty()) return;
            // With a length, bytes beyond it are not taken into the body; without one, everything
            // that has arrived belongs to it.
            const qint64 take = framing_ == Framing::length ? std::min<qint64>(remaining_, buffer_.size()) : buffer_.size();
            const QByteArray bytes = buffer_.first(take);
            buffer_.remove(0, take);
            if (!takeBody(bytes)) return;
            if (framing_ == Framing::length) {
                remaining_ -= take;
                if (remaining_ == 0) complete();
            }
            break;
        }
        case Part::chunkSize: {
            const std::optional<QByteArray> line = nextLine(maxChunkLineBytes, "chunk size line");
            if (!line) return;
            // Size lines count towards the bytes on the wire, so tiny chunks with long extensions
            // also run into the bound in takeBody. The 2 stands for CRLF, even if the line ended
            // in a bare LF.
            wireBodyBytes_ += line->size() + 2;
            // Hexadecimal digits, then optional extensions after ";", which are ignored.
            QByteArrayView digits = trimmedSpaces(QByteArrayView(*line).first(
                line->indexOf(';') < 0 ? line->size() : line->indexOf(';')));
            // Fifteen hexadecimal digits are 60 bits, so the size cannot overflow a qint64.
            // "1a;x=y" leaves "1a", which gives 1 * 16 + 10 = 26.
            if (digits.isEmpty() || digits.size() > 15) {
                fail(TransportError::Kind::unreachable, QStringLiteral("malformed chunk size"));
                return;
            }
            qint64 size = 0;
            for (const char c : digits) {
                const int digit = c >= '0' && c <= '9' ? c - '0'
                                  : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                  : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                         : -1;
                if (digit < 0) {
                    fail(TransportError::Kind::unreachable, QStringLiteral("malformed chunk size"));
                    return;
                }
                size = size * 16 + digit;
            }
            // A chunk of size zero is the last one; it has no data, and trailers or the closing
            // empty line follow directly.
            if (size == 0) {
                part_ = Part::trailers;
            } else {
                remaining_ = size;
                part_ = Part::chunkData;
            }
            break;
        }
        case Part::chunkData: {
            if (buffer_.isEmpty()) return;
            const qint64 take = std::min<qint64>(remaining_, buffer_.size());
            const QByteArray bytes = buffer_.first(take);
            buffer_.remove(0, take);
            // Lowered before takeBody, which may fail and end the loop. At zero the chunk's line
            // end must come before another size line is read.
            remaining_ -= take;
            if (!takeBody(bytes)) return;
            if (remaining_ == 0) part_ = Part::chunkDataEnd;
            break;
        }
        case Part::chunkDataEnd: {
            // The line end after the chunk's data, and nothing else.
            if (buffer_.isEmpty() || (buffer_.size() == 1 && buffer_[0] == '\r')) return;
            // A lone CR has returned above, since its LF may come with the next feed. CRLF and a
            // bare LF are accepted; anything else means that the data did not match the declared
            // size.
            const qsizetype end = buffer_.startsWith("\r\n") ? 2 : buffer_.startsWith('\n') ? 1 : 0;
            if (end == 0) {
                fail(TransportError::Kind::unreachable, QStringLiteral("malformed chunk end"));
                return;
            }
            buffer_.remove(0, end);
            wireBodyBytes_ += end;
            part_ = Part::chunkSize;
            break;
        }
        case Part::trailers: {
            // Trailers draw on the same allowance as the head and the interim answers before it.
            const qint64 room = limits_.maxHeaderBytes - headerBytes_;
            const std::optional<QByteArray> line = nextLine(room, "response headers");
            if (!line) return;
            headerBytes_ += line->size() + 2;
            if (line->isEmpty()) complete();  // trailers are read for their size only
            break;
        }
        case Part::done:
            return;
        }
    }
}

// Returns true when process can go on, with the body or with the head after an interim answer.
// False means that more bytes are needed, or that the answer has already failed or completed;
// state_ says which.
bool ResponseReader::readHead() {
    // The whole block first: its end is the first empty line.
    const qint64 room = limits_.maxHeaderBytes - headerBytes_;
    // `end` is where the empty line starts and `endLength` its own length. For "HTTP/1.1 200
    // OK\r\nA: b\r\n\r\n" they are 23 and 2: the block becomes the first 21 bytes, and all 25 are
    // removed and counted.
    qsizetype end = -1;
    qsizetype endLength = 0;
    for (qsizetype at = buffer_.indexOf('\n'); at >= 0; at = buffer_.indexOf('\n', at + 1)) {
        if (at + 1 < buffer_.size() && buffer_[at + 1] == '\n') {
            end = at + 1;
            endLength = 1;
            break;
        }
        if (at + 2 < buffer_.size() && buffer_[at + 1] == '\r' && buffer_[at + 2] == '\n') {
            end = at + 1;
            endLength = 2;
            break;
        }
        // Past the allowance an end would come too late anyway, so the search stops.
        if (at + 1 > room) break;
    }
    if (end < 0 || end + endLength > room) {
        // Too large only if the allowance is really exceeded; otherwise the head is just
        // incomplete and stays in the buffer, to be searched again on the next feed.
        if (buffer_.size() > room || (end >= 0 && end + endLength > room)) tooLarge("response headers", limits_.maxHeaderBytes);
        return false;
    }
    QByteArray block = buffer_.first(end - 1);  // without the last line's "\n"
    if (block.endsWith('\r')) block.chop(1);
    buffer_.remove(0, end + endLength);
    // Added up over interim answers too, so a long run of them cannot get past the header limit.
    headerBytes_ += end + endLength;

    const QList<QByteArray> lines = block.split('\n');
    QByteArrayView status = lines.first();
    if (status.endsWith('\r')) status.chop(1);
    // "HTTP/1.x NNN reason"
    if (status.size() < 12 || !status.startsWith("HTTP/1.") || status[8] != ' ' ||
        (status.size() > 12 && status[12] != ' ')) {
        fail(TransportError::Kind::unreachable, QStringLiteral("malformed status line"));
        return false;
    }
    // The code sits at positions 9 to 11, right after "HTTP/1.x ". The reason may be missing, but
    // three digits are required and a value such as 099 is refused.
    const std::optional<qint64> code = decimal(status.sliced(9, 3));
    if (!code || *code < 100) {
        fail(TransportError::Kind::unreachable, QStringLiteral("malformed status line"));
        return false;
    }
    HeaderList headers;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        QByteArrayView line = lines[i];
        if (line.endsWith('\r')) line.chop(1);
        const qsizetype colon = line.indexOf(':');
        // No folded lines and no spaces before the colon: both have been used to smuggle headers past proxies.
        if (colon <= 0 || !isHeaderName(line.first(colon))) {
            fail(TransportError::Kind::unreachable, QStringLiteral("malformed header line"));
            return false;
        }
        const QByteArrayView value = trimmedSpaces(line.sliced(colon + 1));
        if (!isHeaderValue(value)) {
            fail(TransportError::Kind::unreachable, QStringLiteral("control character in a header value"));
            return false;
        }
        // Copied, because the views point into `lines`, which is gone when this method returns.
        headers.append({line.first(colon).toByteArray(), value.toByteArray()});
    }
    if (*code < 200) {
        // An interim answer (100 Continue and the like): the real one follows. Switching protocols is not asked
        // for and cannot be followed.
        if (*code == 101) {
            fail(TransportError::Kind::unreachable, QStringLiteral("unexpected protocol switch"));
            return false;
        }
        // The interim headers are dropped with the local list, and part_ stays head.
        return true;
    }
    response_.status = static_cast<int>(*code);
    response_.headers = std::move(headers);
    return startBody();
}

// Picks the decoder, then the framing. Returns true only if body bytes are still to be read.
bool ResponseReader::startBody() {
    const QByteArray coding = headerValue(response_.headers, "Content-Encoding").trimmed().toLower();
    // Decided before the codings are judged: an answer without a body completes even if it names a
    // coding that is not supported here.
    if (toHead_ || response_.status == 204 || response_.status == 304) {
        complete();
        return false;
    }
    if (coding == "gzip" || coding == "x-gzip") {
        inflater_ = std::make_unique<Inflater>(true);
    } else if (coding == "deflate") {
        inflater_ = std::make_unique<Inflater>(false);
    } else if (!coding.isEmpty() && coding != "identity") {
        fail(TransportError::Kind::unreachable, QStringLiteral("unsupported content coding"));
        return false;
    }

    const QByteArray transfer = headerValue(response_.headers, "Transfer-Encoding");
    // Chunked framing is settled first and returns before Content-Length is looked at.
    if (!transfer.isNull()) {
        if (transfer.trimmed().compare("chunked", Qt::CaseInsensitive) != 0) {
            fail(TransportError::Kind::unreachable, QStringLiteral("unsupported transfer coding"));
            return false;
        }
        framing_ = Framing::chunked;
        part_ = Part::chunkSize;
        return true;
    }
    std::optional<qint64> length;
    for (const auto& [name, value] : response_.headers) {
        // Repeated lengths must agree: 5 and 5 pass, 5 and 6 fail.
        if (name.compare("Content-Length", Qt::CaseInsensitive) != 0) continue;
        const std::optional<qint64> declared = decimal(trimmedSpaces(value));
        if (!declared || (length && *length != *declared)) {
            fail(TransportError::Kind::unreachable, QStringLiteral("malformed content length"));
            return false;
        }
        length = declared;
    }
    if (length) {
        // A declared length over the bound fails before any of the body is read. A compressed body is bounded
        // once inflated; as sent it may only be as long as the wire allows.
        if (*length > (inflater_ ? limits_.maxBodyBytes + limits_.maxHeaderBytes : limits_.maxBodyBytes)) {
            tooLarge("response body", limits_.maxBodyBytes);
            return false;
        }
        framing_ = Framing::length;
        remaining_ = *length;
        part_ = Part::body;
        // Must complete here: process waits for bytes when the buffer is empty, and for an empty
        // body none would come.
        if (remaining_ == 0) {
            complete();
            return false;
        }
        return true;
    }
    // Neither chunks nor a length: the body runs until closed is called, and only the bounds in
    // takeBody limit it.
    framing_ = Framing::toClose;
    part_ = Part::body;
    return true;
}

bool ResponseReader::takeBody(QByteArrayView bytes) {
    wireBodyBytes_ += bytes.size();
    // Bounds what is received, whatever it inflates to, so compressed input that yields little
    // output cannot go on forever. With QtTransport's default limits this is 4194304 + 65536 =
    // 4259840 bytes.
    if (wireBodyBytes_ > limits_.maxBodyBytes + limits_.maxHeaderBytes) {
        tooLarge("response body", limits_.maxBodyBytes);
        return false;
    }
    if (inflater_) {
        if (!inflater_->inflate(bytes, response_.body, limits_.maxBodyBytes)) {
            fail(TransportError::Kind::unreachable, QStringLiteral("corrupt compressed body"));
            return false;
        }
    } else {
        response_.body.append(bytes);
    }
    // The bound on what the caller reads, applied after inflating. A body of exactly maxBodyBytes
    // passes.
    if (response_.body.size() > limits_.maxBodyBytes) {
        tooLarge("response body", limits_.maxBodyBytes);
        return false;
    }
    return true;
}

}  // namespace net
