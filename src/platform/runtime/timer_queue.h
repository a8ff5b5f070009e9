#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <unordered_map>
#include <utility>

#include "platform/runtime/executor.h"
#include "platform/runtime/instant.h"

namespace rt {

// Pending timers in deadline order; equal deadlines fire in the order they were scheduled.
class TimerQueue {
public:
    TimerId add(Instant at, std::function<void()> fn);
    bool cancel(TimerId id);
    std::optional<Instant> nextDeadline() const;
    // Removes and returns the earliest timer due at `now`, or an empty function.
    std::function<void()> popDue(Instant now);
    std::size_t size() const { return byDeadline_.size(); }
    bool empty() const { return byDeadline_.empty(); }
    void clear();

private:
    using Key = std::pair<std::int64_t, std::uint64_t>;
    std::map<Key, std::function<void()>> byDeadline_;
    std::unordered_map<std::uint64_t, std::int64_t> deadlines_;
    std::uint64_t nextId_ = 1;
};

}  // namespace rt
