#pragma once

// How a character's boosts are priced and read.
//
// Guarantees: a level's cost is computed in 64 bits and saturates at the
// 32-bit maximum, which no balance reaches in practice, so an overflowing
// cost is never affordable.

#include <cstdint>

namespace vr {

struct PlayerCharacterBoost;
struct PlayerCharacterBoosts;
enum class BoostType : int;

// BaseCost + Inflation x level of the linked boost, in 64 bits, saturated to
// the 32-bit maximum; the maximum when no catalogue boost is linked.
std::int32_t NextLevelCost(const PlayerCharacterBoost& boost);
// Whether the linked boost's `MaxLevel` (when above 0) allows one more level.
bool BelowMaxLevel(const PlayerCharacterBoost& boost);
// The strength Amount x CurrentLevel of the linked boost; 0 without a link.
float BoostStrength(const PlayerCharacterBoost& boost);
// The strength of the entry whose linked boost has that type; 0 without a
// record, an entry or a link.
float BoostStrength(const PlayerCharacterBoosts* boosts, BoostType type);

}  // namespace vr
