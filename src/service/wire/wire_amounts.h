#pragma once
#include <cstdint>

// Subtotal + tax = total with neither part negative. A sum past the 64-bit range can never be a valid total.
bool totalsAddUp(std::int64_t subtotalCents, std::int64_t taxCents, std::int64_t totalCents);
