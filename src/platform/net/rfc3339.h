#pragma once
#include <QString>
#include <QStringView>
#include <optional>

#include "platform/runtime/date.h"

namespace net {

// Reads an internet date-time: "2025-01-31T17:05:00Z", with or without fractional seconds (any number of
// digits, kept to the millisecond, truncated), and a zone that is required: "Z", "z", "+05:30", "+0530" or
// "+05". The whole text must be the date-time: no lower-case "t", no space for "T", seconds required, second
// 60 and impossible days (February 30) refused, nothing before or after. The time in UTC must fall in the years
// 0000 to 9999, the ones the writer below can write.
std::optional<Date> parseRFC3339(QStringView text);

// Writes the date in UTC with "Z": "2025-01-31T17:05:00Z", or with milliseconds (truncated, never rounded up)
// "2025-01-31T17:05:00.000Z". A date before 0000-01-01T00:00:00Z or after 9999-12-31T23:59:59.999Z is written
// as that end.
QString formatRFC3339(Date date, bool fractional);

}  // namespace net
