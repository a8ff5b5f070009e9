#include <gtest/gtest.h>

#include <QDateTime>
#include <cmath>

#include "platform/runtime/wall_clock.h"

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
