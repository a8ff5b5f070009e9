#include "platform/json/scalars.h"
#include <cmath>
#include <limits>

namespace json {
namespace {

constexpr double twoTo53 = 9007199254740992.0;

bool isHexDigit(QChar c) {
    const char16_t u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
}

bool isBase64Digit(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

}  // namespace

bool read(const Value& v, QString& out) {
    if (!v.is_string()) return false;
    out = toQString(v.get_ref<const std::string&>());
    return true;
}

bool read(const Value& v, bool& out) {
    if (!v.is_boolean()) return false;
    out = v.get<bool>();
    return true;
}

bool read(const Value& v, std::int64_t& out) {
    // Unsigned first: nlohmann stores every non-negative integer as unsigned.
    if (v.is_number_unsigned()) {
        const auto u = v.get<Value::number_unsigned_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return false;
        out = static_cast<std::int64_t>(u);
        return true;
    }
    if (v.is_number_integer()) {
        out = v.get<Value::number_integer_t>();
        return true;
    }
    if (v.is_number_float()) {
        // 1.0 and 1e2 are whole numbers written another way; above 2^53 a double no longer says which integer.
        const double d = v.get<double>();
        if (std::trunc(d) != d || std::fabs(d) > twoTo53) return false;
        out = static_cast<std::int64_t>(d);
        return true;
    }
    return false;
}

bool read(const Value& v, int& out) {
    std::int64_t wide = 0;
    if (!read(v, wide)) return false;
    if (wide < std::numeric_limits<int>::min() || wide > std::numeric_limits<int>::max()) return false;
    out = static_cast<int>(wide);
    return true;
}

bool read(const Value& v, double& out) {
    if (!v.is_number()) return false;
    out = v.get<double>();
    return true;
}

bool read(const Value& v, Date& out) {
    if (!v.is_number()) return false;
    out = Date{v.get<double>()};
    return true;
}

bool read(const Value& v, QUuid& out) {
    if (!v.is_string()) return false;
    const std::string& s = v.get_ref<const std::string&>();
    if (s.size() != 36) return false;
    auto id = parseUuid(QString::fromLatin1(s.data(), 36));
    if (!id) return false;
    out = *id;
    return true;
}

bool read(const Value& v, QByteArray& out) {
    if (!v.is_string()) return false;
    const std::string& s = v.get_ref<const std::string&>();
    auto bytes = decodeBase64(QByteArrayView(s.data(), static_cast<qsizetype>(s.size())));
    if (!bytes) return false;
    out = std::move(*bytes);
    return true;
}

bool read(const Value& v, QStringList& out) {
    if (!v.is_array()) return false;
    QStringList items;
    items.reserve(static_cast<qsizetype>(v.size()));
    for (const Value& element : v) {
        if (!element.is_string()) return false;
        items.push_back(toQString(element.get_ref<const std::string&>()));
    }
    out = std::move(items);
    return true;
}

QString uuidString(const QUuid& id) { return id.toString(QUuid::WithoutBraces).toUpper(); }

std::optional<QUuid> parseUuid(QStringView text) {
    // QUuid::fromString also takes braces and other shapes; the stored form is exactly 8-4-4-4-12.
    if (text.size() != 36) return std::nullopt;
    for (qsizetype i = 0; i < 36; ++i) {
        const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
        if (hyphen ? text[i] != u'-' : !isHexDigit(text[i])) return std::nullopt;
    }
    return QUuid::fromString(text);
}

std::optional<QByteArray> decodeBase64(QByteArrayView text) {
    // Qt alone would accept missing padding and stray characters.
    const qsizetype n = text.size();
    if (n % 4 != 0) return std::nullopt;
    qsizetype padding = 0;
    if (n > 0 && text[n - 1] == '=') padding = (n > 1 && text[n - 2] == '=') ? 2 : 1;
    for (qsizetype i = 0; i < n - padding; ++i)
        if (!isBase64Digit(text[i])) return std::nullopt;
    return QByteArray::fromBase64(text.toByteArray());
}

Value toJson(const QString& v) { return toUtf8(v); }
Value toJson(const char* utf8) { return std::string(utf8); }
Value toJson(const QUuid& v) { return toUtf8(uuidString(v)); }

Value toJson(const QByteArray& v) {
    const QByteArray encoded = v.toBase64();
    return std::string(encoded.constData(), static_cast<std::size_t>(encoded.size()));
}

Value toJson(const QStringList& v) {
    Value array = Value::array();
    for (const QString& s : v) array.push_back(toUtf8(s));
    return array;
}

}  // namespace json
