/*
 * Maps a server-corrected time to its 02:00-to-02:00 day by shifting it back two hours and
 * flooring to a date, which the day number, day start and countdown all build on.
 */
#include "progress/DailyClock.h"

#include <chrono>

namespace vr::DailyClock {

namespace {

std::chrono::sys_days DayOf(const DateTimeOffset& now) {
    const std::chrono::sys_seconds shifted{std::chrono::seconds(now.ToUnixTimeSeconds() - kBoundaryHourSeconds)};
    return std::chrono::floor<std::chrono::days>(shifted);
}

}  // namespace

int DayOfYear(const DateTimeOffset& now) {
    const std::chrono::sys_days day = DayOf(now);
    const std::chrono::year_month_day date{day};
    const std::chrono::sys_days first{date.year() / std::chrono::January / 1};
    // January 1 at 01:30 UTC still counts as December 31, so it gives 365, or 366 in a leap year.
    return static_cast<int>((day - first).count()) + 1;
}

std::int64_t DayStartSeconds(const DateTimeOffset& now) {
    return std::chrono::duration_cast<std::chrono::seconds>(DayOf(now).time_since_epoch()).count() +
           kBoundaryHourSeconds;
}

std::int64_t SecondsToNextBoundary(const DateTimeOffset& now) {
    return DayStartSeconds(now) + kDaySeconds - now.ToUnixTimeSeconds();
}

}  // namespace vr::DailyClock
