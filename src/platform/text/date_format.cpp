#include "platform/text/date_format.h"

#include <map>
#include <memory>
#include <mutex>
#include <tuple>
#include <unicode/udat.h>
#include <unicode/uloc.h>
#include <unicode/ures.h>

#include "platform/text/icu_support.h"

namespace text {
namespace {

enum class Style { shortTime, abbreviatedDate, abbreviatedDateTime };

struct DateFormatCloser {
    void operator()(UDateFormat* f) const { udat_close(f); }
};
using DateFormatPtr = std::unique_ptr<UDateFormat, DateFormatCloser>;

struct BundleCloser {
    void operator()(UResourceBundle* b) const { ures_close(b); }
};
using BundlePtr = std::unique_ptr<UResourceBundle, BundleCloser>;

DateFormatPtr openStyle(UDateFormatStyle time, UDateFormatStyle date, const std::string& localeId,
                        const QString& zone) {
    UErrorCode status = U_ZERO_ERROR;
    DateFormatPtr f(udat_open(time, date, localeId.c_str(), icu::chars(zone), icu::length(zone), nullptr, 0, &status));
    return U_SUCCESS(status) ? std::move(f) : nullptr;
}

QString patternOf(const UDateFormat* f) {
    return icu::fillString([&](UChar* out, int32_t cap, UErrorCode* st) { return udat_toPattern(f, false, out, cap, st); });
}

// The locale's "{1} 'at' {0}" joining of a date and a time. The phone joins the abbreviated date and
// shortened time this way; ICU offers it only for its long styles, so it is read from the locale data,
// walking up to parent locales when a locale leaves it out.
QString atTimeJoiner(const std::string& localeId) {
    std::string id = localeId;
    while (!id.empty()) {
        UErrorCode status = U_ZERO_ERROR;
        BundlePtr root(ures_open(nullptr, id.c_str(), &status));
        BundlePtr calendar(ures_getByKey(root.get(), "calendar", nullptr, &status));
        BundlePtr gregorian(ures_getByKey(calendar.get(), "gregorian", nullptr, &status));
        BundlePtr patterns(ures_getByKey(gregorian.get(), "DateTimePatterns%atTime", nullptr, &status));
        if (U_SUCCESS(status) && ures_getSize(patterns.get()) >= 2) {
            int32_t len = 0;
            const UChar* longJoin = ures_getStringByIndex(patterns.get(), 1, &len, &status);
            if (U_SUCCESS(status)) return QString(reinterpret_cast<const QChar*>(longJoin), len);
        }
        char parent[ULOC_FULLNAME_CAPACITY];
        status = U_ZERO_ERROR;
        const int32_t n = uloc_getParent(id.c_str(), parent, sizeof parent, &status);
        if (U_FAILURE(status) || n <= 0 || std::string(parent, n) == id) break;
        id.assign(parent, n);
    }
    return {};
}

DateFormatPtr openDateTime(const std::string& localeId, const QString& zone) {
    DateFormatPtr date = openStyle(UDAT_NONE, UDAT_MEDIUM, localeId, zone);
    DateFormatPtr time = openStyle(UDAT_SHORT, UDAT_NONE, localeId, zone);
    const QString joiner = atTimeJoiner(localeId);
    if (!date || !time || !joiner.contains(u"{0}") || !joiner.contains(u"{1}"))
        return openStyle(UDAT_SHORT, UDAT_MEDIUM, localeId, zone);
    QString pattern = joiner;
    pattern.replace(QStringLiteral("{1}"), patternOf(date.get())).replace(QStringLiteral("{0}"), patternOf(time.get()));
    UErrorCode status = U_ZERO_ERROR;
    DateFormatPtr f(udat_open(UDAT_PATTERN, UDAT_PATTERN, localeId.c_str(), icu::chars(zone), icu::length(zone),
                              icu::chars(pattern), icu::length(pattern), &status));
    return U_SUCCESS(status) ? std::move(f) : nullptr;
}

DateFormatPtr open(Style style, const std::string& localeId, const QString& zone) {
    switch (style) {
    case Style::shortTime: return openStyle(UDAT_SHORT, UDAT_NONE, localeId, zone);
    case Style::abbreviatedDate: return openStyle(UDAT_NONE, UDAT_MEDIUM, localeId, zone);
    case Style::abbreviatedDateTime: return openDateTime(localeId, zone);
    }
    return nullptr;
}

// ICU date formats are not safe for concurrent use, so formatting happens under the cache's lock.
QString format(Style style, Date date, const QTimeZone& tz, QStringView locale) {
    static std::mutex mutex;
    static std::map<std::tuple<Style, std::string, QString>, DateFormatPtr> cache;
    const std::string localeId = icu::localeId(locale);
    const QString zone = icu::zoneId(tz);

    std::lock_guard lock(mutex);
    auto [it, inserted] = cache.try_emplace({style, localeId, zone});
    if (inserted) it->second = open(style, localeId, zone);
    const UDateFormat* f = it->second.get();
    if (!f) return {};
    const UDate when = date.unixSeconds() * 1000.0;
    return icu::fillString([&](UChar* out, int32_t cap, UErrorCode* st) { return udat_format(f, when, out, cap, nullptr, st); });
}

}  // namespace

QTimeZone deliTimeZone() {
    static const QTimeZone zone = [] {
        QTimeZone chicago(QByteArrayLiteral("America/Chicago"));
        return chicago.isValid() ? chicago : QTimeZone::systemTimeZone();
    }();
    return zone;
}

QString shortTime(Date date, const QTimeZone& tz, QStringView locale) {
    return format(Style::shortTime, date, tz, locale);
}

QString abbreviatedDate(Date date, const QTimeZone& tz, QStringView locale) {
    return format(Style::abbreviatedDate, date, tz, locale);
}

QString abbreviatedDateTime(Date date, const QTimeZone& tz, QStringView locale) {
    return format(Style::abbreviatedDateTime, date, tz, locale);
}

}  // namespace text
