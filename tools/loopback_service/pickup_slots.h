#pragma once
#include <chrono>

#include <nlohmann/json.hpp>

#include "loopback_service/opening_hours.h"

namespace loopback {

// The service's answer to "pickup/slots" at `now`: up to eight slots a quarter hour apart, from the first quarter
// hour that leaves the kitchen its estimate, inside today's opening hours (each slot's promised time comes before
// the closing). A slot has room for 3 to 12 items by turns; `items` decides which are available.
nlohmann::json pickupSlotsAnswer(std::chrono::system_clock::time_point now, const OpeningHours& hours,
                                 long long estimateMinutes, long long items);

}  // namespace loopback
