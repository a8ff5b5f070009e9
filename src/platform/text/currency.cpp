#include "platform/text/currency.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unicode/unum.h>

#include "platform/text/icu_support.h"

namespace text {
namespace {

struct FormatCloser {
    void operator()(UNumberFormat* f) const { unum_close(f); }
};
using FormatPtr = std::unique_ptr<UNumberFormat, FormatCloser>;

FormatPtr openUSDFormat(const std::string& localeId) {
    UErrorCode status = U_ZERO_ERROR;
    FormatPtr f(unum_open(UNUM_CURRENCY, nullptr, 0, localeId.c_str(), nullptr, &status));
    if (U_FAILURE(status)) return nullptr;
    unum_setTextAttribute(f.get(), UNUM_CURRENCY_CODE, u"USD", 3, &status);
    unum_setAttribute(f.get(), UNUM_ROUNDING_MODE, UNUM_ROUND_HALFEVEN);
    return U_SUCCESS(status) ? std::move(f) : nullptr;
}

// Whole cents as exact decimal text, "-12.05"; the magnitude goes through unsigned arithmetic so that
// INT64_MIN has one.
std::string decimalDollars(std::int64_t cents) {
    const bool negative = cents < 0;
    const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(cents) : static_cast<std::uint64_t>(cents);
    const std::uint64_t fraction = magnitude % 100;
    std::string out = negative ? "-" : "";
    out += std::to_string(magnitude / 100);
    out += '.';
    out += static_cast<char>('0' + fraction / 10);
    out += static_cast<char>('0' + fraction % 10);
    return out;
}

}  // namespace

QString formatUSD(std::int64_t cents, QStringView locale) {
    static std::mutex mutex;
    static std::map<std::string, FormatPtr> cache;
    const std::string id = icu::localeId(locale);
    const std::string amount = decimalDollars(cents);

    std::lock_guard lock(mutex);
    auto [it, inserted] = cache.try_emplace(id);
    if (inserted) it->second = openUSDFormat(id);
    const UNumberFormat* f = it->second.get();
    if (!f) return QString::fromStdString(amount);
    return icu::fillString([&](UChar* out, int32_t cap, UErrorCode* st) {
        return unum_formatDecimal(f, amount.data(), static_cast<int32_t>(amount.size()), out, cap, nullptr, st);
    });
}

}  // namespace text
