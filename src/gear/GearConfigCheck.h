#pragma once

// One check of the configuration rows the gear, enchant and stat rules look
// up, made once when the game data has loaded. Each missing or doubled row is
// logged as an error; the game goes on with the run-time rules: the first row
// of a key counts, a missing rarity modifier counts as 1, a missing gear stat
// row as zeros, a missing enchant level is left out of the roll.
//
// Public interface: the character tracker calls CheckGearConfigRows on the
// core-data-loaded signal.

#include <cstdint>
#include <string>
#include <vector>

namespace vr {

struct VersionConfig;
struct DropConfig;

// The problems found, one line each, in a fixed order; also logged.
std::vector<std::string> CheckGearConfigRows(const VersionConfig* version, const DropConfig* drop);

}  // namespace vr
