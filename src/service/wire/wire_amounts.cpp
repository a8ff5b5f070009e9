#include "service/wire/wire_amounts.h"

bool totalsAddUp(std::int64_t subtotalCents, std::int64_t taxCents, std::int64_t totalCents) {
    std::int64_t sum = 0;
    if (subtotalCents < 0 || taxCents < 0 || __builtin_add_overflow(subtotalCents, taxCents, &sum)) return false;
    return sum == totalCents;
}
