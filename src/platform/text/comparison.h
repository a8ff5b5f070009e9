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

}  // namespace text
