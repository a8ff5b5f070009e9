#include "platform/json/parse.h"
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace json {
namespace {

// Builds the document from nlohmann's SAX events in one pass, like its own DOM parser, but keeps the first of
// repeated keys: the value of a later duplicate is skipped event by event without being built.
class FirstKeyWinsBuilder {
public:
    FirstKeyWinsBuilder(Value& root, std::size_t depthLimit) : root_(root), depthLimit_(depthLimit) {}

    bool null() { return put(nullptr); }
    bool boolean(bool v) { return put(v); }
    bool number_integer(Value::number_integer_t v) { return put(v); }
    bool number_unsigned(Value::number_unsigned_t v) { return put(v); }
    bool number_float(Value::number_float_t v, const std::string& text) {
        // nlohmann refuses overflow (1e400) itself; a non-zero number that underflows to zero is refused
        // here for the same reason: the value in the text cannot be represented.
        if (v == 0 && hasNonZeroDigit(text)) return false;
        return put(v);
    }
    bool string(std::string& v) { return put(std::move(v)); }
    bool binary(Value::binary_t&) { return false; }

    bool start_object(std::size_t) { return open(Value::value_t::object); }
    bool start_array(std::size_t) { return open(Value::value_t::array); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }

    bool key(std::string& k) {
        if (skipDepth_ >= 0) return true;
        auto [it, inserted] = stack_.back()->get_ref<Value::object_t&>().try_emplace(std::move(k));
        if (inserted) {
            slot_ = &it->second;
        } else {
            skipDepth_ = 0;  // the next value belongs to a repeated key: skip it whole
        }
        return true;
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

private:
    static bool hasNonZeroDigit(const std::string& text) {
        for (char c : text) {
            if (c == 'e' || c == 'E') break;
            if (c >= '1' && c <= '9') return true;
        }
        return false;
    }

    // Where the next value goes: the root, the end of the open array, or the slot of the last key.
    Value* target() {
        if (stack_.empty()) return &root_;
        Value* parent = stack_.back();
        if (parent->is_array()) {
            auto& items = parent->get_ref<Value::array_t&>();
            items.emplace_back();
            return &items.back();
        }
        return slot_;
    }

    template <class V>
    bool put(V&& v) {
        if (skipDepth_ >= 0) {
            if (skipDepth_ == 0) skipDepth_ = -1;
            return true;
        }
        *target() = std::forward<V>(v);
        return true;
    }

    bool open(Value::value_t type) {
        if (skipDepth_ >= 0) {
            if (stack_.size() + static_cast<std::size_t>(skipDepth_) == depthLimit_) return false;
            ++skipDepth_;
            return true;
        }
        if (stack_.size() == depthLimit_) return false;
        Value* container = target();
        *container = Value(type);
        stack_.push_back(container);
        return true;
    }

    bool close() {
        if (skipDepth_ >= 0) {
            if (--skipDepth_ == 0) skipDepth_ = -1;
            return true;
        }
        stack_.pop_back();
        return true;
    }

    Value& root_;
    std::size_t depthLimit_;
    std::vector<Value*> stack_;
    Value* slot_ = nullptr;
    int skipDepth_ = -1;  // >= 0 while skipping a repeated key's value: the nesting depth inside it
};

// The strict parse, with room for `depthLimit` levels of arrays and objects.
std::optional<Value> parseWithin(std::string_view text, std::size_t depthLimit) {
    if (text.empty()) return std::nullopt;
    // nlohmann's lexer takes a NUL byte for the end of its input, so "{}" NUL "garbage" would pass as "{}". No
    // NUL can stand in JSON text (a string holds it only escaped), so one anywhere refuses the whole text.
    if (text.find('\0') != std::string_view::npos) return std::nullopt;
    Value root;
    FirstKeyWinsBuilder builder(root, depthLimit);
    const char* begin = text.data();
    const char* end = begin + text.size();
    if (!Value::sax_parse(begin, end, &builder, nlohmann::json::input_format_t::json, /*strict=*/true,
                          /*ignore_comments=*/false)) {
        return std::nullopt;
    }
    return root;
}

// Finds where the one value at the start of a text ends, without building it: the strict parse fails at the
// token after a whole value, and the failure says how many bytes were read up to and including that token.
class ValueEndFinder {
public:
    explicit ValueEndFinder(std::size_t depthLimit) : depthLimit_(depthLimit) {}

    bool null() { return put(); }
    bool boolean(bool) { return put(); }
    bool number_integer(Value::number_integer_t) { return put(); }
    bool number_unsigned(Value::number_unsigned_t) { return put(); }
    bool number_float(Value::number_float_t, const std::string&) { return put(); }
    bool string(std::string&) { return put(); }
    bool binary(Value::binary_t&) { return false; }
    bool start_object(std::size_t) { return open(); }
    bool start_array(std::size_t) { return open(); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }
    bool key(std::string&) { return true; }

    bool parse_error(std::size_t bytesRead, const std::string&, const nlohmann::detail::exception&) {
        if (complete_) bytesReadAfterValue_ = bytesRead;
        return false;
    }

    // Bytes read through the token that follows the whole value; nothing when the value is not whole.
    std::optional<std::size_t> bytesReadAfterValue() const { return bytesReadAfterValue_; }

private:
    bool put() {
        complete_ = depth_ == 0;
        return true;
    }
    bool open() {
        if (depth_ == depthLimit_) return false;
        ++depth_;
        return true;
    }
    bool close() {
        complete_ = --depth_ == 0;
        return true;
    }

    std::size_t depthLimit_;
    std::size_t depth_ = 0;
    bool complete_ = false;
    std::optional<std::size_t> bytesReadAfterValue_;
};

}  // namespace

std::optional<Value> parse(std::string_view text) { return parseWithin(text, maxDepth); }

std::optional<ValueAt> parseValueAt(std::string_view text, std::size_t from, std::size_t depthLimit) {
    if (from >= text.size()) return std::nullopt;
    ValueEndFinder finder(depthLimit);
    // A parse that succeeds ran to the end of the text (or to a NUL byte): no token follows the value.
    if (Value::sax_parse(text.data() + from, text.data() + text.size(), &finder,
                         nlohmann::json::input_format_t::json, /*strict=*/true, /*ignore_comments=*/false)) {
        return std::nullopt;
    }
    const std::optional<std::size_t> read = finder.bytesReadAfterValue();
    if (!read || *read == 0 || from + *read > text.size()) return std::nullopt;
    const std::size_t last = from + *read - 1;
    // The last byte read is the token after the value only if that token is one byte long: the value and the
    // spaces before the token then read strictly on their own. ("1 tru," also fails at a ",".)
    std::optional<Value> value = parseWithin(text.substr(from, last - from), depthLimit);
    if (!value) return std::nullopt;
    return ValueAt{std::move(*value), last};
}

std::optional<Value> parse(QByteArrayView bytes) {
    return parse(std::string_view(bytes.data(), static_cast<std::size_t>(bytes.size())));
}

}  // namespace json
