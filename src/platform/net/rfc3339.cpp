#include "platform/net/rfc3339.h"

#include <cmath>
#include <cstdint>

namespace net {
namespace {

// Days since 1970-01-01 of a proleptic Gregorian date, and back (H. Hinnant's civil-date algorithms).
constexpr std::int64_t daysFromCivil(std::int64_t y, int m, int d) {
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * static_cast<unsigned>(m + (m > 2 ? -3 : 9)) + 2) / 5 + static_cast<unsigned>(d) - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

struct Civil {
    std::int64_t year;
    int month, day;
};

Civil civilFromDays(std::int64_t z) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const auto day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const auto month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    return {static_cast<std::int64_t>(yoe) + era * 400 + (month <= 2), month, day};
}

int daysInMonth(std::int64_t year, int month) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

// Reads exactly `count` ASCII digits at `pos`, advancing it.
std::optional<int> digits(QStringView text, qsizetype& pos, int count) {
    if (pos + count > text.size()) return std::nullopt;
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const QChar c = text[pos + i];
        if (c < u'0' || c > u'9') return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    pos += count;
    return value;
}

bool literal(QStringView text, qsizetype& pos, char16_t c) {
    if (pos >= text.size() || text[pos] != c) return false;
    ++pos;
    return true;
}

// Offset east of UTC in seconds, or nothing when the zone is missing or malformed.
std::optional<int> zoneOffset(QStringView text, qsizetype& pos) {
    if (literal(text, pos, u'Z') || literal(text, pos, u'z')) return 0;
    int sign = 0;
    if (literal(text, pos, u'+')) sign = 1;
    else if (literal(text, pos, u'-')) sign = -1;
    else return std::nullopt;
    const auto hours = digits(text, pos, 2);
    if (!hours || *hours > 23) return std::nullopt;
    int minutes = 0;
    if (pos < text.size()) {
        literal(text, pos, u':');  // "+05:30" and "+0530" alike
        const auto m = digits(text, pos, 2);
        if (!m || *m > 59) return std::nullopt;
        minutes = *m;
    }
    return sign * (*hours * 3600 + minutes * 60);
}

// The span a four-digit year can write, in Unix seconds: 0000-01-01T00:00:00Z up to, not including,
// 10000-01-01T00:00:00Z.
constexpr std::int64_t firstWritableSecond = daysFromCivil(0, 1, 1) * 86400;
constexpr std::int64_t endOfWritableSeconds = daysFromCivil(10000, 1, 1) * 86400;

}  // namespace

std::optional<Date> parseRFC3339(QStringView text) {
    qsizetype pos = 0;
    const auto year = digits(text, pos, 4);
    if (!year || !literal(text, pos, u'-')) return std::nullopt;
    const auto month = digits(text, pos, 2);
    if (!month || *month < 1 || *month > 12 || !literal(text, pos, u'-')) return std::nullopt;
    const auto day = digits(text, pos, 2);
    if (!day || *day < 1 || *day > daysInMonth(*year, *month) || !literal(text, pos, u'T')) return std::nullopt;
    const auto hour = digits(text, pos, 2);
    if (!hour || *hour > 23 || !literal(text, pos, u':')) return std::nullopt;
    const auto minute = digits(text, pos, 2);
    if (!minute || *minute > 59 || !literal(text, pos, u':')) return std::nullopt;
    const auto second = digits(text, pos, 2);
    if (!second || *second > 59) return std::nullopt;

    int milliseconds = 0;
    if (literal(text, pos, u'.')) {
        const qsizetype start = pos;
        while (pos < text.size() && text[pos] >= u'0' && text[pos] <= u'9') {
            if (pos - start < 3) milliseconds = milliseconds * 10 + (text[pos].unicode() - u'0');
            ++pos;
        }
        if (pos == start) return std::nullopt;
        for (qsizetype n = pos - start; n < 3; ++n) milliseconds *= 10;  // ".1" is 100 ms
    }
    const auto offset = zoneOffset(text, pos);
    if (!offset || pos != text.size()) return std::nullopt;

    const std::int64_t unixSeconds = daysFromCivil(*year, *month, *day) * 86400 + *hour * 3600 + *minute * 60 +
                                     *second - *offset;
    // An offset can carry a time past either end of the four-digit years ("0000-01-01T00:04:00+05:20" is in the
    // year -1): such a time could never be written back, so it is no date-time.
    if (unixSeconds < firstWritableSecond || unixSeconds >= endOfWritableSeconds) return std::nullopt;
    // Whole seconds are moved to the reference date first so the milliseconds are added to a small number.
    return Date{static_cast<double>(unixSeconds - static_cast<std::int64_t>(Date::unixOffset)) +
                milliseconds / 1000.0};
}

QString formatRFC3339(Date date, bool fractional) {
    // A microsecond of slack so that a stored ".123" that reads back as ".12299999" is not truncated to ".122".
    const double unixMs = std::floor(date.sinceReferenceDate * 1000.0 + 1e-3) + Date::unixOffset * 1000.0;
    // A year has four digits here, as the reader wants them: a date beyond either end is written as that end
    // (and one that is no number at all as the first), never as "-001-..." or "10000-...".
    const auto firstMs = static_cast<double>(firstWritableSecond) * 1000.0;
    const auto lastMs = static_cast<double>(endOfWritableSeconds) * 1000.0 - 1.0;
    const auto totalMs = static_cast<std::int64_t>(!(unixMs >= firstMs) ? firstMs : unixMs > lastMs ? lastMs : unixMs);
    const std::int64_t secondsTotal = totalMs >= 0 ? totalMs / 1000 : (totalMs - 999) / 1000;
    const auto ms = static_cast<int>(totalMs - secondsTotal * 1000);
    const std::int64_t days = secondsTotal >= 0 ? secondsTotal / 86400 : (secondsTotal - 86399) / 86400;
    const auto secondOfDay = static_cast<int>(secondsTotal - days * 86400);
    const Civil civil = civilFromDays(days);
    QString out = QString::asprintf("%04lld-%02d-%02dT%02d:%02d:%02d", static_cast<long long>(civil.year),
                                    civil.month, civil.day, secondOfDay / 3600, secondOfDay / 60 % 60,
                                    secondOfDay % 60);
    if (fractional) out += QString::asprintf(".%03d", ms);
    out += u'Z';
    return out;
}

}  // namespace net
