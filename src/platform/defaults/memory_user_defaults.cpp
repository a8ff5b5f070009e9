#include "platform/defaults/memory_user_defaults.h"

namespace defaults {

std::optional<json::Value> MemoryUserDefaults::stored(const QString& key) const {
    const auto it = entries_.find(json::toUtf8(key));
    if (it == entries_.end()) return std::nullopt;
    return *it;
}

bool MemoryUserDefaults::store(const QString& key, json::Value storedForm) {
    entries_[json::toUtf8(key)] = std::move(storedForm);
    return true;
}

bool MemoryUserDefaults::erase(const QString& key) {
    entries_.erase(json::toUtf8(key));
    return true;
}

bool MemoryUserDefaults::keepAside(const QString& key) {
    const std::optional<json::Value> value = MemoryUserDefaults::stored(key);
    if (!value) return false;
    keptAside_[key] = *value;
    return true;
}

}  // namespace defaults
