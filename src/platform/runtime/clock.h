#pragma once
#include "platform/runtime/instant.h"

namespace rt {

// A continuous clock: for code that only needs to read the time, not to schedule work.
class Clock {
public:
    virtual ~Clock() = default;
    virtual Instant now() const = 0;
};

}  // namespace rt
