#include "platform/text/comparison.h"

#include <map>
#include <memory>
#include <mutex>
#include <unicode/uchar.h>
#include <unicode/ucol.h>
#include <unicode/unorm2.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include "platform/text/icu_support.h"

namespace text {
namespace {

bool isAscii(QStringView s) {
    for (QChar c : s)
        if (c.unicode() >= 0x80) return false;
    return true;
}

// Turkish and Azeri fold I to dotless ı and İ to i.
bool isTurkic(const std::string& localeId) {
    const std::string language = localeId.substr(0, localeId.find_first_of("_@"));
    return language == "tr" || language == "az";
}

QString normalized(QStringView s, const UNormalizer2* n) {
    UErrorCode status = U_ZERO_ERROR;
    if (!n) return s.toString();
    if (unorm2_isNormalized(n, icu::chars(s), icu::length(s), &status) && U_SUCCESS(status)) return s.toString();
    return icu::fillString(
        [&](UChar* out, int32_t cap, UErrorCode* st) {
            return unorm2_normalize(n, icu::chars(s), icu::length(s), out, cap, st);
        },
        s.size() + 16);
}

QString nfd(QStringView s) {
    UErrorCode status = U_ZERO_ERROR;
    return normalized(s, unorm2_getNFDInstance(&status));
}

QString nfc(QStringView s) {
    UErrorCode status = U_ZERO_ERROR;
    return normalized(s, unorm2_getNFCInstance(&status));
}

QString fold(QStringView s, bool turkic) {
    const uint32_t options = turkic ? U_FOLD_CASE_EXCLUDE_SPECIAL_I : U_FOLD_CASE_DEFAULT;
    return icu::fillString(
        [&](UChar* out, int32_t cap, UErrorCode* st) {
            return u_strFoldCase(out, cap, icu::chars(s), icu::length(s), options, st);
        },
        s.size() + 8);
}

// What QString::toLower gives for ASCII text, without its general Unicode pass.
void appendAsciiLowered(QStringView s, QString& out) {
    const qsizetype start = out.size();
    out.resize(start + s.size());
    char16_t* d = reinterpret_cast<char16_t*>(out.data()) + start;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        d[i] = c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
    }
}

QString asciiLowered(QStringView s) {
    QString out;
    appendAsciiLowered(s, out);
    return out;
}

// Case-folded and canonically decomposed, so that equivalent spellings compare equal code unit by
// code unit. Folding works on composed text so that a decomposed İ still folds to i in Turkish.
QString searchForm(QStringView s, bool turkic) {
    if (!turkic && isAscii(s)) return asciiLowered(s);
    return nfd(fold(nfc(s), turkic));
}

// Drops nonspacing marks that follow a Latin, Greek or Cyrillic base letter; marks on other scripts
// carry meaning a reader would not ignore.
QString withoutDiacritics(QStringView s) {
    QString out;
    out.reserve(s.size());
    bool afterStrippableBase = false;
    for (qsizetype i = 0; i < s.size();) {
        char32_t c = s[i].unicode();
        qsizetype width = 1;
        if (QChar::isHighSurrogate(c) && i + 1 < s.size() && s[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(s[i], s[i + 1]);
            width = 2;
        }
        const bool isMark = (U_GET_GC_MASK(static_cast<UChar32>(c)) & U_GC_MN_MASK) != 0;
        if (isMark) {
            if (!afterStrippableBase) out.append(s.sliced(i, width));
        } else {
            afterStrippableBase = c < 0x510 && u_isalpha(static_cast<UChar32>(c));
            out.append(s.sliced(i, width));
        }
        i += width;
    }
    return out;
}

bool isContinuingMark(QStringView s, qsizetype i) {
    if (i >= s.size()) return false;
    UChar32 c;
    U16_GET(icu::chars(s), 0, i, icu::length(s), c);
    return (U_GET_GC_MASK(c) & U_GC_M_MASK) != 0 || c == 0x200D;
}

// A match must not end inside a character: "Café" written with a combining accent does not contain
// "Cafe" when accents count.
bool containsWhole(QStringView haystack, QStringView needle) {
    if (needle.isEmpty()) return false;
    for (qsizetype from = 0;;) {
        const qsizetype at = haystack.indexOf(needle, from);
        if (at < 0) return false;
        if (!isContinuingMark(haystack, at + needle.size())) return true;
        from = at + 1;
    }
}

QString comparedForm(QStringView s, bool turkic, bool ignoreDiacritics) {
    return ignoreDiacritics ? withoutDiacritics(searchForm(s, turkic)) : searchForm(s, turkic);
}

bool contains(QStringView haystack, QStringView needle, bool turkic, bool ignoreDiacritics) {
    if (needle.isEmpty() || haystack.isEmpty()) return false;
    return containsWhole(comparedForm(haystack, turkic, ignoreDiacritics), comparedForm(needle, turkic, ignoreDiacritics));
}

struct CollatorCloser {
    void operator()(UCollator* c) const { ucol_close(c); }
};
using CollatorPtr = std::unique_ptr<UCollator, CollatorCloser>;

struct CollatorPair {
    CollatorPtr secondary;
    CollatorPtr tertiary;
};

CollatorPtr openCollator(const std::string& localeId, UCollationStrength strength, bool numeric) {
    UErrorCode status = U_ZERO_ERROR;
    CollatorPtr c(ucol_open(localeId.c_str(), &status));
    if (U_FAILURE(status)) {
        status = U_ZERO_ERROR;
        c.reset(ucol_open("", &status));
        if (U_FAILURE(status)) return nullptr;
    }
    ucol_setStrength(c.get(), strength);
    ucol_setAttribute(c.get(), UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &status);
    ucol_setAttribute(c.get(), UCOL_CASE_LEVEL, UCOL_OFF, &status);
    if (numeric) ucol_setAttribute(c.get(), UCOL_NUMERIC_COLLATION, UCOL_ON, &status);
    return c;
}

// Collators are costly to open and cheap to use; ucol_strcoll on a shared collator is thread-safe.
const CollatorPair& collators(const std::string& localeId, bool numeric) {
    static std::mutex mutex;
    static std::map<std::pair<std::string, bool>, CollatorPair> cache;
    std::lock_guard lock(mutex);
    auto [it, inserted] = cache.try_emplace({localeId, numeric});
    if (inserted) {
        it->second.secondary = openCollator(localeId, UCOL_SECONDARY, numeric);
        it->second.tertiary = openCollator(localeId, UCOL_TERTIARY, numeric);
    }
    return it->second;
}

int sign(int v) { return (v > 0) - (v < 0); }

int compare(QStringView a, QStringView b, QStringView locale, bool numeric) {
    const CollatorPair& c = collators(icu::localeId(locale), numeric);
    for (const UCollator* collator : {c.secondary.get(), c.tertiary.get()}) {
        if (!collator) continue;
        const UCollationResult r =
            ucol_strcoll(collator, icu::chars(a), icu::length(a), icu::chars(b), icu::length(b));
        if (r != UCOL_EQUAL) return r == UCOL_LESS ? -1 : 1;
    }
    return sign(a.compare(b));
}

}  // namespace

bool localizedCaseInsensitiveContains(QStringView haystack, QStringView needle, QStringView locale) {
    return contains(haystack, needle, isTurkic(icu::localeId(locale)), false);
}

bool localizedStandardContains(QStringView haystack, QStringView needle, QStringView locale) {
    return contains(haystack, needle, isTurkic(icu::localeId(locale)), true);
}

bool caseAndDiacriticInsensitiveContains(QStringView haystack, QStringView needle) {
    return contains(haystack, needle, false, true);
}

int localizedCaseInsensitiveCompare(QStringView a, QStringView b, QStringView locale) {
    return compare(a, b, locale, false);
}

int localizedStandardCompare(QStringView a, QStringView b, QStringView locale) {
    return compare(a, b, locale, true);
}

TextSearch TextSearch::localizedCaseInsensitive(QStringView locale) {
    return TextSearch(isTurkic(icu::localeId(locale)), false);
}

TextSearch TextSearch::caseAndDiacriticInsensitive() { return TextSearch(false, true); }

QString TextSearch::form(QStringView text) const { return comparedForm(text, turkic_, ignoresDiacritics_); }

void TextSearch::appendForm(QStringView text, QString& out) const {
    // ASCII text has no marks to drop and folds as searchForm folds it.
    if (turkic_ || !isAscii(text)) {
        out.append(form(text));
        return;
    }
    appendAsciiLowered(text, out);
}

// An empty needle is found nowhere and nothing is found in an empty text: contains' early answers hold here too.
bool TextSearch::formContains(QStringView textForm, QStringView needleForm) {
    return containsWhole(textForm, needleForm);
}

bool TextSearch::endsWhole(QStringView textForm, qsizetype end) { return !isContinuingMark(textForm, end); }

bool caseInsensitiveEquals(QStringView a, QStringView b) {
    if (isAscii(a) && isAscii(b)) return a.compare(b, Qt::CaseInsensitive) == 0;
    return searchForm(a, false) == searchForm(b, false);
}

}  // namespace text
