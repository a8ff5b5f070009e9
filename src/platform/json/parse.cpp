#include "platform/json/parse.h"
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace json {
namespace {

// Deeper documents are refused, as the phone's decoder refuses them; it also bounds the recursion of
// everything that walks a document afterwards (writing, comparing, decoding).
constexpr std::size_t maxDepth = 512;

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

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Lenient scanning for salvage: it only finds where things end, and leaves every judgement to the strict parse.
class MemberScanner {
public:
    explicit MemberScanner(std::string_view text) : text_(text) {}

    bool atEnd() const { return pos_ >= text_.size(); }
    char peek() const { return text_[pos_]; }
    void advance() { ++pos_; }
    void skipSpaces() {
        while (!atEnd() && isSpace(peek())) ++pos_;
    }

    // A string from its opening quote to its closing one, escapes skipped whole; nothing when the text ends first.
    std::optional<std::string_view> string() {
        const std::size_t start = pos_++;
        while (!atEnd()) {
            const char c = text_[pos_++];
            if (c == '\\') {
                ++pos_;
            } else if (c == '"') {
                return text_.substr(start, pos_ - start);
            }
        }
        return std::nullopt;
    }

    // A value up to the "," or "}" that ends it at the top level (not included). Brackets are only counted,
    // however deep and however mismatched, and strings skipped; nothing when the text ends first.
    std::optional<std::string_view> value() {
        const std::size_t start = pos_;
        std::size_t depth = 0;
        while (!atEnd()) {
            const char c = peek();
            if (c == '"') {
                if (!string()) return std::nullopt;
                continue;
            }
            if (depth == 0 && (c == ',' || c == '}')) return text_.substr(start, pos_ - start);
            if (c == '[' || c == '{') {
                ++depth;
            } else if ((c == ']' || c == '}') && depth > 0) {
                --depth;
            }
            ++pos_;
        }
        return std::nullopt;
    }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

}  // namespace

std::optional<Value> parse(std::string_view text) { return parseWithin(text, maxDepth); }

std::optional<Value> readableMembers(std::string_view text) {
    MemberScanner scan(text);
    scan.skipSpaces();
    if (scan.atEnd() || scan.peek() != '{') return std::nullopt;
    scan.advance();
    Value members = Value::object();
    auto& kept = members.get_ref<Value::object_t&>();
    for (;;) {
        scan.skipSpaces();
        if (scan.atEnd() || scan.peek() != '"') break;  // the end of the object, or nothing more to find
        const std::optional<std::string_view> keyText = scan.string();
        if (!keyText) break;
        scan.skipSpaces();
        if (scan.atEnd() || scan.peek() != ':') break;
        scan.advance();
        // A value the text ends in may have been cut short: only one closed by "," or "}" counts.
        const std::optional<std::string_view> valueText = scan.value();
        if (!valueText) break;
        const std::optional<Value> key = parseWithin(*keyText, 0);
        // One level less: the member must also read back inside the object it is written into.
        std::optional<Value> value = parseWithin(*valueText, maxDepth - 1);
        if (key && key->is_string() && value) kept.try_emplace(key->get<std::string>(), std::move(*value));
        if (scan.peek() == '}') break;
        scan.advance();
    }
    return members;
}

std::optional<Value> parse(QByteArrayView bytes) {
    return parse(std::string_view(bytes.data(), static_cast<std::size_t>(bytes.size())));
}

}  // namespace json
