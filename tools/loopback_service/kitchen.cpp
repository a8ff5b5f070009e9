/*
 * Works out an order's kitchen state from its status string, the time it took that status and the
 * length of each stay; it keeps no state and takes no lock of its own.
 */
#include "loopback_service/kitchen.h"

namespace loopback {

KitchenSchedule KitchenSchedule::everyStep(std::chrono::milliseconds step) { return {step, step, step}; }

std::chrono::milliseconds KitchenSchedule::stayIn(const std::string& status) const {
    if (status == "new") return received;
    if (status == "preparing") return preparing;
    if (status == "ready") return ready;
    return std::chrono::milliseconds(0);
}

std::optional<std::string> nextKitchenStatus(const std::string& status) {
    if (status == "new") return "preparing";
    if (status == "preparing") return "ready";
    if (status == "ready") return "completed";
    return std::nullopt;
}

bool isCancellable(const std::string& status) {
    return status == "pending_payment" || nextKitchenStatus(status).has_value();
}

void followSchedule(std::string& status, KitchenClock::time_point& since, const KitchenSchedule& schedule,
                    KitchenClock::time_point now) {
    for (;;) {
        const std::chrono::milliseconds stay = schedule.stayIn(status);
        const std::optional<std::string> next = nextKitchenStatus(status);
        if (stay <= std::chrono::milliseconds(0) || !next || now < since + stay) return;
        status = *next;
        // Adding the stay, not taking `now`, lets one call make several steps: with stays of 100
        // ms, a look after 250 ms goes from "new" to "ready", with 50 ms of that stay used.
        since += stay;
    }
}

}  // namespace loopback
