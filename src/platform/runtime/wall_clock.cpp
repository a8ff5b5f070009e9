#include "platform/runtime/wall_clock.h"

#include <chrono>

namespace rt {

Date SystemWallClock::now() const {
    using namespace std::chrono;
    const auto us = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    return Date::fromUnixSeconds(static_cast<double>(us) / 1e6);
}

}  // namespace rt
