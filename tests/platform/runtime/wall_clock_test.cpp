#include <gtest/gtest.h>

#include <QDateTime>
#include <cmath>

#include "platform/runtime/manual_executor.h"
#include "platform/runtime/wall_clock.h"

using namespace std::chrono_literals;

TEST(WallClock, SystemClockIsTodayInTheStoredForm) {
    rt::SystemWallClock clock;
    const double expected = Date::fromQDateTime(QDateTime::currentDateTimeUtc()).sinceReferenceDate;
    EXPECT_NEAR(clock.now().sinceReferenceDate, expected, 2.0);
}

TEST(WallClock, FixedClockMovesOnlyWhenTold) {
    rt::FixedWallClock clock(Date{90});
    EXPECT_EQ(clock.now(), Date{90});
    clock.advance(10.5);
    EXPECT_EQ(clock.now(), Date{100.5});
    clock.set(Date{-1});
    EXPECT_EQ(clock.now(), Date{-1});
}

TEST(WallClock, ClockWallClockFollowsVirtualTime) {
    rt::ManualExecutor ex(rt::Instant{} + 5h);
    rt::ClockWallClock clock(ex, Date{1000});
    EXPECT_EQ(clock.now(), Date{1000});
    ex.advance(90s);
    EXPECT_EQ(clock.now(), Date{1090});
    ex.advance(250ms);
    EXPECT_DOUBLE_EQ(clock.now().sinceReferenceDate, 1090.25);
}
