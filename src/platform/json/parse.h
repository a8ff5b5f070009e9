#pragma once
#include "platform/json/value.h"
#include <QByteArray>
#include <QByteArrayView>
#include <cstddef>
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

// The one value that starts at `from` (after any spaces) and the token after it, for readers that pick values
// out of a larger text: `next` is where that token stands when it is one byte long ("," ":" "}" "]" and the
// like). The value reads as strictly as `parse` reads a document, and may hold `depthLimit` levels of arrays
// and objects. Nothing when the value does not read or no one-byte token follows it.
struct ValueAt {
    Value value;
    std::size_t next = 0;
};
std::optional<ValueAt> parseValueAt(std::string_view text, std::size_t from, std::size_t depthLimit);

// How deep `parse` lets a document nest arrays and objects. Deeper documents are refused, as the phone's decoder
// refuses them; it also bounds the recursion of everything that walks a document afterwards (writing,
// comparing, decoding).
inline constexpr std::size_t maxDepth = 512;

}  // namespace json
