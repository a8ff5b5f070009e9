#pragma once
#include "platform/json/value.h"
#include <QByteArray>
#include <QByteArrayView>
#include <optional>
#include <string>
#include <string_view>

namespace json {

// Strict parse: the whole text is one JSON value (a top-level fragment is fine) and nothing after it but
// whitespace; a NUL byte anywhere fails.
// Comments, NaN, leading zeros, invalid UTF-8, numbers outside the double range and nesting deeper than
// 512 arrays or objects fail.
// A repeated key in an object keeps its first value, as the phone's decoder does.
std::optional<Value> parse(std::string_view text);
std::optional<Value> parse(QByteArrayView bytes);
inline std::optional<Value> parse(const QByteArray& bytes) { return parse(QByteArrayView(bytes)); }
inline std::optional<Value> parse(const std::string& text) { return parse(std::string_view(text)); }
inline std::optional<Value> parse(const char* text) { return parse(std::string_view(text)); }

// Salvage for a text that `parse` refuses but that opens as an object: every top-level member whose key and
// value each read strictly on their own (and would read back inside the object), the first of repeated keys.
// The scan stops where the object's structure breaks off; a member the text ends in may be cut short and is
// left out. Nothing when the text does not open an object.
std::optional<Value> readableMembers(std::string_view text);

}  // namespace json
