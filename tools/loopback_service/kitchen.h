#pragma once
#include <chrono>
#include <optional>
#include <string>

// The loopback service's kitchen: a paid order goes received ("new") → preparing → ready → picked up
// ("completed"), on a schedule or by hand. Nothing here knows HTTP; the service asks it while it holds its lock.
namespace loopback {

using KitchenClock = std::chrono::steady_clock;

// How long a paid order stays in each kitchen state before it moves on by itself. Zero keeps it there until it is
// moved by hand.
struct KitchenSchedule {
    std::chrono::milliseconds received{0};
    std::chrono::milliseconds preparing{0};
    std::chrono::milliseconds ready{0};

    // The same stay in every state; zero for a kitchen that moves orders only by hand.
    static KitchenSchedule everyStep(std::chrono::milliseconds step);
    // How long an order stays in `status`; zero for a state the kitchen does not move on by itself.
    std::chrono::milliseconds stayIn(const std::string& status) const;
    bool operator==(const KitchenSchedule&) const = default;
};

// The state after `status` on the kitchen's road; nothing at its end or off it (unpaid, failed, cancelled).
std::optional<std::string> nextKitchenStatus(const std::string& status);
// Whether an order in `status` can still be cancelled: before it is picked up, paid or not.
bool isCancellable(const std::string& status);

// Moves an order in `status` since `since` on by every stay of the schedule that has passed by `now`. Each step
// starts when the one before ended, so a late look finds the order where the schedule has it.
void followSchedule(std::string& status, KitchenClock::time_point& since, const KitchenSchedule& schedule,
                    KitchenClock::time_point now);

}  // namespace loopback
