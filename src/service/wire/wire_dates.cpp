#include "service/wire/wire_dates.h"

#include <QString>

#include "platform/net/rfc3339.h"

void decodeISODate(std::optional<Date>& out, std::string_view key, json::Reader& in) {
    std::optional<QString> text;
    in.optional(key, text);
    out.reset();
    if (!in.ok() || !text) return;
    out = net::parseRFC3339(*text);
    if (!out) in.fail(key, "Invalid ISO-8601 timestamp");
}

void decodeRequiredISODate(Date& out, std::string_view key, json::Reader& in) {
    QString text;
    in.required(key, text);
    if (!in.ok()) return;
    if (const std::optional<Date> date = net::parseRFC3339(text)) {
        out = *date;
    } else {
        in.fail(key, "Invalid ISO-8601 timestamp");
    }
}
