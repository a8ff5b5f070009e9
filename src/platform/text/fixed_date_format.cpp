#include "platform/text/fixed_date_format.h"

#include <map>
#include <mutex>
#include <unicode/ucal.h>
#include <unicode/udat.h>

#include "platform/text/icu_support.h"

namespace text {

struct FixedDateFormat::Impl {
    QString pattern;
    UDateFormat* format = nullptr;
    // The same, resolving a local time that a clock change skips to the earlier side instead of the
    // later one; two different answers mean the text names a time that never existed there.
    UDateFormat* skippedProbe = nullptr;
    std::mutex mutex;  // ICU date formats keep a working calendar, so uses must not overlap

    ~Impl() {
        if (format) udat_close(format);
        if (skippedProbe) udat_close(skippedProbe);
    }
};

namespace {

UDateFormat* openFixed(const QString& pattern, const QString& zone, UCalendarWallTimeOption skipped) {
    UErrorCode status = U_ZERO_ERROR;
    UDateFormat* f = udat_open(UDAT_PATTERN, UDAT_PATTERN, "en_US_POSIX@calendar=gregorian", icu::chars(zone),
                               icu::length(zone), icu::chars(pattern), icu::length(pattern), &status);
    if (U_FAILURE(status)) {
        if (f) udat_close(f);
        return nullptr;
    }
    udat_setLenient(f, false);
    UCalendar* calendar = ucal_clone(udat_getCalendar(f), &status);
    if (U_SUCCESS(status)) {
        ucal_setAttribute(calendar, UCAL_SKIPPED_WALL_TIME, skipped);
        udat_setCalendar(f, calendar);
    }
    if (calendar) ucal_close(calendar);
    return f;
}

}  // namespace

FixedDateFormat::FixedDateFormat(QStringView pattern, const QTimeZone& tz) : d(std::make_unique<Impl>()) {
    d->pattern = pattern.toString();
    const QString zone = icu::zoneId(tz);
    d->format = openFixed(d->pattern, zone, UCAL_WALLTIME_LAST);
    d->skippedProbe = openFixed(d->pattern, zone, UCAL_WALLTIME_FIRST);
}

FixedDateFormat::~FixedDateFormat() = default;
FixedDateFormat::FixedDateFormat(FixedDateFormat&&) noexcept = default;
FixedDateFormat& FixedDateFormat::operator=(FixedDateFormat&&) noexcept = default;

QString FixedDateFormat::pattern() const { return d ? d->pattern : QString(); }

QString FixedDateFormat::format(Date date) const {
    if (!d || !d->format) return {};
    std::lock_guard lock(d->mutex);
    const UDate when = date.unixSeconds() * 1000.0;
    return icu::fillString([&](UChar* out, int32_t cap, UErrorCode* st) {
        return udat_format(d->format, when, out, cap, nullptr, st);
    });
}

std::optional<Date> FixedDateFormat::parse(QStringView s) const {
    if (!d || !d->format || s.isEmpty()) return std::nullopt;
    std::lock_guard lock(d->mutex);
    UErrorCode status = U_ZERO_ERROR;
    int32_t position = 0;
    const UDate when = udat_parse(d->format, icu::chars(s), icu::length(s), &position, &status);
    if (U_FAILURE(status) || position != s.size()) return std::nullopt;
    if (d->skippedProbe) {
        position = 0;
        const UDate probe = udat_parse(d->skippedProbe, icu::chars(s), icu::length(s), &position, &status);
        if (U_FAILURE(status) || probe != when) return std::nullopt;
    }
    return Date::fromUnixSeconds(when / 1000.0);
}

namespace {

const FixedDateFormat& cachedFormat(QStringView pattern, const QTimeZone& tz) {
    static std::mutex mutex;
    static std::map<std::pair<QString, QString>, FixedDateFormat> cache;
    std::lock_guard lock(mutex);
    const std::pair key{pattern.toString(), icu::zoneId(tz)};
    auto it = cache.find(key);
    if (it == cache.end()) it = cache.emplace(key, FixedDateFormat(pattern, tz)).first;
    return it->second;  // entries are never removed, so the reference stays valid
}

}  // namespace

QString formatFixed(Date date, QStringView pattern, const QTimeZone& tz) {
    return cachedFormat(pattern, tz).format(date);
}

std::optional<Date> parseFixed(QStringView s, QStringView pattern, const QTimeZone& tz) {
    return cachedFormat(pattern, tz).parse(s);
}

}  // namespace text
