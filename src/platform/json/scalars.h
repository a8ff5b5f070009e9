#pragma once
#include "platform/json/value.h"
#include "platform/runtime/date.h"
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <cstdint>
#include <optional>
#include <vector>

namespace json {

// Exact reads of one value. Each returns false and leaves `out` untouched when the value is not of the type;
// nothing is coerced (a string never reads as a number, 0/1 never as a bool).
//  - int64: a JSON integer within the signed 64-bit range, or a number with a fraction part that is exactly
//    integral and within +-2^53 (1.0, 1e2); int: the same, within 32 bits.
//  - double: any number. Date: a number of seconds since 2001-01-01.
//  - QUuid: the 36-character hyphenated form, either case. QByteArray: strict padded standard base64.
//  - QStringList and std::vector<T>: an array whose every element reads, else nothing.
bool read(const Value& v, QString& out);
bool read(const Value& v, bool& out);
bool read(const Value& v, int& out);
bool read(const Value& v, std::int64_t& out);
bool read(const Value& v, double& out);
bool read(const Value& v, Date& out);
bool read(const Value& v, QUuid& out);
bool read(const Value& v, QByteArray& out);
bool read(const Value& v, QStringList& out);

template <class T>
bool read(const Value& v, std::vector<T>& out) {
    if (!v.is_array()) return false;
    std::vector<T> items;
    items.reserve(v.size());
    for (const Value& element : v) {
        T item{};
        if (!read(element, item)) return false;
        items.push_back(std::move(item));
    }
    out = std::move(items);
    return true;
}

template <class T>
std::optional<T> as(const Value& v) {
    T out{};
    if (!read(v, out)) return std::nullopt;
    return out;
}

// Text helpers for UUIDs in the stored form.
QString uuidString(const QUuid& id);                  // upper-case, 36 characters, no braces
std::optional<QUuid> parseUuid(QStringView text);     // exactly 8-4-4-4-12 hex digits, either case
std::optional<QByteArray> decodeBase64(QByteArrayView text);  // strict: padded, standard alphabet, no spaces

// The stored forms. Dates as their double, UUIDs upper-case, data as padded base64.
inline Value toJson(const Value& v) { return v; }
Value toJson(const QString& v);
Value toJson(const char* utf8);
inline Value toJson(bool v) { return v; }
inline Value toJson(int v) { return static_cast<std::int64_t>(v); }
inline Value toJson(std::int64_t v) { return v; }
inline Value toJson(double v) { return v; }
inline Value toJson(Date v) { return v.sinceReferenceDate; }
Value toJson(const QUuid& v);
Value toJson(const QByteArray& v);
Value toJson(const QStringList& v);

}  // namespace json
