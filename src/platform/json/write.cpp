#include "platform/json/write.h"
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace json {
namespace {

constexpr double twoTo53 = 9007199254740992.0;

void appendInteger(std::string& out, auto v) {
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

void appendString(std::string& out, const std::string& s) {
    static constexpr char hex[] = "0123456789abcdef";
    out.push_back('"');
    std::size_t runStart = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c >= 0x20 && c != '"' && c != '\\' && c != '/') continue;
        out.append(s, runStart, i - runStart);
        runStart = i + 1;
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '/': out += "\\/"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            out += "\\u00";
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 0xF]);
        }
    }
    out.append(s, runStart, s.size() - runStart);
    out.push_back('"');
}

bool appendValue(std::string& out, const Value& v) {
    switch (v.type()) {
    case Value::value_t::null: out += "null"; return true;
    case Value::value_t::boolean: out += v.get<bool>() ? "true" : "false"; return true;
    case Value::value_t::number_integer: appendInteger(out, v.get<Value::number_integer_t>()); return true;
    case Value::value_t::number_unsigned: appendInteger(out, v.get<Value::number_unsigned_t>()); return true;
    case Value::value_t::number_float: {
        const double d = v.get<double>();
        if (!std::isfinite(d)) return false;
        out += formatDouble(d);
        return true;
    }
    case Value::value_t::string: appendString(out, v.get_ref<const std::string&>()); return true;
    case Value::value_t::array: {
        out.push_back('[');
        bool first = true;
        for (const Value& element : v) {
            if (!first) out.push_back(',');
            first = false;
            if (!appendValue(out, element)) return false;
        }
        out.push_back(']');
        return true;
    }
    case Value::value_t::object: {
        out.push_back('{');
        bool first = true;
        for (const auto& [key, element] : v.get_ref<const Value::object_t&>()) {
            if (!first) out.push_back(',');
            first = false;
            appendString(out, key);
            out.push_back(':');
            if (!appendValue(out, element)) return false;
        }
        out.push_back('}');
        return true;
    }
    case Value::value_t::binary:
    case Value::value_t::discarded: return false;
    }
    return false;
}

}  // namespace

std::string formatDouble(double value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    if (value == 0) return std::signbit(value) ? "-0" : "0";

    // Shortest round-trip digits and the decimal exponent, from "-d.ddde-XX".
    char buf[40];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    const std::string_view sci(buf, static_cast<std::size_t>(r.ptr - buf));
    const std::size_t e = sci.find('e');
    std::string digits;
    for (char c : sci.substr(0, e))
        if (c >= '0' && c <= '9') digits.push_back(c);
    int exponent = 0;
    std::from_chars(sci.data() + e + 1 + (sci[e + 1] == '+' ? 1 : 0), sci.data() + sci.size(), exponent);

    std::string out = value < 0 ? "-" : "";
    const double magnitude = std::fabs(value);
    if (magnitude > twoTo53 || magnitude < 1e-4) {
        out.push_back(digits[0]);
        if (digits.size() > 1) {
            out.push_back('.');
            out.append(digits, 1);
        }
        out.push_back('e');
        out.push_back(exponent < 0 ? '-' : '+');
        const int absExponent = std::abs(exponent);
        if (absExponent < 10) out.push_back('0');
        appendInteger(out, absExponent);
        return out;
    }
    if (exponent < 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-exponent - 1), '0');
        out += digits;
        return out;
    }
    const auto integerDigits = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() <= integerDigits) {
        out += digits;
        out.append(integerDigits - digits.size(), '0');
    } else {
        out.append(digits, 0, integerDigits);
        out.push_back('.');
        out.append(digits, integerDigits);
    }
    return out;
}

bool writeTo(std::string& out, const Value& value) {
    out.clear();
    if (appendValue(out, value)) return true;
    out.clear();
    return false;
}

QByteArray write(const Value& value) {
    std::string text;
    if (!writeTo(text, value)) return {};
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace json
