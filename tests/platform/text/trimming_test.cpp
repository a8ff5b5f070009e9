#include "platform/text/trimming.h"

#include <gtest/gtest.h>

#include "text_test_support.h"

namespace {

struct TrimCase {
    const char16_t* input;
    const char16_t* expected;
};

class Trimmed : public ::testing::TestWithParam<TrimCase> {};

TEST_P(Trimmed, RemovesWhitespaceAndNewlinesAtBothEnds) {
    EXPECT_EQ(text::trimmed(QStringView(GetParam().input)), u16(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Table, Trimmed, ::testing::Values(
    TrimCase{u"", u""},
    TrimCase{u"  \t\n", u""},
    TrimCase{u" \t\n Reuben \r\n\v\f", u"Reuben"},
    TrimCase{u"a  b", u"a  b"},                              // inner spaces stay
    TrimCase{u"\u200Bx\u200B", u"x"},                        // zero width space is in the set
    TrimCase{u"\u00A0\u1680\u2000\u200A\u202F\u205F\u3000x\u0085", u"x"},
    TrimCase{u"\u2028x\u2029", u"x"},
    TrimCase{u"\uFEFFx\uFEFF", u"\uFEFFx\uFEFF"},            // byte order mark is not
    TrimCase{u"\u180Ex\u200C\u200D\u2060", u"\u180Ex\u200C\u200D\u2060"},
    TrimCase{u" \U0001F44D ", u"\U0001F44D"},
    TrimCase{u" x\u0301 ", u"x\u0301"}
));

TEST(Trimming, SetMembership) {
    for (char32_t c : {0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x20, 0x85, 0xA0, 0x1680, 0x2000, 0x2005, 0x200B, 0x2028,
                       0x2029, 0x202F, 0x205F, 0x3000})
        EXPECT_TRUE(text::isWhitespaceOrNewline(c)) << std::hex << static_cast<std::uint32_t>(c);
    for (char32_t c : {0x08, 0x0E, 0x1F, 0x21, 0x180E, 0x200C, 0x200D, 0x2060, 0xFEFF, 0x1F44D})
        EXPECT_FALSE(text::isWhitespaceOrNewline(c)) << std::hex << static_cast<std::uint32_t>(c);
}

TEST(Trimming, IsBlank) {
    EXPECT_TRUE(text::isBlank(u""));
    EXPECT_TRUE(text::isBlank(u" \n\u200B\u3000"));
    EXPECT_FALSE(text::isBlank(u"\uFEFF"));
    EXPECT_FALSE(text::isBlank(u" . "));
}

TEST(Trimming, TrimmedTextFallsBackWhenEmptyOrTooLong) {
    const QString fallback = QStringLiteral("Order");
    const QString emoji24 = u16(u"\U0001F44D\U0001F3FD").repeated(24);
    struct Case {
        QString text;
        QString expected;
    } cases[] = {
        {QStringLiteral("  Pick up \n"), QStringLiteral("Pick up")},
        {QString(), fallback},
        {QStringLiteral(" \u200B\n"), fallback},
        {QString(24, u'x'), QString(24, u'x')},
        {QString(25, u'x'), fallback},
        {QStringLiteral(" ") + QString(24, u'x') + QStringLiteral("  "), QString(24, u'x')},  // measured after trimming
        {emoji24, emoji24},                                                                   // 48 code units, 24 characters
        {emoji24 + u'!', fallback},
    };
    for (const Case& c : cases)
        EXPECT_EQ(text::trimmedText(c.text, fallback, 24), c.expected) << c.text.toStdString();
}

}  // namespace
