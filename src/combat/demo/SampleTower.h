#pragma once

#include "combat/TowerCombatPolicy.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vr {

// A small tower over the sample party, made in code: two encounters a
// floor, two floors a landing, `landings` landings and one category.
TowerCombatContext MakeSampleTower(int landings);

// Climbs the sample tower headless with the seed to its top, a defeat or the
// frame limit, one line per strike, tile, floor and landing, then the outcome.
std::vector<std::string> RunSampleTower(std::uint64_t seed, int landings = 2, int maxFrames = 400000);

}  // namespace vr
