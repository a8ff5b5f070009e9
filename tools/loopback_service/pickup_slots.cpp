#include "loopback_service/pickup_slots.h"

#include <algorithm>
#include <optional>
#include <string>

#include "loopback_service/service_time.h"

namespace loopback {

nlohmann::json pickupSlotsAnswer(std::chrono::system_clock::time_point now, const OpeningHours& hours,
                                 long long estimateMinutes, long long items) {
    using std::chrono::minutes;
    const auto earliest = std::chrono::time_point_cast<minutes>(now) + minutes(estimateMinutes);
    std::chrono::system_clock::time_point firstStart =
        earliest + minutes((15 - earliest.time_since_epoch().count() % 15) % 15);
    if (const auto opening = hours.isOpen(firstStart) ? std::nullopt : hours.nextOpening(firstStart))
        firstStart = *opening;
    const std::optional<std::chrono::system_clock::time_point> closing = hours.closingOfTheDay(now);
    nlohmann::json slots = nlohmann::json::array();
    std::optional<std::string> recommendation;
    for (int i = 0; i < 8; ++i) {
        const auto start = firstStart + minutes(15 * i);
        if (closing && start + minutes(5) >= *closing) break;
        const long long remaining = std::max(0LL, 12 - 3LL * ((i + 1) % 4));
        const bool available = remaining >= items;
        if (available && !recommendation) recommendation = formatTime(start);
        slots.push_back(nlohmann::json{{"starts_at", formatTime(start)},
                                       {"promised_at", formatTime(start + minutes(5))},
                                       {"available", available},
                                       {"remaining_units", remaining},
                                       {"estimate_minutes", estimateMinutes},
                                       {"source", "kitchen"}});
    }
    nlohmann::json answer{{"mode", "suggest"},
                          {"timezone", "America/Chicago"},
                          {"external_workload_visible", false},
                          {"slots", slots},
                          {"generated_at", formatTime(now)}};
    if (recommendation) answer["recommendation"] = *recommendation;
    return answer;
}

}  // namespace loopback
