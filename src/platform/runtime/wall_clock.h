#pragma once
#include "platform/runtime/clock.h"
#include "platform/runtime/date.h"

namespace rt {

// Wall-clock dates for records' timestamps (never for measuring intervals: use the executor's clock).
class WallClock {
public:
    virtual ~WallClock() = default;
    virtual Date now() const = 0;
};

class SystemWallClock final : public WallClock {
public:
    Date now() const override;
};

// For tests: stands still until told.
class FixedWallClock final : public WallClock {
public:
    explicit FixedWallClock(Date date = Date{}) : date_(date) {}
    Date now() const override { return date_; }
    void set(Date date) { date_ = date; }
    void advance(double seconds) { date_ = date_.addingSeconds(seconds); }

private:
    Date date_;
};

// For tests on virtual time: dates that move with an executor's clock, from `start` at the moment of creation.
class ClockWallClock final : public WallClock {
public:
    ClockWallClock(const Clock& clock, Date start) : clock_(clock), start_(start), origin_(clock.now()) {}
    Date now() const override;

private:
    const Clock& clock_;
    Date start_;
    Instant origin_;
};

}  // namespace rt
