#include "loot/records/DropConfig.h"

#include "common/CheckedMath.h"
#include "platform/engine/Random.h"

#include <algorithm>

namespace vr {

const std::map<DropTableType, std::vector<EnchantWeightRating>>& EnchantWeightConfig::RatingDict() const {
    if (!ratingDict.empty()) {
        return ratingDict;
    }
    for (const DropEnchantWeightRating& rating : DropTypeRatings) {
        ratingDict.emplace(rating.TableType, rating.EnchantRatings());
    }
    return ratingDict;
}

std::int64_t EnchantProbabilityConfig::LevelWeight(const EnchantLevelAmount& row, std::int32_t tier,
                                                   float luckFactor) {
    if (row.Level == EnchantLevel::Level1) {
        return std::max<std::int64_t>(row.BaseWeight, 0);
    }
    const float scaled =
        ((row.WeightFactor * static_cast<float>(row.BaseWeight)) * static_cast<float>(tier)) * luckFactor;
    return std::max<std::int64_t>(CeilToInt32(static_cast<double>(scaled)), 0);
}

std::int32_t EnchantProbabilityConfig::RollEnchantAmountByTier(
    std::int32_t tier, Stat stat, float luckFactor, const std::vector<EnchantLevel>* levels) const {
    return RollEnchantAmountByTier(engine::Random::Game(), tier, stat, luckFactor, levels);
}

std::int32_t EnchantProbabilityConfig::RollEnchantAmountByTier(
    engine::Random& random, std::int32_t tier, Stat stat, float luckFactor,
    const std::vector<EnchantLevel>* levels) const {
    std::vector<EnchantLevel> all;
    if (!levels) {
        for (const auto& name : EnchantLevelNames) {
            all.push_back(name.Value);
        }
        levels = &all;
    }
    struct Weighted {
        const EnchantLevelAmount* row;
        std::int64_t weight;
    };
    std::vector<Weighted> kept;
    std::int64_t sum = 0;
    for (const EnchantLevel level : *levels) {
        const auto row = std::find_if(enchantProbabilityLevels.begin(), enchantProbabilityLevels.end(),
                                      [level](const EnchantLevelAmount& r) { return r.Level == level; });
        if (row == enchantProbabilityLevels.end()) {
            continue;
        }
        const std::int64_t weight = LevelWeight(*row, tier, luckFactor);
        kept.push_back({&*row, weight});
        sum += weight;
    }
    const std::int64_t draw = sum > 0 ? random.Range64(0, sum) : 0;
    std::int64_t running = 0;
    for (const Weighted& entry : kept) {
        running += entry.weight;
        if (running > draw) {
            switch (stat) {
                case Stat::HP:
                    return entry.row->HPAmount;
                case Stat::Dam:
                    return entry.row->DAMAmount;
                default:
                    return entry.row->StatAmount;
            }
        }
    }
    return 0;
}

}  // namespace vr
