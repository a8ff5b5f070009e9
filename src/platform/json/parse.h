#pragma once
#include "platform/json/value.h"
#include <QByteArray>
#include <QByteArrayView>
#include <optional>
#include <string>
#include <string_view>

namespace json {

// Strict parse: one JSON value (a top-level fragment is fine) and nothing after it but whitespace.
// Comments, NaN, leading zeros, invalid UTF-8, numbers outside the double range and nesting deeper than
// 512 arrays or objects fail.
// A repeated key in an object keeps its first value, as the phone's decoder does.
std::optional<Value> parse(std::string_view text);
std::optional<Value> parse(QByteArrayView bytes);
inline std::optional<Value> parse(const QByteArray& bytes) { return parse(QByteArrayView(bytes)); }
inline std::optional<Value> parse(const std::string& text) { return parse(std::string_view(text)); }
inline std::optional<Value> parse(const char* text) { return parse(std::string_view(text)); }

}  // namespace json
