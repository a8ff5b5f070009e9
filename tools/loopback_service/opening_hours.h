#pragma once
#include <chrono>
#include <optional>
#include <string>

namespace loopback {

// The deli's opening hours: the same window every day, in the deli's own time ("America/Chicago").
struct OpeningHours {
    using TimePoint = std::chrono::system_clock::time_point;

    int opensAtMinute = 0;          // minutes after midnight
    int closesAtMinute = 24 * 60;   // after the opening; 24 * 60 closes at the day's end

    static OpeningHours aroundTheClock() { return {}; }
    // "07:00-22:00" on a 24-hour clock ("24:00" closes at the day's end); nothing for any other form or a window
    // that closes before it opens.
    static std::optional<OpeningHours> parse(const std::string& text);

    bool isAroundTheClock() const { return opensAtMinute == 0 && closesAtMinute == 24 * 60; }
    bool isOpen(TimePoint at) const;
    // The first opening at or after `at`; nothing around the clock.
    std::optional<TimePoint> nextOpening(TimePoint at) const;
    // The closing of the day that holds `at`; nothing around the clock.
    std::optional<TimePoint> closingOfTheDay(TimePoint at) const;
    // Whether two moments fall on one day of the deli's calendar.
    static bool sameDeliDay(TimePoint a, TimePoint b);
    // The hours as the deli's pages state them, e.g. "Open every day from 7:00 AM to 10:00 PM, Central Time."
    std::string text() const;

    bool operator==(const OpeningHours&) const = default;
};

}  // namespace loopback
