#pragma once

// The arithmetic of a level-up: the XP cost of a level and the prestige points
// it pays. Pure functions of their inputs; nothing here reads or writes a record.
//
// Guarantees:
// - the cost is rounded to nearest with halves to even, formed in single
//   precision; a cost past the 32-bit range is the largest 32-bit value, never
//   a wrapped (negative) price;
// - a reward that cannot be computed (division by zero, a non-finite ratio,
//   more than one prestige boost in a list, a 64-bit overflow anywhere) is the
//   largest 64-bit value, so the screens show it for what it is.

#include "buffs/records/InstancedPartyBoost.h"
#include "common/BigInteger.h"
#include "progression/records/ProgressionConfigs.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace vr {

struct PlayerCharacterBoosts;

// XP needed to buy level toLevel: Base x XPFactor x (toLevel - 1).
std::int32_t GetCostToLevel(const PrestigeConfig& config, std::int32_t toLevel);
bool CanLevel(const PrestigeConfig& config, const BigInteger& xpBalance, std::int32_t toLevel);

// a + b, held at the end of the 64-bit range instead of wrapping.
std::int64_t SaturatingAdd(std::int64_t a, std::int64_t b);

struct PrestigeRewardInputs {
    BigInteger GoldEarned;
    std::int32_t PPFactorGold = 0;
    std::int32_t Renown = 0;
    std::int32_t PPFactorRenown = 0;
    // May be absent.
    const PlayerCharacterBoosts* CharacterBoosts = nullptr;
    float PPBoostFactor = 0.0f;
    const std::vector<InstancedPartyBoost>* AchievementBoosts = nullptr;
    bool PP2x = false;
};

// The reward and the parts the prestige info shows.
struct PrestigeRewardBreakdown {
    static constexpr std::int64_t kFailed = std::numeric_limits<std::int64_t>::max();
    static constexpr std::int64_t kFailedPart = kFailed / 2;

    bool Failed = false;
    std::int64_t GoldPart = 0;
    std::int64_t RenownPart = 0;
    std::int64_t DoubledPart = 0;
    std::int64_t Total = 0;
    // floor(factor x 100); 100 without boosts, 0 when the factor was never formed.
    std::int64_t BoostPercent = 0;
};

PrestigeRewardBreakdown CalculatePrestigeReward(const PrestigeRewardInputs& inputs);

}  // namespace vr
