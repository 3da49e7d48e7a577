#pragma once

// The daily boundary: a day of the dailies starts at 02:00 UTC on the
// server-corrected clock.

#include "common/DateTimeOffset.h"

#include <cstdint>

namespace vr::DailyClock {

inline constexpr std::int64_t kBoundaryHourSeconds = 2 * 3600;
inline constexpr std::int64_t kDaySeconds = 24 * 3600;

// 1 to 366: the day of the year of the date of (now - 2 h).
int DayOfYear(const DateTimeOffset& now);
// Unix seconds of the boundary that began the day now is in.
std::int64_t DayStartSeconds(const DateTimeOffset& now);
// Seconds from now to the next boundary (1 to 86400).
std::int64_t SecondsToNextBoundary(const DateTimeOffset& now);

}  // namespace vr::DailyClock
