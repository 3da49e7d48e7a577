#pragma once

namespace vr {

// The history metrics a feature can report. DailyRoll is derived: the history
// manager sets it from the player record's TotalRolls.
enum class MetricCategory : int {
    DailyRoll = 23,
};

}  // namespace vr
