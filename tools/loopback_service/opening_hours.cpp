/*
 * Turns a daily window, kept as two minute counts, into answers about real moments. Each question
 * converts its time point to the deli's local time, takes the calendar date there, and builds that
 * day's opening or closing as a wall-clock time before comparing or converting back.
 * Around-the-clock hours are settled first, without any date arithmetic.
 */
#include "loopback_service/opening_hours.h"

#include <QDateTime>
#include <QTimeZone>

#include <cstdio>

namespace loopback {
namespace {

// Qt reads the system's zone files, which know the deli's daylight-saving rules.
const QTimeZone& deliZone() {
    static const QTimeZone zone("America/Chicago");
    return zone;
}

QDateTime deliTime(OpeningHours::TimePoint at) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(at.time_since_epoch()).count();
    return QDateTime::fromMSecsSinceEpoch(ms, deliZone());
}

OpeningHours::TimePoint timePoint(const QDateTime& at) {
    return OpeningHours::TimePoint(std::chrono::milliseconds(at.toMSecsSinceEpoch()));
}

// That minute of that deli day; 24 * 60 is the next day's midnight.
QDateTime atMinute(QDate day, int minute) {
    // QTime has no 24:00, so the day's end must be written as 0:00 of the next date.
    if (minute >= 24 * 60) return QDateTime(day.addDays(1), QTime(0, 0), deliZone());
    // Built from the clock reading, not by adding minutes to midnight, so 7:00 stays 7:00 on days
    // of 23 or 25 hours.
    return QDateTime(day, QTime(minute / 60, minute % 60), deliZone());
}

std::string clockText(int minute) {
    if (minute == 0 || minute == 24 * 60) return "midnight";
    // Hours 0 and 12 both leave remainder 0 and show as 12: minute 30 gives "12:30 AM", minute 785
    // gives "1:05 PM".
    const int hour = minute / 60 % 12 == 0 ? 12 : minute / 60 % 12;
    char text[16];
    std::snprintf(text, sizeof text, "%d:%02d %s", hour, minute % 60, minute < 12 * 60 ? "AM" : "PM");
    return text;
}

}  // namespace

std::optional<OpeningHours> OpeningHours::parse(const std::string& text) {
    int openHour = 0, openMinute = 0, closeHour = 0, closeMinute = 0, consumed = 0;
    // %n stores how far the scan got and is not counted in the result of 4; comparing it with the
    // size refuses trailing text. The length of 11 refuses "7:00-22:00", which lacks a leading
    // zero.
    if (std::sscanf(text.c_str(), "%2d:%2d-%2d:%2d%n", &openHour, &openMinute, &closeHour, &closeMinute,
                    &consumed) != 4 ||
        consumed != int(text.size()) || text.size() != 11)
        return std::nullopt;
    const auto minute = [](int hour, int minute) { return hour * 60 + minute; };
    if (openHour > 23 || openMinute > 59 || closeMinute > 59 || closeHour > 24 || (closeHour == 24 && closeMinute > 0))
        return std::nullopt;
    OpeningHours hours{minute(openHour, openMinute), minute(closeHour, closeMinute)};
    // "22:00-02:00" gives 1320 and 120 and is refused: a window cannot run past midnight, and the
    // other methods rely on that.
    if (hours.closesAtMinute <= hours.opensAtMinute) return std::nullopt;
    return hours;
}

bool OpeningHours::isOpen(TimePoint at) const {
    if (isAroundTheClock()) return true;
    const QDateTime local = deliTime(at);
    // The closing minute is already outside: with 07:00-22:00, 21:59 is open and 22:00 is closed.
    return local >= atMinute(local.date(), opensAtMinute) && local < atMinute(local.date(), closesAtMinute);
}

std::optional<OpeningHours::TimePoint> OpeningHours::nextOpening(TimePoint at) const {
    if (isAroundTheClock()) return std::nullopt;
    const QDateTime local = deliTime(at);
    const QDateTime today = atMinute(local.date(), opensAtMinute);
    // With a 7:00 opening, 6:00 and 7:00 sharp both give today's opening, 7:01 tomorrow's.
    return timePoint(today >= local ? today : atMinute(local.date().addDays(1), opensAtMinute));
}

std::optional<OpeningHours::TimePoint> OpeningHours::closingOfTheDay(TimePoint at) const {
    if (isAroundTheClock()) return std::nullopt;
    // Late in the evening this lies before `at`, as it does not skip to the next day's closing.
    return timePoint(atMinute(deliTime(at).date(), closesAtMinute));
}

bool OpeningHours::sameDeliDay(TimePoint a, TimePoint b) { return deliTime(a).date() == deliTime(b).date(); }

std::string OpeningHours::text() const {
    if (isAroundTheClock()) return "Open every day, around the clock.";
    return "Open every day from " + clockText(opensAtMinute) + " to " + clockText(closesAtMinute) +
           ", Central Time.";
}

}  // namespace loopback
