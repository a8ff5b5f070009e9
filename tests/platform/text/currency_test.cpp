#include "platform/text/currency.h"

#include <QLocale>
#include <gtest/gtest.h>

#include "text_test_support.h"
#include <limits>

namespace {

TEST(FormatUSD, PerLocale) {
    struct Case {
        std::int64_t cents;
        const char16_t* locale;
        const char16_t* expected;
    } cases[] = {
        {123450, u"en_US", u"$1,234.50"},
        {-50, u"en_US", u"-$0.50"},
        {0, u"en_US", u"$0.00"},
        {5, u"en_US", u"$0.05"},
        {-1, u"en_US", u"-$0.01"},
        {123450, u"de_DE", u"1.234,50\u00A0$"},
        {-50, u"de_DE", u"-0,50\u00A0$"},
        {123450, u"fr_FR", u"1\u202F234,50\u00A0$US"},
        {123450, u"en_GB", u"US$1,234.50"},
        {123450, u"en-US", u"$1,234.50"},  // BCP 47 spelling
        {std::numeric_limits<std::int64_t>::max(), u"en_US", u"$92,233,720,368,547,758.07"},
        {std::numeric_limits<std::int64_t>::min(), u"en_US", u"-$92,233,720,368,547,758.08"},
        {std::numeric_limits<std::int64_t>::max(), u"de_DE", u"92.233.720.368.547.758,07\u00A0$"},
        {std::numeric_limits<std::int64_t>::min(), u"fr_FR",
         u"-92\u202F233\u202F720\u202F368\u202F547\u202F758,08\u00A0$US"},
        {900719925474099301, u"en_US", u"$9,007,199,254,740,993.01"},  // beyond a double's exact range
    };
    for (const Case& c : cases)
        EXPECT_EQ(text::formatUSD(c.cents, c.locale), u16(c.expected))
            << c.cents << " " << u16(c.locale).toStdString();
}

TEST(FormatUSD, DefaultsToTheCurrentLocale) {
    const QLocale saved;
    QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
    EXPECT_EQ(text::formatUSD(199), u16(u"1,99\u00A0$"));
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    EXPECT_EQ(text::formatUSD(199), QStringLiteral("$1.99"));
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(text::formatUSD(199), QStringLiteral("$1.99"));  // the POSIX locale formats like en_US
    QLocale::setDefault(saved);
}

}  // namespace
