#pragma once
#include "platform/json/list_traits.h"
#include "platform/json/parse.h"
#include "platform/json/scalars.h"
#include "platform/json/value.h"
#include <QList>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace json {

namespace detail {

template <class Decode>
using Decoded = typename std::invoke_result_t<Decode&, const Value&>::value_type;

// A decoder is any callable `std::optional<X>(const Value&)`. When `T` is a list of X (std::vector or QList)
// the value must be an array whose every element decodes; otherwise the decoder reads the value itself.
template <class T, class Decode>
bool decodeInto(const Value& v, T& out, Decode& decode) {
    using X = Decoded<Decode>;
    if constexpr (isListOf<T, X>) {
        if (!v.is_array()) return false;
        T items;
        items.reserve(static_cast<decltype(items.size())>(v.size()));
        for (const Value& element : v) {
            std::optional<X> item = decode(element);
            if (!item) return false;
            items.push_back(std::move(*item));
        }
        out = std::move(items);
        return true;
    } else {
        std::optional<X> item = decode(v);
        if (!item) return false;
        out = std::move(*item);
        return true;
    }
}

}  // namespace detail

// Reads one JSON object as a table of members. The first violation fails the reader and every later call is
// a no-op, so a decoder states its keys once and checks ok() at the end:
//
//     json::Reader r(v);                                   // not an object -> failed
//     r.required("id", line.id);                           // absent or null -> fail; wrong type -> fail
//     r.optional("pricingResolved", line.pricingResolved); // absent or null -> nullopt; wrong type -> fail
//     r.withDefault("quantity", line.quantity, 1);         // absent or null -> 1; wrong type -> fail
//     r.required("options", line.options, decodeOption);   // nested decoder; lists all-or-nothing
//     if (!r.ok()) return std::nullopt;
//
// Unknown keys are ignored. Members read before a failure may already be written into the caller's value;
// decoders return nothing when ok() is false, so no caller sees a half-read value.
class Reader {
public:
    explicit Reader(const Value& v);
    explicit Reader(Value&&) = delete;  // the reader keeps a pointer: the object must outlive it

    bool ok() const noexcept { return ok_; }
    // The first violation, e.g. "quantity: wrong type", for logs.
    const std::string& error() const noexcept { return error_; }
    // Fails the reader from a decoder's own check (an unknown status text, a rule between two members).
    void fail(std::string_view key, std::string_view why);

    // The member as stored (null included), or nullptr when absent or when the reader has failed.
    const Value* find(std::string_view key) const;

    template <class T>
    Reader& required(std::string_view key, T& out) {
        if (const Value* v = member(key, true)) check(key, read(*v, out));
        return *this;
    }
    template <class T, class Decode>
    Reader& required(std::string_view key, T& out, Decode decode) {
        if (const Value* v = member(key, true)) check(key, detail::decodeInto(*v, out, decode));
        return *this;
    }

    template <class T>
    Reader& optional(std::string_view key, std::optional<T>& out) {
        if (!ok_) return *this;
        if (const Value* v = member(key, false)) {
            T value{};
            if (check(key, read(*v, value))) out = std::move(value);
        } else {
            out.reset();
        }
        return *this;
    }
    template <class T, class Decode>
    Reader& optional(std::string_view key, std::optional<T>& out, Decode decode) {
        if (!ok_) return *this;
        if (const Value* v = member(key, false)) {
            T value{};
            if (check(key, detail::decodeInto(*v, value, decode))) out = std::move(value);
        } else {
            out.reset();
        }
        return *this;
    }

    template <class T, class U = T>
    Reader& withDefault(std::string_view key, T& out, U&& fallback) {
        if (!ok_) return *this;
        if (const Value* v = member(key, false)) {
            check(key, read(*v, out));
        } else {
            out = std::forward<U>(fallback);
        }
        return *this;
    }
    template <class T, class Decode, class U = T>
    Reader& withDefault(std::string_view key, T& out, U&& fallback, Decode decode) {
        if (!ok_) return *this;
        if (const Value* v = member(key, false)) {
            check(key, detail::decodeInto(*v, out, decode));
        } else {
            out = std::forward<U>(fallback);
        }
        return *this;
    }

private:
    // The member's value when present and not null. Absent or null fails the reader if the key is required.
    const Value* member(std::string_view key, bool isRequired);
    bool check(std::string_view key, bool readOk);

    const Value* object_ = nullptr;
    bool ok_ = true;
    std::string error_;
};

// A whole array through a decoder, all or nothing (a stored bag, a list of orders).
template <class Decode>
std::optional<std::vector<detail::Decoded<Decode>>> decodeArray(const Value& v, Decode decode) {
    std::vector<detail::Decoded<Decode>> items;
    if (!detail::decodeInto(v, items, decode)) return std::nullopt;
    return items;
}

// Parse then decode; nothing when either step fails.
template <class Decode>
auto decodeDocument(QByteArrayView bytes, Decode decode) -> std::invoke_result_t<Decode&, const Value&> {
    std::optional<Value> document = parse(bytes);
    if (!document) return std::nullopt;
    return decode(*document);
}

}  // namespace json
