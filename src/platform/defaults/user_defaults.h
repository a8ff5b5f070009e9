#pragma once
#include "platform/json/value.h"
#include "platform/observation/observable.h"
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>

namespace defaults {

// The user-defaults store: typed values by key, read with the phone platform's conversions.
// Subclasses keep the stored values; this class turns them into what each getter promises:
//  - string: a string as is; a number as its text (12 -> "12", true -> "1"); anything else -> nothing.
//  - boolean: a bool; a number != 0; a string starting with Y/y/T/t, or with a digit 1-9 after an optional
//    sign and zeros. Missing -> false.
//  - doubleValue / integer: numbers and bools converted; a string by its longest numeric prefix ("12abc" -> 12,
//    "12.9" -> 12 as integer, "abc" -> 0). Missing -> 0.
//  - data: only a value stored as data (strings are never taken for data).
//  - array / stringArray: only a stored array (stringArray: every element a string).
//  - object: whatever is stored, as JSON; data shows as {"$data": "<base64>"}.
// A view reading a key while it evaluates (see platform/observation) is told when that key is written or removed.
// Setters return false when the value could not be kept: a non-finite number anywhere in it (the old value
// stays), or a failed file write (the value still reads back in this process). Callers may ignore it.
class UserDefaults {
public:
    virtual ~UserDefaults() = default;

    std::optional<QString> string(const QString& key) const;
    bool boolean(const QString& key) const;
    double doubleValue(const QString& key) const;
    std::int64_t integer(const QString& key) const;
    std::optional<QByteArray> data(const QString& key) const;
    std::optional<json::Value> array(const QString& key) const;
    std::optional<QStringList> stringArray(const QString& key) const;
    std::optional<json::Value> object(const QString& key) const;
    bool contains(const QString& key) const { return read(key).has_value(); }

    bool set(const QString& key, const QString& value);
    bool set(const QString& key, const char* value) { return set(key, QString::fromUtf8(value)); }
    bool set(const QString& key, bool value);
    bool set(const QString& key, double value);
    bool set(const QString& key, std::int64_t value);
    bool set(const QString& key, int value) { return set(key, static_cast<std::int64_t>(value)); }
    bool set(const QString& key, const QByteArray& value);
    bool set(const QString& key, const QStringList& value);
    // Any JSON value: arrays and objects as they are; null removes the key.
    bool set(const QString& key, const json::Value& value);
    bool remove(const QString& key);

    // Keeps the value stored under `key` as it is now somewhere beside the store, for whoever wants to look at
    // it, before a caller that could not read it replaces it. False when nothing is stored or it could not be
    // kept.
    virtual bool keepAside(const QString& key) = 0;

protected:
    // The stored form of one entry, as the subclass keeps it (data and objects wrapped, see the .cpp).
    virtual std::optional<json::Value> stored(const QString& key) const = 0;
    virtual bool store(const QString& key, json::Value storedForm) = 0;
    virtual bool erase(const QString& key) = 0;

private:
    std::optional<json::Value> read(const QString& key) const;
    bool write(const QString& key, json::Value storedForm);
    bool drop(const QString& key);
    void announce(const QString& key);

    // Watched keys: those some view read.
    mutable std::unordered_map<QString, std::unique_ptr<observation::Source>> sources_;
};

}  // namespace defaults
