#include "platform/runtime/timer_queue.h"

namespace rt {

TimerId TimerQueue::add(Instant at, std::function<void()> fn) {
    const std::uint64_t id = nextId_++;
    byDeadline_.emplace(Key{at.ns, id}, std::move(fn));
    deadlines_.emplace(id, at.ns);
    return TimerId{id};
}

bool TimerQueue::cancel(TimerId id) {
    auto it = deadlines_.find(id.value);
    if (it == deadlines_.end()) return false;
    byDeadline_.erase(Key{it->second, id.value});
    deadlines_.erase(it);
    return true;
}

std::optional<Instant> TimerQueue::nextDeadline() const {
    if (byDeadline_.empty()) return std::nullopt;
    return Instant{byDeadline_.begin()->first.first};
}

std::function<void()> TimerQueue::popDue(Instant now) {
    if (byDeadline_.empty()) return {};
    auto it = byDeadline_.begin();
    if (it->first.first > now.ns) return {};
    auto fn = std::move(it->second);
    deadlines_.erase(it->first.second);
    byDeadline_.erase(it);
    return fn;
}

void TimerQueue::clear() {
    // Moved out first: destroying a callback may cancel other timers.
    auto doomed = std::move(byDeadline_);
    byDeadline_.clear();
    deadlines_.clear();
}

}  // namespace rt
