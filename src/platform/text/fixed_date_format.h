#pragma once
#include <QString>
#include <QStringView>
#include <QTimeZone>
#include <memory>
#include <optional>

#include "platform/runtime/date.h"

namespace text {

// A formatter with a fixed ICU pattern, the en_US_POSIX locale and the Gregorian calendar, for texts that
// must not follow the customer's settings (wire dates, the deli's calendar day). Parsing is strict
// (non-lenient) and must consume the whole text; a local time skipped by a clock change is refused and a
// repeated one reads as the later of the two. Safe to share between threads.
class FixedDateFormat {
public:
    // An invalid zone means the system zone.
    FixedDateFormat(QStringView pattern, const QTimeZone& tz);
    ~FixedDateFormat();
    FixedDateFormat(FixedDateFormat&&) noexcept;
    FixedDateFormat& operator=(FixedDateFormat&&) noexcept;

    QString format(Date date) const;
    std::optional<Date> parse(QStringView s) const;

    QString pattern() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// One-off use with a cached formatter per (pattern, zone): formatFixed(date, u"yyyy-MM-dd", deliTimeZone()).
QString formatFixed(Date date, QStringView pattern, const QTimeZone& tz);
std::optional<Date> parseFixed(QStringView s, QStringView pattern, const QTimeZone& tz);

}  // namespace text
