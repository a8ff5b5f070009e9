#include "platform/text/whole_match.h"

#include <gtest/gtest.h>

#include "text_test_support.h"

namespace {

struct MatchCase {
    const char16_t* pattern;
    const char16_t* subject;
    bool matches;
};

class MatchesWhole : public ::testing::TestWithParam<MatchCase> {};

TEST_P(MatchesWhole, MatchesTheEntireSubjectOnly) {
    const MatchCase& c = GetParam();
    const std::string label = u16(c.pattern).toStdString() + " on " + u16(c.subject).toStdString();
    EXPECT_EQ(text::matchesWhole(c.pattern, c.subject), c.matches) << label;
    EXPECT_EQ(text::fullMatch(QRegularExpression(u16(c.pattern)), c.subject), c.matches) << label;
    EXPECT_EQ(text::fullMatch(u16(c.pattern), c.subject), c.matches) << label;
}

INSTANTIATE_TEST_SUITE_P(Table, MatchesWhole, ::testing::Values(
    MatchCase{u"^\\d+$", u"123", true},
    MatchCase{u"^\\d+$", u"123\n", false},     // "$" alone would let the final newline through
    MatchCase{u"^\\d+$", u"123\r\n", false},
    MatchCase{u"^\\d+$", u"123\u2028", false},
    MatchCase{u"^\\d+$", u"\n123", false},
    MatchCase{u"^\\d+$", u"12a3", false},
    MatchCase{u"\\d+", u"x123", false},        // unanchored patterns are anchored too
    MatchCase{u"a|b", u"ab", false},            // alternation stays inside the anchors
    MatchCase{u"a|b", u"b", true},
    MatchCase{u"^\\d*$", u"", true},
    MatchCase{u"^QD-[0-9A-F]{20}$", u"QD-0123456789ABCDEF0123", true},
    MatchCase{u"^QD-[0-9A-F]{20}$", u"QD-0123456789abcdef0123", false},
    MatchCase{u"^QD-[0-9A-F]{20}$", u"QD-0123456789ABCDEF01234", false},
    MatchCase{u"^[A-Za-z0-9][A-Za-z0-9_-]{0,119}$", u"reuben-classic_2", true},
    MatchCase{u"^[A-Za-z0-9][A-Za-z0-9_-]{0,119}$", u"-reuben", false},
    MatchCase{u"^#[0-9A-Fa-f]{6}$", u"#a1B2c3", true},
    MatchCase{u"^#[0-9A-Fa-f]{6}$", u"#a1B2c3\n", false},
    MatchCase{u"(", u"(", false}                // an invalid pattern matches nothing
));

TEST(FullMatch, KeepsTheExpressionsOptions) {
    const QRegularExpression caseless(QStringLiteral("^[a-z]+$"), QRegularExpression::CaseInsensitiveOption);
    EXPECT_TRUE(text::fullMatch(caseless, u"ABC"));
    EXPECT_FALSE(text::fullMatch(QRegularExpression(QStringLiteral("^[a-z]+$")), u"ABC"));

    // Even with line anchors the whole text must match, not one line of it.
    const QRegularExpression lines(QStringLiteral("^[a-z]+$"), QRegularExpression::MultilineOption);
    EXPECT_FALSE(text::fullMatch(lines, u"abc\ndef"));
    EXPECT_TRUE(text::fullMatch(lines, u"abc"));
}

}  // namespace
