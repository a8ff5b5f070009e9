#include "platform/text/comparison.h"

#include <QLocale>
#include <gtest/gtest.h>

#include "text_test_support.h"
#include <thread>
#include <vector>

namespace {

struct ContainsCase {
    const char16_t* haystack;
    const char16_t* needle;
    bool caseInsensitive;  // localizedCaseInsensitiveContains
    bool standard;         // localizedStandardContains
};

class Contains : public ::testing::TestWithParam<ContainsCase> {};

TEST_P(Contains, FoldsCaseAndOptionallyDiacritics) {
    const ContainsCase& c = GetParam();
    const std::string label = u16(c.haystack).toStdString() + " / " + u16(c.needle).toStdString();
    EXPECT_EQ(text::localizedCaseInsensitiveContains(c.haystack, c.needle, u"en_US"), c.caseInsensitive) << label;
    EXPECT_EQ(text::localizedStandardContains(c.haystack, c.needle, u"en_US"), c.standard) << label;
}

INSTANTIATE_TEST_SUITE_P(Table, Contains, ::testing::Values(
    ContainsCase{u"Turkey Club", u"KEY c", true, true},
    ContainsCase{u"Turkey Club", u"Reuben", false, false},
    ContainsCase{u"Turkey Club", u"", false, false},               // an empty needle is never found
    ContainsCase{u"", u"", false, false},
    ContainsCase{u"", u"a", false, false},
    ContainsCase{u"Café", u"CAFE", false, true},
    ContainsCase{u"Café", u"CAFÉ", true, true},
    ContainsCase{u"Cafe\u0301", u"café", true, true},              // decomposed haystack, composed needle
    ContainsCase{u"Café", u"cafe\u0301", true, true},
    ContainsCase{u"Cafe\u0301 latte", u"Cafe", false, true},       // a match may not end before a combining mark
    ContainsCase{u"naïve", u"naive", false, true},
    ContainsCase{u"Straße", u"STRASSE", true, true},               // full folding: ß is ss
    ContainsCase{u"STRASSE", u"straße", true, true},
    ContainsCase{u"Straße", u"s", true, true},
    ContainsCase{u"ΟΔΟΣ", u"οδος", true, true},                    // all sigmas fold alike
    ContainsCase{u"Москва", u"МОСКВА", true, true},
    ContainsCase{u"Ёлка", u"елка", false, true},                   // Cyrillic base letters lose marks
    ContainsCase{u"\U0001F96A Sandwich", u"sandwich", true, true},
    ContainsCase{u"ﬁsh taco", u"FISH", true, true}
));

// Forms made once and kept give the answers of the functions they stand for, on every case of the table.
TEST_P(Contains, KeptSearchFormsAnswerAlike) {
    const ContainsCase& c = GetParam();
    const std::string label = u16(c.haystack).toStdString() + " / " + u16(c.needle).toStdString();
    const text::TextSearch localized = text::TextSearch::localizedCaseInsensitive(u"en_US");
    EXPECT_EQ(text::TextSearch::formContains(localized.form(c.haystack), localized.form(c.needle)), c.caseInsensitive)
        << label;
    const text::TextSearch folded = text::TextSearch::caseAndDiacriticInsensitive();
    EXPECT_EQ(text::TextSearch::formContains(folded.form(c.haystack), folded.form(c.needle)),
              text::caseAndDiacriticInsensitiveContains(c.haystack, c.needle))
        << label;
    // Forms appended to a buffer that holds others already are the same forms.
    for (const text::TextSearch& search : {localized, folded, text::TextSearch::localizedCaseInsensitive(u"tr_TR")}) {
        QString buffer = QStringLiteral("Ab\u00C9");
        search.appendForm(c.haystack, buffer);
        EXPECT_EQ(buffer, QStringLiteral("Ab\u00C9") + search.form(c.haystack)) << label;
    }
}

TEST(Contains, TurkishDottedAndDotlessI) {
    EXPECT_TRUE(text::localizedCaseInsensitiveContains(u"DİYARBAKIR", u"diyarbakır", u"tr_TR"));
    EXPECT_FALSE(text::localizedCaseInsensitiveContains(u"DİYARBAKIR", u"diyarbakır", u"en_US"));
    EXPECT_FALSE(text::localizedCaseInsensitiveContains(u"KIR", u"kir", u"tr_TR"));
    EXPECT_TRUE(text::localizedCaseInsensitiveContains(u"KIR", u"kir", u"en_US"));
}

TEST(Contains, WithoutLocaleFoldsCaseAndDiacriticsTheSameEverywhere) {
    const QLocale saved;
    for (const char* locale : {"en_US", "tr_TR"}) {
        QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
        EXPECT_TRUE(text::caseAndDiacriticInsensitiveContains(u"Sliced jalape\u00F1o", u"JALAPENO")) << locale;
        EXPECT_TRUE(text::caseAndDiacriticInsensitiveContains(u"KIR", u"kir")) << locale;
        EXPECT_FALSE(text::caseAndDiacriticInsensitiveContains(u"KIR", u"k\u0131r")) << locale;
        EXPECT_FALSE(text::caseAndDiacriticInsensitiveContains(u"Pastrami", u"")) << locale;
    }
    QLocale::setDefault(saved);
}

TEST(Contains, DefaultsToTheCurrentLocale) {
    const QLocale saved;
    QLocale::setDefault(QLocale(QStringLiteral("tr_TR")));
    EXPECT_TRUE(text::localizedCaseInsensitiveContains(u"KIR", u"kır"));
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    EXPECT_FALSE(text::localizedCaseInsensitiveContains(u"KIR", u"kır"));
    QLocale::setDefault(saved);
}

TEST(Contains, KeptSearchFormsFollowTheLocaleTheSearchWasMadeFor) {
    const text::TextSearch turkish = text::TextSearch::localizedCaseInsensitive(u"tr_TR");
    const text::TextSearch english = text::TextSearch::localizedCaseInsensitive(u"en_US");
    EXPECT_TRUE(text::TextSearch::formContains(turkish.form(u"DİYARBAKIR"), turkish.form(u"diyarbakır")));
    EXPECT_FALSE(text::TextSearch::formContains(english.form(u"DİYARBAKIR"), english.form(u"diyarbakır")));
    EXPECT_FALSE(turkish == english);  // forms of one do not fit the other: a change of locale makes them anew
    EXPECT_TRUE(english == text::TextSearch::localizedCaseInsensitive(u"de_DE"));

    const QLocale saved;
    QLocale::setDefault(QLocale(QStringLiteral("tr_TR")));
    EXPECT_TRUE(text::TextSearch::localizedCaseInsensitive() == turkish);
    EXPECT_FALSE(text::TextSearch::caseAndDiacriticInsensitive() == turkish);
    const text::TextSearch folded = text::TextSearch::caseAndDiacriticInsensitive();
    EXPECT_TRUE(text::TextSearch::formContains(folded.form(u"KIR"), folded.form(u"kir")));  // no locale's rules
    QLocale::setDefault(saved);
}

TEST(Compare, CaseInsensitiveOrdering) {
    struct Case {
        const char16_t* a;
        const char16_t* b;
        int expected;
    } cases[] = {
        {u"apple", u"Banana", -1},     // by letter, not by code unit
        {u"Banana", u"apple", 1},
        {u"apple", u"Apple", -1},      // tie at secondary strength, lower case first at tertiary
        {u"Apple", u"apple", 1},
        {u"apple", u"apple", 0},
        {u"eclair", u"éclair", -1},    // accents count
        {u"éclair", u"fig", -1},
        {u"2", u"10", 1},              // no numeric ordering here
        {u"", u"a", -1},
        {u"e\u0301", u"\u00E9", -1},   // canonically equal: code units decide, never 0
    };
    for (const Case& c : cases)
        EXPECT_EQ(text::localizedCaseInsensitiveCompare(c.a, c.b, u"en_US"), c.expected)
            << u16(c.a).toStdString() << " vs " << u16(c.b).toStdString();
}

TEST(Compare, FollowsTheLocalesCollation) {
    // Swedish sorts ö after z; German sorts it with o.
    EXPECT_EQ(text::localizedCaseInsensitiveCompare(u"öl", u"zebra", u"sv_SE"), 1);
    EXPECT_EQ(text::localizedCaseInsensitiveCompare(u"öl", u"zebra", u"de_DE"), -1);
}

TEST(Compare, StandardCompareIsNumeric) {
    EXPECT_EQ(text::localizedStandardCompare(u"2", u"10", u"en_US"), -1);
    EXPECT_EQ(text::localizedStandardCompare(u"file2", u"File10", u"en_US"), -1);
    EXPECT_EQ(text::localizedStandardCompare(u"item 2", u"item 02", u"en_US"), 1);  // tie broken by code units
    EXPECT_EQ(text::localizedStandardCompare(u"b", u"b", u"en_US"), 0);
}

TEST(Compare, CaseInsensitiveEquals) {
    struct Case {
        const char16_t* a;
        const char16_t* b;
        bool equal;
    } cases[] = {
        {u"Reuben", u"REUBEN", true},
        {u"STRASSE", u"straße", true},
        {u"Café", u"CAFÉ", true},
        {u"\u00E9", u"E\u0301", true},
        {u"Cafe", u"Café", false},
        {u"a", u"b", false},
        {u"", u"", true},
        {u"ab", u"a", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(text::caseInsensitiveEquals(c.a, c.b), c.equal)
            << u16(c.a).toStdString() << " vs " << u16(c.b).toStdString();
}

// The screens may search from worker threads; the shared ICU objects must tolerate that.
TEST(Compare, ConcurrentUseAgreesWithSerialUse) {
    const QStringList names = {QStringLiteral("Reuben"), QStringLiteral("Café au lait"), QStringLiteral("Straße"),
                               QStringLiteral("apple"), QStringLiteral("Apple"), QStringLiteral("éclair")};
    std::vector<std::thread> threads;
    std::atomic<int> mismatches = 0;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            const char16_t* locale = t % 2 ? u"en_US" : u"sv_SE";
            for (int i = 0; i < 200; ++i)
                for (const QString& a : names) {
                    if (!text::localizedStandardContains(a, a.left(3), locale)) ++mismatches;
                    if (text::localizedCaseInsensitiveCompare(a, a, locale) != 0) ++mismatches;
                }
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(mismatches, 0);
}

}  // namespace
