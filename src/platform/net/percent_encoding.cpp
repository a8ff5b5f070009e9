#include "platform/net/percent_encoding.h"

namespace net {
namespace {

bool isUnreserved(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-' ||
           c == u'.' || c == u'_' || c == u'~';
}

bool isHexDigit(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

bool isEscapeAt(QStringView text, qsizetype i) {
    return text[i] == u'%' && i + 2 < text.size() && isHexDigit(text[i + 1].unicode()) &&
           isHexDigit(text[i + 2].unicode());
}

bool isAllowed(char16_t c, QByteArrayView allowed) {
    return isUnreserved(c) || (c < 0x80 && allowed.contains(static_cast<char>(c)));
}

QString encode(QStringView text, QByteArrayView allowed, bool keepEscapes) {
    static constexpr char hex[] = "0123456789ABCDEF";
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        const char16_t c = text[i].unicode();
        if (keepEscapes && isEscapeAt(text, i)) {
            out += text.mid(i, 3);
            i += 3;
            continue;
        }
        if (isAllowed(c, allowed)) {
            out += QChar(c);
            ++i;
            continue;
        }
        // One code point at a time, so a surrogate pair becomes its four UTF-8 bytes.
        const bool pair = QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        const qsizetype length = pair ? 2 : 1;
        for (const char byte : text.mid(i, length).toUtf8()) {
            const auto b = static_cast<unsigned char>(byte);
            out += QChar(u'%');
            out += QChar(hex[b >> 4]);
            out += QChar(hex[b & 0xF]);
        }
        i += length;
    }
    return out;
}

}  // namespace

QString percentEncoded(QStringView text, QByteArrayView allowed) { return encode(text, allowed, false); }

QString escapingInvalid(QStringView text, QByteArrayView allowed) { return encode(text, allowed, true); }

bool hasPercentEncoding(QStringView text) {
    for (qsizetype i = 0; i < text.size(); ++i)
        if (isEscapeAt(text, i)) return true;
    return false;
}

}  // namespace net
