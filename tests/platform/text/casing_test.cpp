#include "platform/text/casing.h"

#include <gtest/gtest.h>

#include "text_test_support.h"

namespace {

TEST(Casing, FullMappingsWithoutLocaleOrContext) {
    struct Case {
        const char16_t* input;
        const char16_t* upper;
        const char16_t* lower;
    } cases[] = {
        {u"Reuben", u"REUBEN", u"reuben"},
        {u"straße", u"STRASSE", u"straße"},
        {u"ΟΔΟΣ", u"ΟΔΟΣ", u"οδοσ"},                 // no final sigma
        {u"İstanbul", u"İSTANBUL", u"i\u0307stanbul"},
        {u"ﬁsh", u"FISH", u"ﬁsh"},
        {u"ŉ", u"\u02BCN", u"ŉ"},
        {u"ǅ", u"Ǆ", u"ǆ"},
        {u"Café \U0001F44D", u"CAFÉ \U0001F44D", u"café \U0001F44D"},
        {u"\U00010428", u"\U00010400", u"\U00010428"},  // Deseret, outside the BMP
        {u"", u"", u""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text::uppercased(c.input), u16(c.upper)) << u16(c.input).toStdString();
        EXPECT_EQ(text::lowercased(c.input), u16(c.lower)) << u16(c.input).toStdString();
    }
}

}  // namespace
