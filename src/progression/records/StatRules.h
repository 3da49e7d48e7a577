#pragma once

#include "progression/records/BaseStat.h"

#include <vector>

namespace vr {

// Whether the list's HP stat has a combat value above 0: the one rule for a
// character, run member or hero still standing. A list without an HP stat
// has none left.
bool HpAboveZero(const std::vector<BaseStat>& stats);

}  // namespace vr
