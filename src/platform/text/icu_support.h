#pragma once
#include <QString>
#include <QStringView>
#include <QTimeZone>
#include <string>
#include <unicode/utypes.h>

// Small bridges between Qt text and ICU's C API, shared by this folder only.
namespace text::icu {

// The ICU locale id for a caller's locale name; empty means the current QLocale. Qt's "C" locale maps to
// en_US.
std::string localeId(QStringView locale);

// The IANA id that ICU should use for a zone; an invalid zone means the system zone. Zones ICU does not
// know by name become a fixed "GMT+hh:mm" offset.
QString zoneId(const QTimeZone& tz);

inline const UChar* chars(QStringView s) { return reinterpret_cast<const UChar*>(s.utf16()); }
inline int32_t length(QStringView s) { return static_cast<int32_t>(s.size()); }

// Runs an ICU "fill this buffer" call twice when the first buffer is too small.
template <class Fill>
QString fillString(Fill&& fill, qsizetype guess = 64) {
    QString out(guess, Qt::Uninitialized);
    UErrorCode status = U_ZERO_ERROR;
    int32_t n = fill(reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()), &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        out = QString(n, Qt::Uninitialized);
        status = U_ZERO_ERROR;
        n = fill(reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()), &status);
    }
    if (U_FAILURE(status)) return {};
    out.truncate(n);
    return out;
}

}  // namespace text::icu
