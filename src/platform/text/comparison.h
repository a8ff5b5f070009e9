#pragma once
#include <QString>
#include <QStringView>

// Search and ordering of customer-visible texts the way the phone's localized string operations behave.
// `locale` is an ICU/Qt locale name such as "en_US" or "tr_TR"; empty means the current locale (QLocale()).
// All functions are safe to call from any thread; ICU objects are cached per locale.
namespace text {

// Full case folding (ß matches ss), canonical equivalence, Turkish/Azeri dotted and dotless i for tr/az.
// Accents still count: "Café" does not contain "CAFE". An empty needle is never contained.
bool localizedCaseInsensitiveContains(QStringView haystack, QStringView needle, QStringView locale = {});

// As above, but also ignores diacritics on Latin, Greek and Cyrillic letters: "Café" contains "CAFE".
bool localizedStandardContains(QStringView haystack, QStringView needle, QStringView locale = {});

// Case and diacritics ignored as above, under no locale's rules: the same answer in every locale (a Turkish
// setting does not change how I folds).
bool caseAndDiacriticInsensitiveContains(QStringView haystack, QStringView needle);

// Collation order of the locale ignoring case (secondary strength). Ties are broken by case (tertiary
// strength), then by UTF-16 code units, so only identical texts compare equal. Returns -1, 0 or 1.
int localizedCaseInsensitiveCompare(QStringView a, QStringView b, QStringView locale = {});

// Like localizedCaseInsensitiveCompare but digits compare as numbers ("file2" < "file10").
int localizedStandardCompare(QStringView a, QStringView b, QStringView locale = {});

// Equal under full case folding and canonical equivalence ("STRASSE" equals "straße"); locale-free.
bool caseInsensitiveEquals(QStringView a, QStringView b);

// One of the searches above, for texts searched again and again (a list filtered at every keystroke): each
// text is brought into its search form once and kept, each needle once per search, and the answers are those of
// the function the search stands for.
class TextSearch {
public:
    // As localizedCaseInsensitiveContains in `locale` (empty: the current locale, as it is now).
    static TextSearch localizedCaseInsensitive(QStringView locale = {});
    // As caseAndDiacriticInsensitiveContains.
    static TextSearch caseAndDiacriticInsensitive();

    // The form a text is compared in; forms are only comparable under an equal search.
    QString form(QStringView text) const;
    // The same form appended to `out`: many texts' forms in one buffer, without one allocation each.
    void appendForm(QStringView text, QString& out) const;
    // Whether the text whose form is `textForm` contains the needle whose form is `needleForm`.
    static bool formContains(QStringView textForm, QStringView needleForm);
    // Whether the needle's form, found at `at` in a text's form (by indexOf), counts there as formContains
    // counts it: it does not end inside a character.
    static bool formMatchesAt(QStringView textForm, qsizetype at, QStringView needleForm) {
        const qsizetype end = at + needleForm.size();
        // Nothing below U+0300 continues a character: most matches are decided here, without a lookup.
        return end >= textForm.size() || textForm[end].unicode() < 0x300 || endsWhole(textForm, end);
    }

    bool operator==(const TextSearch&) const = default;

private:
    static bool endsWhole(QStringView textForm, qsizetype end);
    TextSearch(bool turkic, bool ignoresDiacritics) : turkic_(turkic), ignoresDiacritics_(ignoresDiacritics) {}
    bool turkic_;
    bool ignoresDiacritics_;
};

}  // namespace text
