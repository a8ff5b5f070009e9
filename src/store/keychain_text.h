#pragma once
#include <QString>
#include <optional>

#include "model/stored_list.h"

// A record read back from its JSON text in the keychain: nothing when there was no text or it does not decode.
template <class T, class Decode>
std::optional<T> decodeKeychainText(const std::optional<QString>& text, Decode decode) {
    if (!text) return std::nullopt;
    return decodeStoredRecord(text->toUtf8(), decode);
}
