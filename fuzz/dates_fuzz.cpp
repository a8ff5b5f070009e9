// Dates: the RFC 3339 parser the service's times go through, alone and as a member of an answer, and the writer.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/json/reader.h"
#include "platform/net/rfc3339.h"
#include "service/wire/wire_dates.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    // What is read is written again in a form that reads back; so is any date at all (the input's first eight
    // bytes taken as one).
    if (const std::optional<Date> date = net::parseRFC3339(text)) {
        if (!net::parseRFC3339(net::formatRFC3339(*date, true))) __builtin_trap();
    }
    if (size >= sizeof(double)) {
        Date any;
        std::memcpy(&any.sinceReferenceDate, data, sizeof(double));
        if (!net::parseRFC3339(net::formatRFC3339(any, true)) || !net::parseRFC3339(net::formatRFC3339(any, false)))
            __builtin_trap();
    }
    const json::Value answer{{"at", text.toStdString()}};
    json::Reader reader(answer);
    std::optional<Date> at;
    decodeISODate(at, "at", reader);
    return 0;
}
