#pragma once

#include <QHash>
#include <cstddef>
#include <list>
#include <utility>

namespace ui {

// A bounded map that drops the least recently used entry when full, so a screen's working set (its text runs,
// fonts, marks, pictures) stays in whatever else passes through. Main thread only, like the view layer.
// Keys need qHash and ==.
template <class Key, class Value>
class LruCache {
public:
    explicit LruCache(std::size_t capacity) : capacity_(capacity ? capacity : 1) {}

    // The cached value, marked as just used; null when absent.
    Value* find(const Key& key) {
        auto it = index_.find(key);
        if (it == index_.end()) return nullptr;
        order_.splice(order_.begin(), order_, it.value());
        return &it.value()->second;
    }

    // Stores the value (replacing any with that key) as the most recent, dropping the oldest when over capacity.
    Value& insert(const Key& key, Value value) {
        if (Value* existing = find(key)) {
            *existing = std::move(value);
            return *existing;
        }
        order_.emplace_front(key, std::move(value));
        index_.insert(key, order_.begin());
        if (order_.size() > capacity_) {
            index_.remove(order_.back().first);
            order_.pop_back();
        }
        return order_.front().second;
    }

    std::size_t size() const { return order_.size(); }
    std::size_t capacity() const { return capacity_; }
    void clear() {
        index_.clear();
        order_.clear();
    }

private:
    using Entry = std::pair<Key, Value>;
    std::size_t capacity_;
    std::list<Entry> order_;  // most recent first
    QHash<Key, typename std::list<Entry>::iterator> index_;
};

}  // namespace ui
