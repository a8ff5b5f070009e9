#include "platform/defaults/user_defaults.h"
#include "platform/json/scalars.h"
#include "platform/json/write.h"
#include <clocale>
#include <cstdlib>
#include <locale.h>
#include <cmath>
#include <limits>
#include <string>

namespace defaults {
namespace {

// Stored forms. Data and dictionaries are wrapped so that neither can be mistaken for the other, nor data
// for a string; everything else is stored as the JSON value it is.
constexpr const char* dataTag = "$data";
constexpr const char* objectTag = "$object";

const json::Value* wrapped(const json::Value& v, const char* tag) {
    if (!v.is_object() || v.size() != 1) return nullptr;
    const auto it = v.find(tag);
    return it == v.end() ? nullptr : &*it;
}

std::optional<QByteArray> storedData(const json::Value& v) {
    const json::Value* inner = wrapped(v, dataTag);
    if (!inner) return std::nullopt;
    return json::as<QByteArray>(*inner);
}

// JSON has no form for NaN or infinity: a value holding one could never be saved, and would stop every
// later save of the whole store.
bool holdsNonFinite(const json::Value& v) {
    if (v.is_number_float()) return !std::isfinite(v.get<double>());
    if (v.is_array() || v.is_object()) {
        for (const json::Value& element : v)
            if (holdsNonFinite(element)) return true;
    }
    return false;
}

std::int64_t clampToInt64(double d) {
    if (std::isnan(d)) return 0;
    // 2^63 is exactly representable; anything at or above it saturates.
    if (d >= 9223372036854775808.0) return std::numeric_limits<std::int64_t>::max();
    if (d <= -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(d);
}

std::int64_t integerOf(const json::Value& v) {
    if (v.is_number_unsigned()) {
        const auto u = v.get<std::uint64_t>();
        return u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
                   ? std::numeric_limits<std::int64_t>::max()
                   : static_cast<std::int64_t>(u);
    }
    if (v.is_number_integer()) return v.get<std::int64_t>();
    return clampToInt64(v.get<double>());
}

// Text as the phone's string-to-number conversions read it: leading spaces skipped, then the longest
// numeric prefix; nothing numeric gives 0.
qsizetype skipSpaces(const QString& s) {
    qsizetype i = 0;
    while (i < s.size() && s[i].isSpace()) ++i;
    return i;
}

bool isDigit(const QString& s, qsizetype i) { return i < s.size() && s[i] >= u'0' && s[i] <= u'9'; }

double doubleFromText(const QString& s) {
    qsizetype i = skipSpaces(s);
    bool negative = false;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) negative = s[i++] == u'-';
    std::string number;
    bool sawDigit = false;
    while (isDigit(s, i)) number.push_back(static_cast<char>(s[i++].unicode())), sawDigit = true;
    if (i < s.size() && s[i] == u'.') {
        number.push_back('.');
        ++i;
        while (isDigit(s, i)) number.push_back(static_cast<char>(s[i++].unicode())), sawDigit = true;
    }
    if (!sawDigit) return 0;
    if (i < s.size() && (s[i] == u'e' || s[i] == u'E')) {
        qsizetype j = i + 1;
        std::string exponent = "e";
        if (j < s.size() && (s[j] == u'+' || s[j] == u'-')) exponent.push_back(static_cast<char>(s[j++].unicode()));
        if (isDigit(s, j)) {
            while (isDigit(s, j)) exponent.push_back(static_cast<char>(s[j++].unicode()));
            number += exponent;
        }
    }
    // The C locale: the user's locale may use a decimal comma. Overflow gives infinity, underflow zero.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    const double value = strtod_l(number.c_str(), nullptr, cLocale);
    return negative ? -value : value;
}

std::int64_t integerFromText(const QString& s) {
    qsizetype i = skipSpaces(s);
    bool negative = false;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) negative = s[i++] == u'-';
    // Accumulate negatively so that the minimum is reachable; saturate on overflow.
    std::int64_t value = 0;
    constexpr std::int64_t lowest = std::numeric_limits<std::int64_t>::min();
    bool overflow = false;
    while (isDigit(s, i)) {
        const int digit = s[i++].unicode() - u'0';
        if (value < (lowest + digit) / 10) overflow = true;
        if (!overflow) value = value * 10 - digit;
    }
    if (overflow) return negative ? lowest : std::numeric_limits<std::int64_t>::max();
    if (negative) return value;
    return value == lowest ? std::numeric_limits<std::int64_t>::max() : -value;
}

bool boolFromText(const QString& s) {
    qsizetype i = skipSpaces(s);
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) ++i;
    while (i < s.size() && s[i] == u'0') ++i;
    if (i >= s.size()) return false;
    const char16_t c = s[i].unicode();
    return c == u'Y' || c == u'y' || c == u'T' || c == u't' || (c >= u'1' && c <= u'9');
}

}  // namespace

