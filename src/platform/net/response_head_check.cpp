#include "platform/net/response_head_check.h"

#include <array>
#include <span>

namespace net {
namespace {

QByteArrayView trimmedSpaces(QByteArrayView text) {
    while (!text.isEmpty() && (text.front() == ' ' || text.front() == '\t')) text = text.sliced(1);
    while (!text.isEmpty() && (text.back() == ' ' || text.back() == '\t')) text.chop(1);
    return text;
}

std::optional<qint64> decimal(QByteArrayView text) {
    if (text.isEmpty() || text.size() > 18) return std::nullopt;
    qint64 value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

TransportError malformed(const char* what) { return {TransportError::Kind::unreachable, QString::fromLatin1(what)}; }

bool isNamed(const QByteArray& name, const char* wanted) { return name.compare(wanted, Qt::CaseInsensitive) == 0; }

// The content codings curl inflates for us.
bool isDecodedCoding(QByteArrayView coding) {
    static constexpr std::array<const char*, 6> known{"identity", "gzip", "x-gzip", "deflate", "br", "zstd"};
    for (const char* name : known)
        if (coding.compare(QByteArrayView(name), Qt::CaseInsensitive) == 0) return true;
    return false;
}

}  // namespace

ResponseHeadCheck::ResponseHeadCheck(Limits limits, bool toHead) : limits_(limits), toHead_(toHead) {}

std::optional<TransportError> ResponseHeadCheck::line(QByteArrayView line) {
    headerBytes_ += line.size();
    if (headerBytes_ > limits_.maxHeaderBytes)
        return TransportError{TransportError::Kind::responseTooLarge,
                              QStringLiteral("response headers over %1 bytes").arg(limits_.maxHeaderBytes)};
    if (!line.endsWith('\n')) return malformed("header line without its end");
    line.chop(1);
    if (line.endsWith('\r')) line.chop(1);

    switch (part_) {
    case Part::status:
        return statusLine(line);
    case Part::headers:
        if (line.isEmpty()) return headEnded();
        return headerLine(line);
    case Part::body:
    case Part::trailers:
        // Trailers are held to the header rules and counted, never kept.
        if (line.isEmpty()) {
            part_ = Part::done;
            return std::nullopt;
        }
        part_ = Part::trailers;
        if (const qsizetype colon = line.indexOf(':'); colon <= 0 || !isHeaderName(line.first(colon)) ||
                                                       !isHeaderValue(trimmedSpaces(line.sliced(colon + 1))))
            return malformed("malformed trailer");
        return std::nullopt;
    case Part::done:
        return malformed("header line after the answer ended");
    }
    return std::nullopt;
}

std::optional<TransportError> ResponseHeadCheck::statusLine(QByteArrayView line) {
    // "HTTP/1.1 200 OK", "HTTP/1.0 404", "HTTP/2 200 ": nothing between the version and the status but a space,
    // and the version the one the connection speaks.
    QByteArrayView version;
    static constexpr std::array<const char*, 1> http2{"HTTP/2 "};
    static constexpr std::array<const char*, 2> http1{"HTTP/1.1 ", "HTTP/1.0 "};
    for (const char* prefix : http2_ ? std::span<const char* const>(http2) : std::span<const char* const>(http1)) {
        if (line.startsWith(QByteArrayView(prefix))) {
            version = QByteArrayView(prefix).sliced(5).chopped(1);
            break;
        }
    }
    if (version.isEmpty()) return malformed("unsupported HTTP version");
    const QByteArrayView rest = line.sliced(version.size() + 6);
    if (rest.size() < 3 || (rest.size() > 3 && rest[3] != ' ') || !isHeaderValue(rest))
        return malformed("malformed status line");
    const std::optional<qint64> code = decimal(rest.first(3));
    if (!code || *code < 100) return malformed("malformed status line");
    // Switching protocols is never asked for and cannot be followed.
    if (*code == 101) return malformed("unexpected protocol switch");
    status_ = static_cast<int>(*code);
    version_ = version.toByteArray();
    headers_.clear();
    part_ = Part::headers;
    return std::nullopt;
}

std::optional<TransportError> ResponseHeadCheck::headerLine(QByteArrayView line) {
    const qsizetype colon = line.indexOf(':');
    // No folded lines and no space before the colon: both have been used to smuggle headers past proxies.
    if (colon <= 0 || !isHeaderName(line.first(colon))) return malformed("malformed header line");
    const QByteArrayView value = trimmedSpaces(line.sliced(colon + 1));
    if (!isHeaderValue(value)) return malformed("control character in a header value");
    headers_.append({line.first(colon).toByteArray(), value.toByteArray()});
    return std::nullopt;
}

std::optional<TransportError> ResponseHeadCheck::headEnded() {
    if (status_ < 200) {  // an interim answer (100 Continue, 103 Early Hints): the real one follows
        part_ = Part::status;
        return std::nullopt;
    }
    part_ = Part::body;

    int transferEncodings = 0;
    int contentEncodings = 0;
    std::optional<qint64> length;
    bool compressed = false;
    for (const auto& [name, value] : headers_) {
        if (isNamed(name, "Transfer-Encoding")) {
            // A second one, or anything but plain chunking, could frame the body two ways.
            if (++transferEncodings > 1) return malformed("more than one Transfer-Encoding");
            if (value.compare("chunked", Qt::CaseInsensitive) != 0) return malformed("unsupported transfer coding");
        } else if (isNamed(name, "Content-Encoding")) {
            if (++contentEncodings > 1) return malformed("more than one Content-Encoding");
            for (const QByteArray& coding : value.split(',')) {
                const QByteArrayView trimmed = trimmedSpaces(coding);
                if (!isDecodedCoding(trimmed)) return malformed("unsupported content coding");
                compressed = compressed || trimmed.compare("identity", Qt::CaseInsensitive) != 0;
            }
        } else if (isNamed(name, "Content-Length")) {
            const std::optional<qint64> declared = decimal(value);
            if (!declared || (length && *length != *declared)) return malformed("malformed content length");
            length = declared;
        }
    }
    if (transferEncodings > 0 && length) return malformed("both a length and chunks");

    if (toHead_ || status_ == 204 || status_ == 304) return std::nullopt;
    // A declared length over the bound fails before any of the body is read. A compressed body is bounded once
    // inflated; as sent it may only be as long as the wire allows.
    if (length && *length > (compressed ? limits_.maxBodyBytes + limits_.maxHeaderBytes : limits_.maxBodyBytes))
        return TransportError{TransportError::Kind::responseTooLarge,
                              QStringLiteral("response body over %1 bytes").arg(limits_.maxBodyBytes)};
    if (!http2_ && !length && transferEncodings == 0) return malformed("a body without a length or chunks");
    return std::nullopt;
}

}  // namespace net
