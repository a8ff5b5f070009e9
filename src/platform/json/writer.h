#pragma once
#include "platform/json/list_traits.h"
#include "platform/json/scalars.h"
#include "platform/json/value.h"
#include <QList>
#include <optional>
#include <type_traits>
#include <string_view>
#include <utility>
#include <vector>

namespace json {

namespace detail {

// The stored form of one member: the scalars of scalars.h, an app type through its `encode(const T&)`
// (found by argument-dependent lookup), lists element by element.
template <class T>
Value encodeValue(const T& v) {
    if constexpr (requires { json::toJson(v); }) {
        return json::toJson(v);
    } else if constexpr (requires { encode(v); }) {
        return encode(v);
    } else if constexpr (requires { v.begin(); v.end(); typename T::value_type; }) {
        Value array = Value::array();
        for (const auto& element : v) array.push_back(encodeValue(element));
        return array;
    } else {
        static_assert(sizeof(T) == 0, "no stored JSON form for this type");
    }
}

}  // namespace detail

// A list through an encoder, e.g. the stored bag: json::encodeArray(lines, [](auto& l) { return encode(l); }).
template <class List, class Encode>
Value encodeArray(const List& items, Encode encode) {
    Value array = Value::array();
    for (const auto& item : items) array.push_back(encode(item));
    return array;
}

// Builds one object in the stored form; absent optionals leave their key out:
//
//     json::Writer w;
//     w.set("id", line.id);                                  // QUuid -> upper-case text
//     w.setIfPresent("pricingResolved", line.pricingResolved);
//     w.set("options", line.options);                        // each element through encode(const Option&)
//     return std::move(w).take();
class Writer {
public:
    Writer() : object_(Value::object()) {}

    Writer& set(std::string_view key, Value&& v) {
        object_[std::string(key)] = std::move(v);
        return *this;
    }
    template <class T>
    Writer& set(std::string_view key, const T& v) {
        return set(key, detail::encodeValue(v));
    }
    // With an explicit encoder: for each element when `v` is a list the encoder takes elements of (checked
    // first, so a generic lambda encodes elements), else for the value as a whole.
    template <class T, class Encode>
    Writer& set(std::string_view key, const T& v, Encode encode) {
        if constexpr (detail::ListTraits<T>::isList) {
            if constexpr (std::is_invocable_v<Encode&, const typename detail::ListTraits<T>::Element&>) {
                return set(key, encodeArray(v, std::move(encode)));
            } else {
                return set(key, Value(encode(v)));
            }
        } else {
            return set(key, Value(encode(v)));
        }
    }

    template <class T>
    Writer& setIfPresent(std::string_view key, const std::optional<T>& v) {
        if (v) set(key, *v);
        return *this;
    }
    template <class T, class Encode>
    Writer& setIfPresent(std::string_view key, const std::optional<T>& v, Encode encode) {
        if (v) set(key, *v, std::move(encode));
        return *this;
    }
    // An explicit null, for the few records that write one rather than leaving the key out.
    Writer& setNull(std::string_view key) { return set(key, Value(nullptr)); }

    const Value& value() const& { return object_; }
    Value take() && { return std::move(object_); }

private:
    Value object_;
};

}  // namespace json