std::optional<QString> UserDefaults::string(const QString& key) const {
    const auto v = read(key);
    if (!v) return std::nullopt;
    if (v->is_string()) return json::toQString(v->get_ref<const std::string&>());
    if (v->is_boolean()) return v->get<bool>() ? QStringLiteral("1") : QStringLiteral("0");
    if (v->is_number_unsigned()) return QString::number(v->get<std::uint64_t>());
    if (v->is_number_integer()) return QString::number(v->get<std::int64_t>());
    if (v->is_number_float()) return QString::fromStdString(json::formatDouble(v->get<double>()));
    return std::nullopt;
}

bool UserDefaults::boolean(const QString& key) const {
    const auto v = read(key);
    if (!v) return false;
    if (v->is_boolean()) return v->get<bool>();
    if (v->is_number_float()) return v->get<double>() != 0;
    if (v->is_number()) return integerOf(*v) != 0;
    if (v->is_string()) return boolFromText(json::toQString(v->get_ref<const std::string&>()));
    return false;
}

double UserDefaults::doubleValue(const QString& key) const {
    const auto v = read(key);
    if (!v) return 0;
    if (v->is_number()) return v->get<double>();
    if (v->is_boolean()) return v->get<bool>() ? 1 : 0;
    if (v->is_string()) return doubleFromText(json::toQString(v->get_ref<const std::string&>()));
    return 0;
}

std::int64_t UserDefaults::integer(const QString& key) const {
    const auto v = read(key);
    if (!v) return 0;
    if (v->is_number()) return integerOf(*v);
    if (v->is_boolean()) return v->get<bool>() ? 1 : 0;
    if (v->is_string()) return integerFromText(json::toQString(v->get_ref<const std::string&>()));
    return 0;
}

std::optional<QByteArray> UserDefaults::data(const QString& key) const {
    const auto v = read(key);
    if (!v) return std::nullopt;
    return storedData(*v);
}

std::optional<json::Value> UserDefaults::array(const QString& key) const {
    auto v = read(key);
    if (!v || !v->is_array()) return std::nullopt;
    return v;
}

std::optional<QStringList> UserDefaults::stringArray(const QString& key) const {
    const auto v = read(key);
    if (!v) return std::nullopt;
    return json::as<QStringList>(*v);
}

std::optional<json::Value> UserDefaults::object(const QString& key) const {
    auto v = read(key);
    if (!v) return std::nullopt;
    if (const json::Value* inner = wrapped(*v, objectTag)) return *inner;
    return v;
}

bool UserDefaults::set(const QString& key, const QString& value) { return write(key, json::toUtf8(value)); }
bool UserDefaults::set(const QString& key, bool value) { return write(key, value); }
bool UserDefaults::set(const QString& key, std::int64_t value) { return write(key, value); }
bool UserDefaults::set(const QString& key, const QStringList& value) { return write(key, json::toJson(value)); }

bool UserDefaults::set(const QString& key, double value) {
    if (!std::isfinite(value)) return false;  // the old value stays
    return write(key, value);
}

bool UserDefaults::set(const QString& key, const QByteArray& value) {
    return write(key, json::Value{{dataTag, json::toJson(value)}});
}

bool UserDefaults::set(const QString& key, const json::Value& value) {
    if (value.is_null()) return drop(key);
    if (holdsNonFinite(value)) return false;  // the old value stays
    if (value.is_object()) return write(key, json::Value{{objectTag, value}});
    return write(key, value);
}

bool UserDefaults::remove(const QString& key) { return drop(key); }

std::optional<json::Value> UserDefaults::read(const QString& key) const {
    // Only a reader that re-evaluates (a view) needs its key watched: others are not worth the entry.
    if (observation::isTracking()) {
        auto it = sources_.find(key);
        if (it == sources_.end()) it = sources_.emplace(key, std::make_unique<observation::Source>()).first;
        it->second->recordRead();
    }
    return stored(key);
}

bool UserDefaults::write(const QString& key, json::Value storedForm) {
    const bool kept = store(key, std::move(storedForm));
    announce(key);
    return kept;
}

bool UserDefaults::drop(const QString& key) {
    const bool done = erase(key);
    announce(key);
    return done;
}

void UserDefaults::announce(const QString& key) {
    if (auto it = sources_.find(key); it != sources_.end()) it->second->changed();
}

}  // namespace defaults
