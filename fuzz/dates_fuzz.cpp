// Dates: the RFC 3339 parser the service's times go through, alone and as a member of an answer.
#include <cstddef>
#include <cstdint>

#include "platform/json/reader.h"
#include "platform/net/rfc3339.h"
#include "service/wire/wire_dates.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    (void)net::parseRFC3339(text);
    const json::Value answer{{"at", text.toStdString()}};
    json::Reader reader(answer);
    std::optional<Date> at;
    decodeISODate(at, "at", reader);
    return 0;
}
