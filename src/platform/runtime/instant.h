#pragma once
#include <chrono>
#include <compare>
#include <cstdint>
#include <iosfwd>

namespace rt {

using Duration = std::chrono::nanoseconds;

// A point on an executor's continuous clock (nanoseconds from an arbitrary origin). Only differences and order
// mean anything; wall-clock dates are `Date`.
struct Instant {
    std::int64_t ns = 0;

    constexpr Instant& operator+=(Duration d) { ns += d.count(); return *this; }
    constexpr Instant& operator-=(Duration d) { ns -= d.count(); return *this; }
    friend constexpr Instant operator+(Instant a, Duration d) { return Instant{a.ns + d.count()}; }
    friend constexpr Instant operator+(Duration d, Instant a) { return a + d; }
    friend constexpr Instant operator-(Instant a, Duration d) { return Instant{a.ns - d.count()}; }
    friend constexpr Duration operator-(Instant a, Instant b) { return Duration{a.ns - b.ns}; }

    constexpr auto operator<=>(const Instant&) const = default;
    constexpr bool operator==(const Instant&) const = default;
};

// Readable test failures ("12.5s" rather than raw bytes).
void PrintTo(const Instant& instant, std::ostream* os);

}  // namespace rt
