#include "platform/text/graphemes.h"

#include <gtest/gtest.h>

#include "text_test_support.h"

namespace {

struct CountCase {
    const char16_t* text;
    qsizetype count;
};

class GraphemeCount : public ::testing::TestWithParam<CountCase> {};

TEST_P(GraphemeCount, CountsUserPerceivedCharacters) {
    EXPECT_EQ(text::graphemeCount(QStringView(GetParam().text)), GetParam().count) << u16(GetParam().text).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Table, GraphemeCount, ::testing::Values(
    CountCase{u"", 0},
    CountCase{u"Reuben", 6},
    CountCase{u"\U0001F44D\U0001F3FD", 1},                         // thumbs up with skin tone
    CountCase{u"e\u0301", 1},                                      // combining acute
    CountCase{u"Cafe\u0301 au lait", 12},
    CountCase{u"\U0001F1FA\U0001F1F8\U0001F1E9\U0001F1EA", 2},     // two flags back to back
    CountCase{u"\U0001F468\u200D\U0001F469\u200D\U0001F467", 1},   // ZWJ family
    CountCase{u"a\r\nb", 3},
    CountCase{u"\n\r", 2},                                         // LF CR is two
    CountCase{u"\r\n\r\n", 2},
    CountCase{u"\u1100\u1161\u11A8", 1},                           // conjoining Hangul jamo
    CountCase{u"\u00E9\u00AD", 2}                                  // Latin-1 only: the simple path
));

TEST(GraphemePrefix, NeverSplitsACharacter) {
    const QString mixed = u16(u"\U0001F44D\U0001F3FDe\u0301\r\nx\U0001F1FA\U0001F1F8");
    EXPECT_EQ(text::graphemePrefix(mixed, 1), u16(u"\U0001F44D\U0001F3FD"));
    EXPECT_EQ(text::graphemePrefix(mixed, 2), u16(u"\U0001F44D\U0001F3FDe\u0301"));
    EXPECT_EQ(text::graphemePrefix(mixed, 3), u16(u"\U0001F44D\U0001F3FDe\u0301\r\n"));
    EXPECT_EQ(text::graphemePrefix(mixed, 5), mixed);
    EXPECT_EQ(text::graphemePrefix(mixed, 99), mixed);
    EXPECT_EQ(text::graphemePrefix(u"a\r\nb", 2), QStringLiteral("a\r\n"));
    EXPECT_EQ(text::graphemePrefix(u"abc", 0), QString());
    EXPECT_EQ(text::graphemePrefix(u"abc", -1), QString());
    EXPECT_EQ(text::graphemePrefix(u"", 3), QString());
}

TEST(GraphemeCount, LongTextMatchesPrefixLength) {
    // 180 emoji with modifiers: 360 code units of surrogate pairs, 180 characters.
    QString note;
    for (int i = 0; i < 180; ++i) note += u16(u"\U0001F44D\U0001F3FD");
    EXPECT_EQ(text::graphemeCount(note), 180);
    EXPECT_EQ(text::graphemeCount(note + u'x'), 181);
    EXPECT_EQ(text::graphemePrefix(note + u'x', 180), note);
}

}  // namespace
