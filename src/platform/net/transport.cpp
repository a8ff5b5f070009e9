#include "platform/net/transport.h"

#include <string_view>

namespace net {

QByteArray headerValue(const HeaderList& headers, const QByteArray& name) {
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
    return {};
}

namespace {

bool isTokenCharacter(char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    for (const char allowed : std::string_view("!#$%&'*+-.^_`|~"))
        if (c == allowed) return true;
    return false;
}

}  // namespace

bool isHeaderName(QByteArrayView name) {
    if (name.isEmpty()) return false;
    for (const char c : name)
        if (!isTokenCharacter(c)) return false;
    return true;
}

bool isHeaderValue(QByteArrayView value) {
    for (const char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && byte != '\t') || byte == 0x7f) return false;
    }
    return true;
}

bool isVisibleASCII(QStringView text) {
    for (const QChar c : text)
        if (c.unicode() < 0x21 || c.unicode() > 0x7e) return false;
    return true;
}

}  // namespace net
