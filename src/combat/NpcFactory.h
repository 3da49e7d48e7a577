#pragma once

#include "combat/records/InstancedNpcCharacter.h"

#include <array>
#include <memory>

namespace vr::engine {
class Random;
}

namespace vr {

struct BaseNpcCharacter;
struct NpcBaseData;
struct NpcCategory;
struct NpcQualityModifier;

// BaseTierFactor + BaseTierModifier^(tier − 1), in single precision.
float GetTierModifierForTier(const NpcBaseData& table, int tierNumber);

// The first quality entry of the table for the quality; when the table
// holds none (logged once per table and quality), that quality at 1.
const NpcQualityModifier* FindQualityModifier(const NpcBaseData& table, EnemyQuality quality);

// An enemy from a base table, a category, a quality entry, a tier and a
// difficulty, with the chosen character or, without one, a random one of
// the category (one draw). A missing quality entry counts as a multiplier of
// 1 and a category without characters gives an enemy without one; both are
// logged once. A product that is not a number, or too large, gives the
// largest HP or damage; a non-finite factor is clamped to the float range.
std::shared_ptr<InstancedNpcCharacter> MakeInstancedNpcCharacter(
    const NpcBaseData& table, const NpcCategory& category, const NpcQualityModifier* quality, int tierNumber,
    float difficultyMod, std::shared_ptr<const BaseNpcCharacter> chosen, engine::Random& random);

// Red, green, blue and alpha of the mark of a quality.
std::array<float, 4> EnemyQualityColor(EnemyQuality quality);

}  // namespace vr
