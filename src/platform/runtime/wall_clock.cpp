#include "platform/runtime/wall_clock.h"

#include <chrono>

namespace rt {

Date SystemWallClock::now() const {
    using namespace std::chrono;
    const auto us = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    return Date::fromUnixSeconds(static_cast<double>(us) / 1e6);
}

Date ClockWallClock::now() const {
    const auto elapsed = std::chrono::duration<double>(clock_.now() - origin_);
    return start_.addingSeconds(elapsed.count());
}

}  // namespace rt
