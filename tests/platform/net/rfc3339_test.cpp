#include "platform/net/rfc3339.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

// 2025-01-31T17:05:00Z
constexpr double base = 760035900;

TEST(RFC3339, AcceptsInternetDateTimesWithAndWithoutFraction) {
    struct Case {
        const char* text;
        double sinceReferenceDate;
    };
    const Case cases[] = {
        {"2025-01-31T17:05:00Z", base},
        {"2025-01-31T17:05:00z", base},
        {"2025-01-31T22:35:00+05:30", base},
        {"2025-01-31T22:35:00+0530", base},
        {"2025-01-31T22:05:00+05", base},
        {"2025-01-31T12:05:00-05:00", base},
        {"2025-01-31T17:05:00-00:00", base},
        {"2025-01-31T17:05:00.123Z", base + 0.123},
        {"2025-01-31T17:05:00.1Z", base + 0.1},
        {"2025-01-31T17:05:00.123456Z", base + 0.123},
        {"2025-01-31T17:05:00.9999Z", base + 0.999},
        {"2025-01-31T17:05:00.000+00:00", base},
        {"2001-01-01T00:00:00Z", 0},
        {"1970-01-01T00:00:00Z", -Date::unixOffset},
        {"2024-02-29T00:00:00Z", 730857600},
        {"2000-02-29T23:59:59Z", -86400 * 306 - 1},
        {"2025-12-31T23:59:59Z", 788918399},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto date = net::parseRFC3339(QString::fromLatin1(c.text));
        ASSERT_TRUE(date.has_value());
        EXPECT_NEAR(date->sinceReferenceDate, c.sinceReferenceDate, 1e-6);
    }
}

TEST(RFC3339, RefusesTextsThatAreNotInternetDateTimes) {
    for (const char* text : {
             "2025-01-31T17:05:00",        // no zone
             "2025-01-31t17:05:00Z",       // lower-case t
             "2025-01-31 17:05:00Z",       // space for T
             "2025-01-31T17:05Z",          // no seconds
             "2025-01-31T17:05:60Z",       // leap second
             "2025-02-30T00:00:00Z",       // February 30
             "2025-02-29T00:00:00Z",       // not a leap year
             "1900-02-29T00:00:00Z",       // century, not a leap year
             "2025-04-31T00:00:00Z",       // April has 30 days
             "2025-13-01T00:00:00Z",       // month 13
             "2025-00-10T00:00:00Z",       // month 0
             "2025-01-00T00:00:00Z",       // day 0
             "2025-01-31T24:00:00Z",       // hour 24
             "2025-01-31T17:60:00Z",       // minute 60
             "2025-01-31T17:05:00Zjunk",   // trailing junk
             "2025-01-31T17:05:00Z ",      // trailing space
             " 2025-01-31T17:05:00Z",      // leading space
             "2025-1-31T17:05:00Z",        // one-digit month
             "25-01-31T17:05:00Z",         // two-digit year
             "2025-01-31T17:05:00.Z",      // dot without digits
             "2025-01-31T17:05:00,5Z",     // comma fraction
             "2025-01-31T17:05:00+5:30",   // one-digit offset hour
             "2025-01-31T17:05:00+05:",    // offset minutes missing
             "2025-01-31T17:05:00+05:3",   // one-digit offset minutes
             "2025-01-31T17:05:00+05:60",  // offset minute 60
             "2025-01-31T17:05:00+24:00",  // offset hour 24
             "2025-01-31T17:05:00GMT",     // zone name
             "2025-01-31T17:05:00+05:30:00",
             "2025-01-31",
             "",
         }) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(net::parseRFC3339(QString::fromLatin1(text)).has_value());
    }
    EXPECT_FALSE(net::parseRFC3339(u"２０２５-01-31T17:05:00Z").has_value()) << "only ASCII digits";
}

