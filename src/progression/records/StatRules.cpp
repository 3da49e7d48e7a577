/*
 * Tests for remaining health using the first HP entry's combatValue; current and max play no part.
 */
#include "progression/records/StatRules.h"

#include <algorithm>

namespace vr {

bool HpAboveZero(const std::vector<BaseStat>& stats) {
    const auto hp =
        std::find_if(stats.begin(), stats.end(), [](const BaseStat& s) { return s.Stat == vr::Stat::HP; });
    return hp != stats.end() && hp->combatValue > 0;
}

}  // namespace vr
