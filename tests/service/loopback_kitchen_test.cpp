// The loopback service's kitchen schedule, opening hours and pickup slots, at chosen moments.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "loopback_service/kitchen.h"
#include "loopback_service/opening_hours.h"
#include "loopback_service/pickup_slots.h"
#include "loopback_service/service_time.h"

using namespace std::chrono_literals;

namespace {

using loopback::KitchenSchedule;
using loopback::OpeningHours;

// Takes only texts that parseTime can read, because its result is dereferenced without a check.
std::chrono::system_clock::time_point at(const std::string& utc) { return *loopback::parseTime(utc); }

// A late look may pass several stays at once, so the cases check both the status reached and the
// moment its stay began. With ten-second stays the moves fall at 10, 20 and 30 seconds, and a stay
// that is exactly over counts as passed: 9 s is still new, 10 s is preparing.
TEST(LoopbackKitchen, APaidOrderMovesOnByEachStayThatHasPassed) {
    struct Case {
        const char* what;
        KitchenSchedule schedule;
        std::string status;
        std::chrono::seconds elapsed;
        std::string expected;
        std::chrono::seconds sinceMovedBy;  // where the current state's stay starts, after the start
    };
    const KitchenSchedule tens = KitchenSchedule::everyStep(10s);
    // A zero stay holds the order where it is, however long ago it began. In the 10, 0, 10
    // schedule the order leaves new after 10 seconds and then stays in preparing, although the
    // stay after it is not zero. Unpaid and cancelled orders don't move under any elapsed time,
    // and their stay's start is left alone.
    const Case cases[] = {
        {"within the first stay", tens, "new", 9s, "new", 0s},
        {"the first stay over", tens, "new", 10s, "preparing", 10s},
        {"a late look", tens, "new", 25s, "ready", 20s},
        {"the road's end", tens, "new", 30s, "completed", 30s},
        {"long after", tens, "new", 3600s, "completed", 30s},
        {"by hand only", KitchenSchedule::everyStep(0s), "new", 3600s, "new", 0s},
        {"held while preparing", {10s, 0s, 10s}, "new", 3600s, "preparing", 10s},
        {"unpaid", tens, "pending_payment", 3600s, "pending_payment", 0s},
        {"cancelled", tens, "cancelled", 3600s, "cancelled", 0s},
    };
    // The clock's epoch serves as the start, since only differences from it matter here.
    const loopback::KitchenClock::time_point start{};
    for (const Case& c : cases) {
        std::string status = c.status;
        loopback::KitchenClock::time_point since = start;
        // Both status and since are changed in place, so each case works on fresh copies made
        // above.
        loopback::followSchedule(status, since, c.schedule, start + c.elapsed);
        EXPECT_EQ(status, c.expected) << c.what;
        // The new stay starts when the previous one ended, not when somebody looked. A look at 25
        // s finds ready since 20 s, so five seconds of that stay are already used up.
        EXPECT_EQ(since, start + c.sinceMovedBy) << c.what;
    }
}

TEST(LoopbackKitchen, TheRoadAndWhatCanBeCancelled) {
    EXPECT_EQ(loopback::nextKitchenStatus("new"), "preparing");
    EXPECT_EQ(loopback::nextKitchenStatus("preparing"), "ready");
    EXPECT_EQ(loopback::nextKitchenStatus("ready"), "completed");
    // These states have no next step, which is told apart from a status by an empty optional.
    for (const char* end : {"completed", "cancelled", "pending_payment", "payment_failed", "expired"})
        EXPECT_EQ(loopback::nextKitchenStatus(end), std::nullopt) << end;
    // Being cancellable is not the same as having a next step: pending_payment can be cancelled
    // although the kitchen never moves it on.
    for (const char* open : {"pending_payment", "new", "preparing", "ready"}) EXPECT_TRUE(loopback::isCancellable(open));
    for (const char* closed : {"completed", "cancelled", "payment_failed", "expired"})
        EXPECT_FALSE(loopback::isCancellable(closed)) << closed;
}

TEST(LoopbackHours, ReadsAWindowOnATwentyFourHourClock) {
    // Times are kept as minutes after midnight, so 07:00 is 420 and 22:00 is 1320. 24:00 is
    // accepted as the end of a day, but the end must be later than the start, which rules out
    // equal times and windows over midnight. Hours need two digits, minutes stay below 60, and a
    // trailing space is refused.
    const std::pair<const char*, std::optional<OpeningHours>> cases[] = {
        {"07:00-22:00", OpeningHours{7 * 60, 22 * 60}},
        {"00:00-24:00", OpeningHours::aroundTheClock()},
        {"10:30-24:00", OpeningHours{10 * 60 + 30, 24 * 60}},
        {"7:00-22:00", std::nullopt},
        {"22:00-07:00", std::nullopt},
        {"07:00-07:00", std::nullopt},
        {"07:00-24:01", std::nullopt},
        {"24:00-24:00", std::nullopt},
        {"07:60-22:00", std::nullopt},
        {"07:00-22:00 ", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(OpeningHours::parse(text), expected) << text;
}

TEST(LoopbackHours, OpenClosedAndTheNextOpeningInTheDelisTime) {
    const OpeningHours hours{7 * 60, 22 * 60};
    // Winter: Central Standard Time, six hours behind UTC.
    EXPECT_FALSE(hours.isOpen(at("2026-01-05T12:59:00Z")));
    // The opening minute belongs to the window: 13:00 UTC is 7:00 AM local time.
    EXPECT_TRUE(hours.isOpen(at("2026-01-05T13:00:00Z")));
    // The UTC date is already the 6th, but locally it is 9:59 PM on the 5th, so the test also
    // covers the change of date.
    EXPECT_TRUE(hours.isOpen(at("2026-01-06T03:59:00Z")));
    // The closing minute is outside the window: at 10:00 PM sharp the deli is closed.
    EXPECT_FALSE(hours.isOpen(at("2026-01-06T04:00:00Z")));
    // At 6:30 AM local time the next opening is later on the same day.
    EXPECT_EQ(hours.nextOpening(at("2026-01-05T12:30:00Z")), at("2026-01-05T13:00:00Z"));
    // At 10:30 PM local time today's opening is past, so the answer is 7:00 AM on the following
    // day.
    EXPECT_EQ(hours.nextOpening(at("2026-01-06T04:30:00Z")), at("2026-01-06T13:00:00Z"));
    EXPECT_EQ(hours.closingOfTheDay(at("2026-01-05T20:00:00Z")), at("2026-01-06T04:00:00Z"));
    // Summer: Central Daylight Time, five hours behind.
    EXPECT_TRUE(hours.isOpen(at("2026-07-06T12:00:00Z")));
    // The same 10:00 PM closing is 03:00 UTC in summer and 04:00 UTC in winter, so the offset has
    // to come from the date asked about.
    EXPECT_EQ(hours.closingOfTheDay(at("2026-07-06T12:00:00Z")), at("2026-07-07T03:00:00Z"));

    EXPECT_TRUE(OpeningHours::aroundTheClock().isOpen(at("2026-01-05T11:45:00Z")));
    // Hours without a closing have no next opening to report.
    EXPECT_EQ(OpeningHours::aroundTheClock().nextOpening(at("2026-01-05T11:45:00Z")), std::nullopt);
    EXPECT_EQ(hours.text(), "Open every day from 7:00 AM to 10:00 PM, Central Time.");
    // Minute 0 is written as midnight, and minute 750 as 12:30 PM, the hour where a twelve-hour
    // clock is easily got wrong.
    EXPECT_EQ((OpeningHours{0, 12 * 60 + 30}).text(), "Open every day from midnight to 12:30 PM, Central Time.");
    EXPECT_EQ(OpeningHours::aroundTheClock().text(), "Open every day, around the clock.");
}

TEST(LoopbackHours, PickupSlotsStayInsideTheDaysHours) {
    struct Case {
        const char* now;
        OpeningHours hours;
        std::size_t slots;
        const char* firstStart;  // nothing without slots
    };
    const OpeningHours day{7 * 60, 22 * 60};
    // First starts fall on quarter hours and leave a gap after now: 9:20 PM gives 9:45, not 9:30.
    // Before opening, the list starts at 7:00 AM; after closing it is empty and doesn't run on
    // into the next day.
    const Case cases[] = {
        {"2026-01-05T20:00:00Z", day, 8, "2026-01-05T20:15:00.000Z"},                   // 2 PM: a full list
        {"2026-01-06T03:20:00Z", day, 1, "2026-01-06T03:45:00.000Z"},                   // 9:20 PM: one before 10
        {"2026-01-06T04:30:00Z", day, 0, nullptr},                                      // closed for the day
        {"2026-01-05T11:00:00Z", day, 8, "2026-01-05T13:00:00.000Z"},                   // 5 AM: from the opening
        {"2026-01-05T11:30:00Z", OpeningHours::aroundTheClock(), 8, "2026-01-05T11:45:00.000Z"},
    };
    for (const Case& c : cases) {
        const nlohmann::json answer = loopback::pickupSlotsAnswer(at(c.now), c.hours, 15, 1);
        const nlohmann::json& slots = answer["slots"];
        // Has to stop the test on a mismatch, because the first slot is read below and indexing an
        // empty constant array is undefined.
        ASSERT_EQ(slots.size(), c.slots) << c.now;
        if (c.firstStart) {
            EXPECT_EQ(slots[0]["starts_at"], c.firstStart) << c.now;
        }
        for (const nlohmann::json& slot : slots) {
            // The promised time is checked as well as the start, so a slot that begins before
            // closing but would be ready at 10:00 PM or later fails.
            const auto promised = at(slot["promised_at"].get<std::string>());
            EXPECT_TRUE(c.hours.isOpen(promised)) << c.now << ' ' << slot.dump();
        }
    }
}

}  // namespace
