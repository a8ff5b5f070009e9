#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <iterator>
#include <optional>
#include <type_traits>

#include "platform/json/reader.h"
#include "platform/json/write.h"
#include "platform/json/writer.h"

// Stored lists (the bag, the usuals, the orders) are read as a whole: one element that does not decode makes
// the whole list unreadable, and the caller keeps its start value.
//
//     auto cart = decodeStoredList(bytes, decodeCartLine);   // std::optional<QList<CartLine>>
//     QByteArray bytes = encodeStoredList(cart);

template <class Decode>
auto decodeStoredList(QByteArrayView bytes, Decode decode)
    -> std::optional<QList<typename std::invoke_result_t<Decode&, const json::Value&>::value_type>> {
    using T = typename std::invoke_result_t<Decode&, const json::Value&>::value_type;
    const auto document = json::parse(bytes);
    if (!document) return std::nullopt;
    auto items = json::decodeArray(*document, decode);
    if (!items) return std::nullopt;
    return QList<T>(std::make_move_iterator(items->begin()), std::make_move_iterator(items->end()));
}

// The JSON text of a list in the stored form; empty when it cannot be encoded.
template <class T>
QByteArray encodeStoredList(const QList<T>& items) {
    return json::write(json::encodeArray(items, [](const T& item) { return encode(item); }));
}

// One record as JSON text (the keychain keeps the checkout attempt, pending checkout and contact this way).
template <class T>
QByteArray encodeStoredRecord(const T& record) {
    return json::write(encode(record));
}

template <class Decode>
auto decodeStoredRecord(QByteArrayView bytes, Decode decode) {
    return json::decodeDocument(bytes, decode);
}
