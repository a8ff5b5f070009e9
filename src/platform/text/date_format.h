#pragma once
#include <QString>
#include <QStringView>
#include <QTimeZone>

#include "platform/runtime/date.h"

// Dates and times as the customer reads them, in the locale's own calendar and patterns.
// `locale` empty means the current locale (QLocale()); an invalid zone means the system zone.
namespace text {

// The deli's own zone, "America/Chicago"; the system zone when that identifier is unknown.
QTimeZone deliTimeZone();

// Shortened time: en_US "9:00\u202FAM".
QString shortTime(Date date, const QTimeZone& tz = QTimeZone::systemTimeZone(), QStringView locale = {});

// Abbreviated date: en_US "Jan 7, 2025".
QString abbreviatedDate(Date date, const QTimeZone& tz = QTimeZone::systemTimeZone(), QStringView locale = {});

// Abbreviated date with shortened time: en_US "Jan 7, 2025 at 9:00\u202FAM".
QString abbreviatedDateTime(Date date, const QTimeZone& tz = QTimeZone::systemTimeZone(),
                            QStringView locale = {});

}  // namespace text
