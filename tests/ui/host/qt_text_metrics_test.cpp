#include "ui/host/qt_text_metrics.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QStringList>
#include <cmath>
#include <gtest/gtest.h>

#include "ui/host/qt_fonts.h"

namespace ui {
namespace {

const ResolvedFont body{17, FontWeight::regular, FontWidth::standard, FontDesign::standard, false};
const QString sentence = QStringLiteral("The quick brown fox jumps over the lazy dog near the deli counter");

double naturalWidth(const QString& text, const ResolvedFont& font = body) {
    return QtTextMetrics().measure(text, font, {}, std::nullopt).size.width;
}

TEST(QtFonts, PicksTheDejaVuFaceForWidthDesignAndWeight) {
    ASSERT_TRUE(loadDejaVuFonts());
    struct Case {
        FontWeight weight;
        FontWidth width;
        FontDesign design;
        const char* family;
        bool bold;
    } cases[] = {
        {FontWeight::regular, FontWidth::standard, FontDesign::standard, "DejaVu Sans", false},
        {FontWeight::semibold, FontWidth::standard, FontDesign::standard, "DejaVu Sans", true},
        {FontWeight::black, FontWidth::condensed, FontDesign::standard, "DejaVu Sans Condensed", true},
        {FontWeight::medium, FontWidth::condensed, FontDesign::standard, "DejaVu Sans Condensed", false},
        {FontWeight::bold, FontWidth::standard, FontDesign::monospaced, "DejaVu Sans Mono", true},
    };
    for (const auto& c : cases) {
        const QFontInfo info(qtFont({20, c.weight, c.width, c.design, false}));
        EXPECT_EQ(info.family(), QString::fromLatin1(c.family)) << c.family;
        EXPECT_EQ(info.bold(), c.bold) << c.family << int(c.weight);
    }
}

TEST(QtFonts, OnePointIsOneDeviceIndependentPixel) {
    // DejaVu Sans is 2048 units per em with an ascent of 1901 units.
    for (double size : {11.0, 17.0, 34.0}) {
        const QFontMetricsF m(qtFont({size, FontWeight::regular, FontWidth::standard, FontDesign::standard, false}));
        EXPECT_NEAR(m.ascent(), size * 1901.0 / 2048.0, 0.5) << size;
    }
}

TEST(QtFonts, DigitsShareOneAdvance) {
    const QFontMetricsF m(qtFont({17, FontWeight::bold, FontWidth::standard, FontDesign::standard, true}));
    for (QChar digit : QStringLiteral("0123456789")) EXPECT_DOUBLE_EQ(m.horizontalAdvance(digit), m.horizontalAdvance(u'1'));
}

TEST(QtTextMetrics, UnboundedWidthKeepsOneLinePerParagraph) {
    QtTextMetrics metrics;
    const auto one = metrics.measure(sentence, body, {}, std::nullopt);
    const auto infinite = metrics.measure(sentence, body, {}, std::numeric_limits<double>::infinity());
    EXPECT_EQ(one.lineCount, 1);
    EXPECT_EQ(infinite.size, one.size);
    EXPECT_GT(one.size.width, 400);

    const auto two = metrics.measure(QStringLiteral("Menu\nSaved items"), body, {}, std::nullopt);
    EXPECT_EQ(two.lineCount, 2);
    EXPECT_NEAR(two.size.width, naturalWidth(QStringLiteral("Saved items")), 0.05);
    EXPECT_DOUBLE_EQ(two.size.height, 2 * two.lineHeight);
}

TEST(QtTextMetrics, WrapsToTheProposedWidthAndReportsTheWidestLine) {
    QtTextMetrics metrics;
    for (double width : {90.0, 150.0, 230.0, 320.0}) {
        const auto m = metrics.measure(sentence, body, {}, width);
        EXPECT_GT(m.lineCount, 1) << width;
        EXPECT_LE(m.size.width, width) << width;
        EXPECT_GT(m.size.width, width * 0.6) << width;
        EXPECT_DOUBLE_EQ(m.size.height, m.lineCount * m.lineHeight) << width;
        EXPECT_DOUBLE_EQ(m.lastBaseline - m.firstBaseline, (m.lineCount - 1) * m.lineHeight) << width;

        // The painter lays the text out again in the measured frame: it must break the same way.
        const auto again = layoutTextLines(sentence, body, {}, m.size.width, m.size.height);
        EXPECT_EQ(int(again->lines.size()), m.lineCount) << width;
        EXPECT_FALSE(again->truncated) << width;
    }
}

// A heading whose line ends in a letter that reaches past its advance (the Y of a bold condensed face): the
// line breaker counts that overhang when it decides what fits, so the measured width has to count it too, or
// the text wraps to another line when it is laid out again in the frame it asked for.
TEST(QtTextMetrics, LaidOutAgainInItsMeasuredFrameATextBreaksTheSameWay) {
    const ResolvedFont heading{28, FontWeight::black, FontWidth::condensed, FontDesign::standard, false};
    const ResolvedFont label{13, FontWeight::black, FontWidth::condensed, FontDesign::standard, false};
    const struct {
        QString text;
        ResolvedFont font;
        std::optional<double> width;
    } cases[] = {
        {QStringLiteral("FIND ITEMS BY DESCRIPTION"), heading, 358},
        {QStringLiteral("FIND ITEMS BY DESCRIPTION"), heading, std::nullopt},
        {QStringLiteral("READY TODAY"), heading, std::nullopt},
        {QStringLiteral("ASK THE DELI ABOUT LARGE ORDERS ANY DAY"), label, 120},
        {sentence, body, 150},
    };
    QtTextMetrics metrics;
    for (const auto& c : cases) {
        const auto m = metrics.measure(c.text, c.font, {}, c.width);
        const auto again = layoutTextLines(c.text, c.font, {}, m.size.width, m.size.height);
        EXPECT_EQ(int(again->lines.size()), m.lineCount) << c.text.toStdString() << " at " << c.width.value_or(-1);
        EXPECT_FALSE(again->truncated) << c.text.toStdString() << " at " << c.width.value_or(-1);
    }
}

TEST(QtTextMetrics, BreaksAWordWiderThanTheLineBetweenLetters) {
    const QString word = QStringLiteral("Schinkenkäsebrötchenbelag");
    const auto m = QtTextMetrics().measure(word, body, {}, 60);
    EXPECT_GE(m.lineCount, 3);
    EXPECT_LE(m.size.width, 60);

    // A zero width (the minimum probe) still makes progress: at least one letter per line.
    const auto zero = QtTextMetrics().measure(QStringLiteral("abc"), body, {}, 0.0);
    EXPECT_EQ(zero.lineCount, 3);
    EXPECT_GT(zero.size.width, 0);
}

// A line breaks only between words: a name, a hyphenated word or an order id never breaks inside itself while it
// fits on a line of its own (only one wider than the whole line is broken between letters).
TEST(QtTextMetrics, AWordOrAnIdBreaksOnlyWhenItCannotFitALineOfItsOwn) {
    const ResolvedFont display{28, FontWeight::black, FontWidth::condensed, FontDesign::standard, false};
    const ResolvedFont code{13, FontWeight::bold, FontWidth::standard, FontDesign::monospaced, false};
    struct Case {
        QString text;
        ResolvedFont font;
        QString longest;  // the word that must come out whole, on a line of its own
    } cases[] = {
        {QStringLiteral("QUENDERHOF'S DELI"), display, QStringLiteral("QUENDERHOF'S")},
        {QStringLiteral("QUENDERHOF\u2019S DELI"), display, QStringLiteral("QUENDERHOF\u2019S")},
        {QStringLiteral("ORDER QD-A0123456789BCDEF012"), code, QStringLiteral("QD-A0123456789BCDEF012")},
        {QStringLiteral("The char-grilled Italian sausage"), body, QStringLiteral("char-grilled")},
        {QStringLiteral("See quenderhofs.example/story/behind-the-counter today"), body,
         QStringLiteral("quenderhofs.example/story/behind-the-counter")},
    };
    QtTextMetrics metrics;
    for (const auto& c : cases) {
        // As wide as the longest word alone, and a little wider: too narrow for it and the next word together.
        const double alone = metrics.measure(c.longest, c.font, {}, std::nullopt).size.width;
        for (const double width : {std::ceil(alone) + 1, alone + 20}) {
            const auto lines = layoutTextLines(c.text, c.font, {}, width);
            QStringList texts;
            for (const auto& line : lines->lines) texts << line.text.trimmed();
            EXPECT_TRUE(texts.contains(c.longest)) << texts.join(" | ").toStdString() << " at " << width;
            EXPECT_EQ(texts.join(' '), c.text) << "nothing lost or added at " << width;
            EXPECT_LE(metrics.measure(c.text, c.font, {}, width).size.width, width);
        }
    }
}

TEST(QtTextMetrics, LineLimitTruncatesWithAnEllipsis) {
    const TextLayoutOptions twoLines{0, 0, 2};
    const auto m = QtTextMetrics().measure(sentence, body, twoLines, 150);
    EXPECT_EQ(m.lineCount, 2);
    EXPECT_TRUE(m.truncated);
    EXPECT_LE(m.size.width, 150);

    const auto lines = layoutTextLines(sentence, body, twoLines, 150);
    ASSERT_EQ(lines->lines.size(), 2u);
    EXPECT_TRUE(lines->lines[1].text.endsWith(QChar(0x2026))) << lines->lines[1].text.toStdString();
    EXPECT_LE(lines->lines[1].width, 150);

    // Values below one act as one; a paragraph cut at an explicit newline still shows that it goes on.
    const auto zero = layoutTextLines(QStringLiteral("Rye\nSourdough"), body, {0, 0, 0}, 300);
    ASSERT_EQ(zero->lines.size(), 1u);
    EXPECT_EQ(zero->lines[0].text, QStringLiteral("Rye") + QChar(0x2026));

    const auto head = layoutTextLines(sentence, body, {0, 0, 1}, 150, std::nullopt, Qt::ElideLeft);
    ASSERT_EQ(head->lines.size(), 1u);
    EXPECT_TRUE(head->lines[0].text.startsWith(QChar(0x2026)));
    EXPECT_TRUE(head->lines[0].text.endsWith(QStringLiteral("counter")));
}

TEST(QtTextMetrics, AFrameShorterThanTheTextKeepsTheLinesThatFit) {
    const auto full = QtTextMetrics().measure(sentence, body, {}, 120);
    ASSERT_GE(full.lineCount, 4);
    const auto cut = layoutTextLines(sentence, body, {}, 120, full.lineHeight * 2.5);
    EXPECT_EQ(cut->lines.size(), 2u);
    EXPECT_TRUE(cut->truncated);
    const auto tiny = layoutTextLines(sentence, body, {}, 120, 3.0);
    EXPECT_EQ(tiny->lines.size(), 1u);
}

// A limit or a height keeps the first lines as the text breaks in full, and says it cut only when lines were left
// out: a text of exactly as many lines as allowed is whole.
TEST(QtTextMetrics, LimitedLinesAreTheFirstLinesOfTheWholeText) {
    struct Case {
        const char* name;
        double width;
        std::optional<int> lineLimit;
        int heightInLines;  // 0: no height
    };
    const Case cases[] = {
        {"two lines of many", 150, 2, 0}, {"letters with no width", 0, 3, 0},
        {"one line of many", 120, 1, 0},  {"a height of two lines", 120, std::nullopt, 2},
        {"limit and height", 90, 4, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto whole = layoutTextLines(sentence, body, {}, c.width);
        const double height = c.heightInLines * whole->lineHeight + 0.5;
        const auto cut = layoutTextLines(sentence, body, {0, 0, c.lineLimit}, c.width,
                                         c.heightInLines ? std::optional(height) : std::nullopt);
        const size_t kept = std::min<size_t>(c.lineLimit.value_or(1000), c.heightInLines ? c.heightInLines : 1000);
        ASSERT_LT(kept, whole->lines.size());
        ASSERT_EQ(cut->lines.size(), kept);
        EXPECT_TRUE(cut->truncated);
        for (size_t i = 0; i + 1 < kept; ++i) {
            EXPECT_EQ(cut->lines[i].text, whole->lines[i].text) << i;
            EXPECT_EQ(cut->lines[i].width, whole->lines[i].width) << i;
        }

        // Exactly as many lines as allowed: nothing cut, the very lines and size of the whole text.
        const int all = int(whole->lines.size());
        const auto exact =
            layoutTextLines(sentence, body, {0, 0, all}, c.width,
                            c.heightInLines ? std::optional(all * whole->lineHeight + 0.5) : std::nullopt);
        EXPECT_FALSE(exact->truncated);
        ASSERT_EQ(exact->lines.size(), whole->lines.size());
        EXPECT_EQ(exact->size.width, whole->size.width);
        EXPECT_EQ(exact->lines.back().text, whole->lines.back().text);
    }
}

TEST(QtTextMetrics, TrackingAndLineSpacingAddTheirPoints) {
    QtTextMetrics metrics;
    const QString word = QStringLiteral("PICKUP");
    const auto plain = metrics.measure(word, body, {}, std::nullopt);
    const auto tracked = metrics.measure(word, body, {0.8, 0, std::nullopt}, std::nullopt);
    EXPECT_NEAR(tracked.size.width - plain.size.width, 6 * 0.8, 0.1);

    const auto spaced = metrics.measure(sentence, body, {0, 4, std::nullopt}, 150);
    const auto tight = metrics.measure(sentence, body, {}, 150);
    ASSERT_EQ(spaced.lineCount, tight.lineCount);
    EXPECT_NEAR(spaced.size.height - tight.size.height, 4 * (tight.lineCount - 1), 1e-9);
    EXPECT_NEAR(spaced.lastBaseline - tight.lastBaseline, 4 * (tight.lineCount - 1), 1e-9);
}

TEST(QtTextMetrics, LargerAndCondensedFontsMeasureAsExpected) {
    const ResolvedFont big{34, FontWeight::regular, FontWidth::standard, FontDesign::standard, false};
    const ResolvedFont condensed{17, FontWeight::black, FontWidth::condensed, FontDesign::standard, false};
    const ResolvedFont bold{17, FontWeight::bold, FontWidth::standard, FontDesign::standard, false};
    EXPECT_NEAR(naturalWidth(sentence, big), 2 * naturalWidth(sentence), 2.0);
    EXPECT_LT(naturalWidth(sentence, condensed), naturalWidth(sentence, bold));
}

}  // namespace
}  // namespace ui
