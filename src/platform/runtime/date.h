#pragma once
#include <QDateTime>
#include <cmath>
#include <compare>

// A point in wall-clock time, stored the way the phone platform stores dates: seconds since
// 2001-01-01 00:00:00 UTC as a double. Stored records keep this form, so it must not change.
struct Date {
    static constexpr double unixOffset = 978307200.0;  // 2001-01-01T00:00:00Z in Unix seconds

    double sinceReferenceDate = 0;

    static constexpr Date fromUnixSeconds(double unix) { return Date{unix - unixOffset}; }
    constexpr double unixSeconds() const { return sinceReferenceDate + unixOffset; }

    static Date fromQDateTime(const QDateTime& t) {
        return fromUnixSeconds(static_cast<double>(t.toMSecsSinceEpoch()) / 1000.0);
    }
    // Millisecond precision is all QDateTime keeps.
    QDateTime toQDateTime() const {
        return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(std::floor(unixSeconds() * 1000.0)), Qt::UTC);
    }

    constexpr Date addingSeconds(double s) const { return Date{sinceReferenceDate + s}; }
    constexpr double secondsSince(Date other) const { return sinceReferenceDate - other.sinceReferenceDate; }

    constexpr auto operator<=>(const Date&) const = default;
    constexpr bool operator==(const Date&) const = default;
};
