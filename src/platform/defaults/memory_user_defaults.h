#pragma once
#include "platform/defaults/user_defaults.h"
#include "platform/json/value.h"
#include <map>

namespace defaults {

// Keeps the values in memory only: for unit tests, and the base of the file-backed store.
class MemoryUserDefaults : public UserDefaults {
public:
    MemoryUserDefaults() = default;

    // Kept in memory, for tests: key -> the stored form at the time.
    bool keepAside(const QString& key) override;
    const std::map<QString, json::Value>& keptAside() const { return keptAside_; }

protected:
    std::optional<json::Value> stored(const QString& key) const override;
    bool store(const QString& key, json::Value storedForm) override;
    bool erase(const QString& key) override;

    // Every entry in its stored form: one JSON object, key -> value.
    json::Value entries_ = json::Value::object();

private:
    std::map<QString, json::Value> keptAside_;
};

}  // namespace defaults
