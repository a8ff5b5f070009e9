#pragma once
#include <cstdint>
#include <optional>

// Money is signed 64-bit US cents. Sums and products of cents go through these helpers so that an
// amount that would leave the 64-bit range becomes "no amount" instead of wrapping into a wrong price.

inline std::optional<std::int64_t> checkedAdd(std::int64_t a, std::int64_t b) {
    std::int64_t result = 0;
    if (__builtin_add_overflow(a, b, &result)) return std::nullopt;
    return result;
}

inline std::optional<std::int64_t> checkedMultiply(std::int64_t a, std::int64_t b) {
    std::int64_t result = 0;
    if (__builtin_mul_overflow(a, b, &result)) return std::nullopt;
    return result;
}

// Adds b to a running total that may already have overflowed.
inline std::optional<std::int64_t> checkedAdd(std::optional<std::int64_t> a, std::int64_t b) {
    return a ? checkedAdd(*a, b) : std::nullopt;
}