TEST(RFC3339, FormatsInUTCWithMillisecondsTruncated) {
    EXPECT_EQ(net::formatRFC3339(Date{base}, false), u"2025-01-31T17:05:00Z");
    EXPECT_EQ(net::formatRFC3339(Date{base}, true), u"2025-01-31T17:05:00.000Z");
    EXPECT_EQ(net::formatRFC3339(Date{base + 0.123}, true), u"2025-01-31T17:05:00.123Z");
    EXPECT_EQ(net::formatRFC3339(Date{base + 0.9999}, true), u"2025-01-31T17:05:00.999Z");
    EXPECT_EQ(net::formatRFC3339(Date{base + 0.9999}, false), u"2025-01-31T17:05:00Z");
    EXPECT_EQ(net::formatRFC3339(Date{0}, true), u"2001-01-01T00:00:00.000Z");
    EXPECT_EQ(net::formatRFC3339(Date{-0.001}, true), u"2000-12-31T23:59:59.999Z");
    EXPECT_EQ(net::formatRFC3339(Date{-Date::unixOffset - 0.5}, true), u"1969-12-31T23:59:59.500Z");
    EXPECT_EQ(net::formatRFC3339(Date{730857600 + 86399.5}, true), u"2024-02-29T23:59:59.500Z");
}

TEST(RFC3339, MillisecondTextsSurviveARoundTrip) {
    // Every millisecond of one second, where a double's rounding would otherwise lose one.
    for (int ms = 0; ms < 1000; ++ms) {
        const QString text = QString::asprintf("2031-07-14T08:09:59.%03dZ", ms);
        const auto date = net::parseRFC3339(text);
        ASSERT_TRUE(date.has_value()) << text.toStdString();
        EXPECT_EQ(net::formatRFC3339(*date, true), text);
    }
}

// In UTC, every date-time read lies in the years 0000 to 9999, and every one written does too: the writer never
// writes a year the reader refuses.
TEST(RFC3339, DatesStayInTheFourDigitYears) {
    struct Read {
        const char* text;
        std::optional<const char*> utc;  // nothing: refused
    };
    const Read reads[] = {
        {"0000-01-01T00:04:00+05:20", std::nullopt},  // -0001-12-31T18:44:00Z
        {"0000-01-01T00:00:00+00:01", std::nullopt},
        {"9999-12-31T23:59:59-00:01", std::nullopt},  // 10000-01-01T00:00:59Z
        {"9999-12-31T23:30:00.5-23:59", std::nullopt},
        {"0000-01-01T05:20:00+05:20", "0000-01-01T00:00:00.000Z"},
        {"0000-01-01T00:00:00Z", "0000-01-01T00:00:00.000Z"},
        {"0000-02-29T12:00:00Z", "0000-02-29T12:00:00.000Z"},  // the year 0 is a leap year
        {"9999-12-31T23:59:59.999Z", "9999-12-31T23:59:59.999Z"},
        {"9999-12-31T23:59:59.999+00:01", "9999-12-31T23:58:59.999Z"},
    };
    for (const Read& r : reads) {
        SCOPED_TRACE(r.text);
        const std::optional<Date> date = net::parseRFC3339(QString::fromLatin1(r.text));
        ASSERT_EQ(date.has_value(), r.utc.has_value());
        if (date) {
            EXPECT_EQ(net::formatRFC3339(*date, true), QString::fromLatin1(*r.utc));
        }
    }

    const double first = net::parseRFC3339(u"0000-01-01T00:00:00Z")->sinceReferenceDate;
    const double last = net::parseRFC3339(u"9999-12-31T23:59:59.999Z")->sinceReferenceDate;
    const double infinity = std::numeric_limits<double>::infinity();
    struct Write {
        double sinceReferenceDate;
        const char* text;
    };
    const Write writes[] = {
        {first - 0.001, "0000-01-01T00:00:00.000Z"},
        {first - 86400.0 * 366, "0000-01-01T00:00:00.000Z"},
        {-1e300, "0000-01-01T00:00:00.000Z"},
        {-infinity, "0000-01-01T00:00:00.000Z"},
        {std::numeric_limits<double>::quiet_NaN(), "0000-01-01T00:00:00.000Z"},
        {last + 0.001, "9999-12-31T23:59:59.999Z"},
        {last + 86400.0 * 365, "9999-12-31T23:59:59.999Z"},
        {1e300, "9999-12-31T23:59:59.999Z"},
        {infinity, "9999-12-31T23:59:59.999Z"},
    };
    for (const Write& w : writes) {
        const QString text = net::formatRFC3339(Date{w.sinceReferenceDate}, true);
        EXPECT_EQ(text, QString::fromLatin1(w.text)) << w.sinceReferenceDate;
        EXPECT_TRUE(net::parseRFC3339(text).has_value()) << text.toStdString();
        EXPECT_TRUE(net::parseRFC3339(net::formatRFC3339(Date{w.sinceReferenceDate}, false)).has_value());
    }
}

}  // namespace
