/*
 * Prices and measures boost levels from the catalogue record each entry links to, with a fixed
 * answer whenever that link is absent.
 */
#include "buffs/records/BoostRules.h"

#include "buffs/records/CharacterBoost.h"
#include "buffs/records/PlayerCharacterBoosts.h"
#include "common/CheckedMath.h"

#include <algorithm>

namespace vr {

std::int32_t NextLevelCost(const PlayerCharacterBoost& boost) {
    if (!boost.Boost) {
        return kMaxInt32;
    }
    const std::int64_t cost =
        static_cast<std::int64_t>(boost.Boost->BaseCost) +
        static_cast<std::int64_t>(boost.Boost->Inflation) * static_cast<std::int64_t>(boost.CurrentLevel);
    // BaseCost 10, Inflation 5 and CurrentLevel 3 give 25. The lower clamp keeps a very negative
    // sum from wrapping in the narrowing cast.
    return cost >= kMaxInt32 ? kMaxInt32 : static_cast<std::int32_t>(std::max<std::int64_t>(cost, kMinInt32));
}

bool BelowMaxLevel(const PlayerCharacterBoost& boost) {
    // A MaxLevel of 0 or less means no cap, and an entry without a link also passes.
    return !boost.Boost || boost.Boost->MaxLevel <= 0 || boost.CurrentLevel < boost.Boost->MaxLevel;
}

float BoostStrength(const PlayerCharacterBoost& boost) {
    return boost.Boost ? boost.Boost->Amount * static_cast<float>(boost.CurrentLevel) : 0.0f;
}

float BoostStrength(const PlayerCharacterBoosts* boosts, BoostType type) {
    if (!boosts) {
        return 0.0f;
    }
    for (const auto& entry : boosts->items) {
        if (entry && entry->Boost && entry->Boost->BoostType == type) {
            return BoostStrength(*entry);
        }
    }
    return 0.0f;
}

}  // namespace vr
