/*
 * Checks small value types against exact results: colours are parsed, faded and blended, font
 * sizes looked up, text measured and a cache filled past its capacity. The tests build their own
 * values, so neither shared state nor order links them. Text is measured with a fixed advance per
 * character instead of an installed font, which lets widths and baselines be compared exactly.
 */
#include <gtest/gtest.h>

#include "ui/graphics/color.h"
#include "ui/graphics/font.h"
#include "ui/graphics/lru_cache.h"
#include "ui/text/deterministic_text_metrics.h"
#include "ui/tree/view_tree.h"
#include "ui/ui.h"

namespace {

using namespace ui;

TEST(Color, ParsesHexFormsAndRejectsOthers) {
    EXPECT_EQ(Color::fromHex(u"#631723").hex(), "#631723");
    EXPECT_EQ(Color::fromHex(u"F8CC46").hex(), "#F8CC46");
    // The short form doubles its digits, so f becomes FF.
    EXPECT_EQ(Color::fromHex(u"#fff").hex(), "#FFFFFF");
    EXPECT_EQ(Color::fromHex(u"#18171780").hex(), "#18171780");
    // Half of 255 is 127.5, which rounds up to 128, or 80 in hex; hex() appends the alpha once a
    // colour is not opaque.
    EXPECT_EQ(Color::fromHex(u"#181A17").opacity(0.5).hex(), "#181A1780");
    for (const char16_t* bad : {u"", u"#12", u"#12345", u"#GGGGGG", u"#1234567"})
        EXPECT_FALSE(Color::parseHex(bad)) << QString::fromUtf16(bad).toStdString();
}

// A colour laid over another: a translucent panel over the page shows as one opaque colour.
TEST(Color, OverLaysAColourOnAnother) {
    const Color page = Color::fromHex(u"#F8CC46");
    EXPECT_EQ(Color::fromHex(u"#631723").over(page).hex(), "#631723");          // opaque: itself
    EXPECT_EQ(Color::clear().over(page).hex(), "#F8CC46");                        // nothing: the page
    EXPECT_EQ(Color::white().opacity(0.5).over(Color::black()).hex(), "#808080");  // half way
    // Blending a colour with itself must give it back: 0.22 and 0.78 of a channel add up to the
    // whole, without rounding drift.
    EXPECT_EQ(page.opacity(0.22).over(page).hex(), "#F8CC46");
    // With nothing beneath, the result stays half transparent instead of turning opaque.
    EXPECT_EQ(Color::black().opacity(0.5).over(Color::clear()).hex(), "#00000080");
}

TEST(Font, PointSizeTableFollowsTheTextSizeSetting) {
    EXPECT_EQ(pointSize(TextStyle::body, DynamicTypeSize::large), 17);
    EXPECT_EQ(pointSize(TextStyle::largeTitle, DynamicTypeSize::xSmall), 31);
    EXPECT_EQ(pointSize(TextStyle::footnote, DynamicTypeSize::accessibility5), 44);
    EXPECT_EQ(pointSize(TextStyle::caption2, DynamicTypeSize::xxxLarge), 17);
    EXPECT_FALSE(isAccessibilitySize(DynamicTypeSize::xxxLarge));
    EXPECT_TRUE(isAccessibilitySize(DynamicTypeSize::accessibility1));
    EXPECT_EQ(Font::headline().resolvedWeight(), FontWeight::semibold);
    EXPECT_EQ(Font::body().resolvedWeight(), FontWeight::regular);
    // A fixed size ignores the text size setting, even at an accessibility step.
    EXPECT_EQ(Font::fixed(28, FontWeight::black).resolvedPointSize(DynamicTypeSize::accessibility3), 28);
    EXPECT_EQ(ResolvedFont::resolve(Font::title3().bold(), DynamicTypeSize::xLarge).pointSize, 22);
}

TEST(DeterministicTextMetrics, WrapsAtSpacesAndBreaksLongWords) {
    DeterministicTextMetrics m;
    const ResolvedFont f{10};  // 6 points a character, 12 a line
    auto one = m.measure("hello world", f, {}, std::nullopt);
    EXPECT_EQ(one.size, (Size{66, 12}));
    EXPECT_EQ(one.lineCount, 1);
    EXPECT_EQ(one.firstBaseline, 9);

    // 40 / 6 leaves room for 6 whole characters. The space at the break adds no width, so the
    // widest line is 5 * 6 = 30, and the last baseline is 12 + 9 = 21.
    auto wrapped = m.measure("hello world", f, {}, 40.0);  // 6 characters a line
    EXPECT_EQ(wrapped.lineCount, 2);
    EXPECT_EQ(wrapped.size, (Size{30, 24}));
    EXPECT_EQ(wrapped.lastBaseline, 21);

    auto broken = m.measure("abcdefghij", f, {}, 24.0);  // 4 a line: abcd efgh ij
    EXPECT_EQ(broken.lineCount, 3);
    EXPECT_EQ(broken.size.width, 24);

    auto minimum = m.measure("ab cd", f, {}, 0.0);  // the widest single character
    EXPECT_EQ(minimum.size.width, 6);

    TextLayoutOptions limited;
    limited.lineLimit = 2;
    limited.lineSpacing = 3;
    // One character fits a line, so four lines are cut to two. Spacing goes between lines and not
    // after the last: 12 + 3 + 12 = 27.
    auto cut = m.measure("a b c d", f, limited, 6.0);
    EXPECT_EQ(cut.lineCount, 2);
    EXPECT_TRUE(cut.truncated);
    EXPECT_EQ(cut.size.height, 27);

    // An accented letter and an emoji with a skin tone are two visible characters, so 2 * 6 = 12,
    // however many code units encode them.
    auto graphemes = m.measure(QString::fromUtf8("e\u0301\U0001F44D\U0001F3FD"), f, {}, std::nullopt);
    EXPECT_EQ(graphemes.size.width, 12);
    EXPECT_EQ(m.measure("", f, {}, 100.0).size, (Size{0, 0}));
    EXPECT_EQ(m.measure("a\nbb", f, {}, std::nullopt).lineCount, 2);
}

}  // namespace

TEST(LruCache, TheLeastRecentlyUsedEntryMakesRoomAndAHitCountsAsUse) {
    ui::LruCache<QString, int> cache(3);
    cache.insert("a", 1);
    cache.insert("b", 2);
    cache.insert("c", 3);
    ASSERT_NE(cache.find("a"), nullptr);  // "a" is now the most recent; "b" the oldest
    cache.insert("d", 4);
    EXPECT_EQ(cache.size(), 3u);
    EXPECT_EQ(cache.find("b"), nullptr);
    // These lookups count as use too, leaving the order a, c, d from oldest to newest. Replacing
    // "c" makes it a, d, c, so "e" pushes out "a".
    EXPECT_EQ(*cache.find("a"), 1);
    EXPECT_EQ(*cache.find("c"), 3);
    EXPECT_EQ(*cache.find("d"), 4);
    cache.insert("c", 30);  // replacing keeps one entry and makes it recent
    EXPECT_EQ(cache.size(), 3u);
    cache.insert("e", 5);
    EXPECT_EQ(cache.find("a"), nullptr);
    EXPECT_EQ(*cache.find("c"), 30);
}
