#include "platform/text/date_format.h"
#include "platform/text/fixed_date_format.h"

#include <QLocale>
#include <gtest/gtest.h>

#include "text_test_support.h"

namespace {

Date utc(int y, int mo, int d, int h, int mi, int s = 0) {
    return Date::fromQDateTime(QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC));
}

const QTimeZone chicago = text::deliTimeZone();

TEST(DateFormat, DeliTimeZoneIsChicago) {
    EXPECT_EQ(chicago.id(), QByteArray("America/Chicago"));
}

TEST(DateFormat, StylesInChicagoAcrossDaylightSaving) {
    const Date winter = utc(2025, 1, 7, 15, 0);  // 9:00 CST
    const Date summer = utc(2025, 7, 7, 14, 0);  // 9:00 CDT
    struct Case {
        Date date;
        const char16_t* locale;
        const char16_t* time;
        const char16_t* date_;
        const char16_t* dateTime;
    } cases[] = {
        {winter, u"en_US", u"9:00\u202FAM", u"Jan 7, 2025", u"Jan 7, 2025 at 9:00\u202FAM"},
        {summer, u"en_US", u"9:00\u202FAM", u"Jul 7, 2025", u"Jul 7, 2025 at 9:00\u202FAM"},
        {utc(2025, 1, 8, 5, 59), u"en_US", u"11:59\u202FPM", u"Jan 7, 2025", u"Jan 7, 2025 at 11:59\u202FPM"},
        {utc(2025, 3, 9, 7, 59), u"en_US", u"1:59\u202FAM", u"Mar 9, 2025", u"Mar 9, 2025 at 1:59\u202FAM"},
        {utc(2025, 3, 9, 8, 0), u"en_US", u"3:00\u202FAM", u"Mar 9, 2025", u"Mar 9, 2025 at 3:00\u202FAM"},
        {utc(2025, 11, 2, 6, 30), u"en_US", u"1:30\u202FAM", u"Nov 2, 2025", u"Nov 2, 2025 at 1:30\u202FAM"},
        {utc(2025, 11, 2, 7, 30), u"en_US", u"1:30\u202FAM", u"Nov 2, 2025", u"Nov 2, 2025 at 1:30\u202FAM"},
        {winter, u"de_DE", u"09:00", u"07.01.2025", u"07.01.2025 um 09:00"},
        {winter, u"fr_FR", u"09:00", u"7 janv. 2025", u"7 janv. 2025 à 09:00"},
        {winter, u"en_GB", u"09:00", u"7 Jan 2025", u"7 Jan 2025 at 09:00"},  // joiner inherited from en
    };
    for (const Case& c : cases) {
        const std::string label = u16(c.locale).toStdString() + " " + std::to_string(c.date.sinceReferenceDate);
        EXPECT_EQ(text::shortTime(c.date, chicago, c.locale), u16(c.time)) << label;
        EXPECT_EQ(text::abbreviatedDate(c.date, chicago, c.locale), u16(c.date_)) << label;
        EXPECT_EQ(text::abbreviatedDateTime(c.date, chicago, c.locale), u16(c.dateTime)) << label;
    }
}

TEST(DateFormat, ZoneAndLocaleDefaults) {
    const Date winter = utc(2025, 1, 7, 15, 0);
    EXPECT_EQ(text::shortTime(winter, QTimeZone::utc(), u"en_US"), u16(u"3:00\u202FPM"));
    EXPECT_EQ(text::shortTime(winter, QTimeZone(QByteArrayLiteral("Asia/Kolkata")), u"en_US"),
              u16(u"8:30\u202FPM"));
    EXPECT_EQ(text::shortTime(winter, QTimeZone(5 * 3600), u"en_US"), u16(u"8:00\u202FPM"));

    const QLocale saved;
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    EXPECT_EQ(text::abbreviatedDateTime(winter, chicago), u16(u"Jan 7, 2025 at 9:00\u202FAM"));
    QLocale::setDefault(saved);
}

