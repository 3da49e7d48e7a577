/*
 * Prices a level and works out the prestige points a level-up pays, from nothing but the values
 * passed in. Gold and renown each become a whole-number base, the boosts are summed into one float
 * factor, Part scales and truncates each base, and the parts are added with overflow checks. A
 * helper that cannot form its result throws RewardFailure, which CalculatePrestigeReward catches
 * and turns into the failed breakdown, so callers get a result and not that exception.
 */
#include "progression/PrestigeMath.h"

#include "buffs/records/BoostRules.h"
#include "buffs/records/CharacterBoost.h"
#include "buffs/records/PlayerCharacterBoosts.h"

#include <cmath>
#include <optional>
#include <stdexcept>

namespace vr {

namespace {

constexpr float kInt64Limit = 9223372036854775808.0f;  // 2^63, exact in a float

// A float truncated toward zero, or none when it is not finite or out of range.
std::optional<std::int64_t> TruncateToInt64(float value) {
    // Casting a float outside the target range is undefined behaviour, so the test comes first.
    // 2^63 is one past the largest int64_t and is refused; -2^63 is exactly the smallest and
    // passes.
    if (!std::isfinite(value) || value >= kInt64Limit || value < -kInt64Limit) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(value);
}

struct RewardFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::int64_t CheckedAdd(std::int64_t a, std::int64_t b) {
    std::int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum)) {
        throw RewardFailure("prestige reward overflows");
    }
    return sum;
}

float CharacterBoostPart(const PlayerCharacterBoosts* boosts) {
    if (!boosts) {
        return 0.0f;
    }
    // The walk goes on after a match, because a second prestige boost has to fail the reward
    // instead of being ignored or added.
    const PlayerCharacterBoost* found = nullptr;
    for (const auto& entry : boosts->items) {
        if (entry && entry->Boost && entry->Boost->BoostType == BoostType::PrestigePoints) {
            if (found) {
                throw RewardFailure("more than one prestige boost on the character");
            }
            found = entry.get();
        }
    }
    return found ? BoostStrength(*found) : 0.0f;
}

float AchievementBoostPart(const std::vector<InstancedPartyBoost>* boosts) {
    if (!boosts) {
        return 0.0f;
    }
    const InstancedPartyBoost* found = nullptr;
    for (const InstancedPartyBoost& boost : *boosts) {
        if (boost.BoostType == BoostType::PrestigePoints) {
            if (found) {
                throw RewardFailure("more than one prestige achievement boost");
            }
            found = &boost;
        }
    }
    return found ? found->Amount : 0.0f;
}

std::int64_t Part(float factor, std::int64_t base) {
    const std::optional<std::int64_t> part = TruncateToInt64(factor * static_cast<float>(base));
    if (!part) {
        throw RewardFailure("prestige reward part out of range");
    }
    return *part;
}

}  // namespace

std::int32_t GetCostToLevel(const PrestigeConfig& config, std::int32_t toLevel) {
    const float product = config.Base * config.XPFactor * static_cast<float>(toLevel - 1);
    const float rounded = std::nearbyint(product);
    // The negated comparison also catches a NaN product, which then costs the largest value.
    if (!(rounded < 2147483648.0f)) {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (rounded < -2147483648.0f) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(rounded);
}

bool CanLevel(const PrestigeConfig& config, const BigInteger& xpBalance, std::int32_t toLevel) {
    return xpBalance >= BigInteger(GetCostToLevel(config, toLevel));
}

std::int64_t SaturatingAdd(std::int64_t a, std::int64_t b) {
    std::int64_t sum = 0;
    if (!__builtin_add_overflow(a, b, &sum)) {
        return sum;
    }
    // Two numbers overflow only when they have the same sign, so the sign of b tells which end was
    // passed.
    return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
}

PrestigeRewardBreakdown CalculatePrestigeReward(const PrestigeRewardInputs& in) {
    PrestigeRewardBreakdown out;
    try {
        if (in.PPFactorGold == 0) {
            throw RewardFailure("PPFactorGold is 0");
        }
        // The added 1 means that no gold at all still gives a base of 1; 2000 gold with a factor
        // of 1000 gives 3.
        const BigInteger goldBase = in.GoldEarned / BigInteger(in.PPFactorGold) + BigInteger(1);
        if (!goldBase.FitsInt64()) {
            throw RewardFailure("gold part out of range");
        }
        const std::int64_t g = goldBase.ToInt64();
        // PPFactorRenown needs no zero test: the float division then gives infinity or NaN, which
        // TruncateToInt64 refuses. Renown 7 with a factor of 2 gives 3.5, raised to 4.
        const std::optional<std::int64_t> r =
            TruncateToInt64(std::ceil(static_cast<float>(in.Renown) / static_cast<float>(in.PPFactorRenown)));
        if (!r) {
            throw RewardFailure("renown ratio is not a number");
        }
        const float c = CharacterBoostPart(in.CharacterBoosts);
        const float a = AchievementBoostPart(in.AchievementBoosts);
        const float factor = ((c + in.PPBoostFactor) + a) + 1.0f;
        // Set before the parts and not reset on failure, so a reward that overflows later still
        // reports its percentage.
        out.BoostPercent = TruncateToInt64(std::floor(factor * 100.0f)).value_or(0);
        out.GoldPart = Part(factor, g);
        out.RenownPart = Part(factor, *r);
        const std::int64_t sum = CheckedAdd(out.GoldPart, out.RenownPart);
        // Holds the extra payment, not the doubled sum: parts of 10 and 6 give 16 here and a Total
        // of 32.
        out.DoubledPart = in.PP2x ? sum : 0;
        out.Total = CheckedAdd(sum, out.DoubledPart);
    } catch (const RewardFailure&) {
        out.Failed = true;
        out.GoldPart = PrestigeRewardBreakdown::kFailedPart;
        out.RenownPart = PrestigeRewardBreakdown::kFailedPart;
        out.DoubledPart = 0;
        out.Total = PrestigeRewardBreakdown::kFailed;
    }
    return out;
}

}  // namespace vr
