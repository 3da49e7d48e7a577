/*
 * Checks the countdown text and the day number of the dailies against fixed times on 4 March 2026,
 * with two o'clock as the boundary.
 */
#include "progress/DailyClock.h"
#include "progress/screens/ProgressScreens.h"

#include <gtest/gtest.h>

#include <chrono>

namespace vr::test {
namespace {

DateTimeOffset At(int hh, int mm, int ss) {
    using namespace std::chrono;
    const sys_days date = year{2026} / month{3} / day{4};
    const auto at = date + hours{hh} + minutes{mm} + seconds{ss};
    return DateTimeOffset::FromUnixTimeMilliseconds(duration_cast<milliseconds>(at.time_since_epoch()).count());
}

struct CountdownCase {
    int hh, mm, ss;
    const char* shown;
};

TEST(DailiesCountdownTest, TheCountdownRunsToTwoOClockOnTheServerClock) {
    // At most two units are shown and smaller ones are dropped: 23:59:50 is 2 h and 10 s before
    // two o'clock, shown as 02h:00m.
    for (const auto& c : {CountdownCase{23, 59, 50, "02h:00m"}, CountdownCase{1, 59, 50, "10s"},
                          CountdownCase{2, 0, 1, "23h:59m"}, CountdownCase{1, 29, 45, "30m:15s"},
                          CountdownCase{20, 29, 50, "05h:30m"}, CountdownCase{1, 59, 15, "45s"}}) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(DailiesCountdownText(DailyClock::SecondsToNextBoundary(At(c.hh, c.mm, c.ss))), c.shown);
    }
    EXPECT_EQ(DailiesCountdownText(2 * 86400 + 3 * 3600 + 5), "2d:03h");
}

TEST(DailiesCountdownTest, TheDayOfTheDailiesChangesAtTwo) {
    // 4 March is day 63 (31 + 28 + 4); before two o'clock it still counts as 62.
    EXPECT_EQ(DailyClock::DayOfYear(At(1, 59, 59)), 62);
    EXPECT_EQ(DailyClock::DayOfYear(At(2, 0, 0)), 63);
}

}  // namespace
}  // namespace vr::test