TEST(FixedDateFormat, FormatsInTheGivenZone) {
    struct Case {
        Date date;
        const char16_t* pattern;
        const char16_t* expected;
    } cases[] = {
        {utc(2025, 1, 8, 3, 0), u"yyyy-MM-dd", u"2025-01-07"},  // still the 7th in Chicago
        {utc(2025, 1, 8, 6, 0), u"yyyy-MM-dd", u"2025-01-08"},
        {utc(2025, 1, 7, 15, 0), u"EEE h:mm a z", u"Tue 9:00 AM CST"},
        {utc(2025, 7, 8, 14, 5), u"EEE h:mm a z", u"Tue 9:05 AM CDT"},
        {utc(2025, 11, 2, 6, 30), u"h:mm a z", u"1:30 AM CDT"},
        {utc(2025, 11, 2, 7, 30), u"h:mm a z", u"1:30 AM CST"},
        {utc(2024, 12, 30, 12, 0), u"YYYY-'W'ww", u"2025-W01"},  // week-year of the Gregorian calendar
    };
    for (const Case& c : cases)
        EXPECT_EQ(text::formatFixed(c.date, c.pattern, chicago), u16(c.expected))
            << u16(c.pattern).toStdString();
}

TEST(FixedDateFormat, FormatIgnoresTheCurrentLocale) {
    const QLocale saved;
    QLocale::setDefault(QLocale(QStringLiteral("ar_EG")));
    EXPECT_EQ(text::formatFixed(utc(2025, 1, 7, 15, 0), u"yyyy-MM-dd EEE", chicago), QStringLiteral("2025-01-07 Tue"));
    QLocale::setDefault(saved);
}

TEST(FixedDateFormat, ParsesStrictlyAndWhole) {
    const text::FixedDateFormat day(u"yyyy-MM-dd", chicago);
    EXPECT_EQ(day.pattern(), QStringLiteral("yyyy-MM-dd"));
    EXPECT_EQ(day.parse(u"2025-01-07"), utc(2025, 1, 7, 6, 0));  // local midnight
    EXPECT_EQ(day.parse(u"2025-07-07"), utc(2025, 7, 7, 5, 0));
    for (const char16_t* bad : {u"", u"2025-02-30", u"2025-13-01", u"2025-01-07 ", u"2025-01-07x", u"07/01/2025"})
        EXPECT_EQ(day.parse(bad), std::nullopt) << u16(bad).toStdString();

    const text::FixedDateFormat stamp(u"yyyy-MM-dd'T'HH:mm:ss.SSSXXXXX", QTimeZone::utc());
    const Date withMillis = utc(2025, 1, 31, 17, 5).addingSeconds(0.123);
    EXPECT_EQ(stamp.format(withMillis), QStringLiteral("2025-01-31T17:05:00.123Z"));
    const auto parsed = stamp.parse(u"2025-01-31T22:35:00.123+05:30");
    ASSERT_TRUE(parsed.has_value());
    EXPECT_NEAR(parsed->sinceReferenceDate, withMillis.sinceReferenceDate, 1e-6);
    EXPECT_EQ(text::parseFixed(u"2025-01-07", u"yyyy-MM-dd", chicago), utc(2025, 1, 7, 6, 0));
}

TEST(FixedDateFormat, LocalTimesAroundDaylightSavingChanges) {
    const text::FixedDateFormat local(u"yyyy-MM-dd HH:mm", chicago);
    EXPECT_EQ(local.parse(u"2025-03-09 01:59"), utc(2025, 3, 9, 7, 59));
    EXPECT_EQ(local.parse(u"2025-03-09 02:30"), std::nullopt);           // skipped by the spring change
    EXPECT_EQ(local.parse(u"2025-03-09 03:00"), utc(2025, 3, 9, 8, 0));
    EXPECT_EQ(local.parse(u"2025-11-02 01:30"), utc(2025, 11, 2, 7, 30));  // repeated: the later one
    EXPECT_EQ(local.format(utc(2025, 11, 2, 7, 30)), QStringLiteral("2025-11-02 01:30"));
}

TEST(FixedDateFormat, MovedFormatterKeepsWorking) {
    text::FixedDateFormat a(u"yyyy", QTimeZone::utc());
    text::FixedDateFormat b = std::move(a);
    EXPECT_EQ(b.format(utc(2025, 6, 1, 0, 0)), QStringLiteral("2025"));
}

}  // namespace
