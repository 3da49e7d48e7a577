/*
 * Turns the drop configuration's rows into lookups and weighted rolls. The two RatingDict methods
 * build a map from their list on first use and then return a reference to that map. The rarity and
 * enchant rolls share one scheme: give each candidate a weight, draw a number below the sum, then
 * walk the running sum until it passes the draw. Bad rating or rarity data throws DropDataError,
 * while the enchant roll passes over missing rows.
 */
#include "loot/records/DropConfig.h"

#include "common/CheckedMath.h"
#include "platform/engine/Random.h"

#include <algorithm>
#include <string>

namespace vr {

const std::map<DropTableType, std::vector<EnchantWeightRating>>& EnchantWeightConfig::RatingDict() const {
    // An empty map doubles as the mark for not built yet, so a config without entries is looked at
    // again on each call, while rows added after a successful build go unseen.
    if (!ratingDict.empty()) {
        return ratingDict;
    }
    for (const DropEnchantWeightRating& rating : DropTypeRatings) {
        ratingDict.emplace(rating.TableType, rating.EnchantRatings());
    }
    return ratingDict;
}

const std::map<WeightRating, std::int32_t>& DropWeightConfig::RatingDict() const {
    if (!ratingDict.empty()) {
        return ratingDict;
    }
    // Filled in a local first: a throw on a doubled row leaves the member empty, so the next call
    // throws again instead of returning half a map.
    std::map<WeightRating, std::int32_t> built;
    for (const WeightRatingQuantity& row : ratingQuantities) {
        if (!built.emplace(row.Rating, row.Quantity).second) {
            throw DropDataError("Weight rating listed twice: " +
                                std::to_string(static_cast<int>(row.Rating)));
        }
    }
    ratingDict = std::move(built);
    return ratingDict;
}

std::int64_t DropRarityProbabilityConfig::RarityEntryWeight(Rarity rarity, std::int32_t tier,
                                                            float luckFactor) const {
    const auto base = std::find_if(baseWeights.begin(), baseWeights.end(),
                                   [rarity](const RarityWeight& w) { return w.Rarity == rarity; });
    if (base == baseWeights.end()) {
        throw DropDataError("Rarity base weight missing for " + std::string(EnumToName(RarityNames, rarity)));
    }
    // Returns before the factor lookup, so Common needs no factor row and neither tier nor luck
    // moves its weight.
    if (rarity == Rarity::Common) {
        return std::max<std::int64_t>(base->Weight, 0);
    }
    const auto factor = std::find_if(rarityWeightFactors.begin(), rarityWeightFactors.end(),
                                     [rarity](const RarityWeightFactor& f) { return f.Rarity == rarity; });
    if (factor == rarityWeightFactors.end()) {
        throw DropDataError("Rarity weight factor missing for " +
                            std::string(EnumToName(RarityNames, rarity)));
    }
    // With Factor 0.5, Weight 25, tier 3 and luck 1.5 this is 12.5, then 37.5, then 56.25, which
    // rounds up to 57. Keep the float type and the order of the products, as either can shift a
    // result across a whole number.
    const float scaled =
        ((factor->Factor * static_cast<float>(base->Weight)) * static_cast<float>(tier)) * luckFactor;
    return std::max<std::int64_t>(CeilToInt32(static_cast<double>(scaled)), 0);
}

Rarity DropRarityProbabilityConfig::RollRarityByTier(engine::Random& random, std::int32_t tier, float,
                                                     float luckFactor,
                                                     const std::vector<Rarity>* rarities) const {
    std::vector<Rarity> all;
    // A null list means every rarity, while an empty one means no candidates and gives Common
    // without a draw.
    if (!rarities) {
        for (const auto& name : RarityNames) {
            all.push_back(name.Value);
        }
        rarities = &all;
    }
    if (rarities->empty()) {
        return Rarity::Common;
    }
    std::vector<std::int64_t> weights;
    std::int64_t total = 0;
    for (std::size_t i = 0; i < rarities->size(); ++i) {
        const Rarity rarity = (*rarities)[i];
        // Searches only the entries before i, so the first copy passes and the second one throws.
        if (std::find(rarities->begin(), rarities->begin() + static_cast<std::ptrdiff_t>(i), rarity) !=
            rarities->begin() + static_cast<std::ptrdiff_t>(i)) {
            throw DropDataError("Rarity listed twice: " + std::string(EnumToName(RarityNames, rarity)));
        }
        const std::int64_t weight = RarityEntryWeight(rarity, tier, luckFactor);
        weights.push_back(weight);
        total = SaturatingAdd64(total, weight);
    }
    // Weights 70, 20 and 10 total 100: draw 69 picks the first, 70 the second and 90 the third. A
    // total of 0 uses up no random number.
    const std::int64_t draw = total > 0 ? random.Range64(0, total) : 0;
    std::int64_t running = 0;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        running = SaturatingAdd64(running, weights[i]);
        // The strict comparison keeps a candidate of weight 0 from being picked, even on draw 0.
        if (draw < running) {
            return (*rarities)[i];
        }
    }
    return rarities->front();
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

// Same roll on the game's shared generator; pass a generator to the other overload to control the
// sequence.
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
    // Points into enchantProbabilityLevels, which stays unchanged during the call, so the pointers
    // hold until the return.
    struct Weighted {
        const EnchantLevelAmount* row;
        std::int64_t weight;
    };
    std::vector<Weighted> kept;
    std::int64_t sum = 0;
    // Unlike the rarity roll, a level listed twice is accepted and enters the draw twice, doubling
    // its share.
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
            // Stats other than HP and Dam share the level's StatAmount.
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
    // Reached when no level had a row or all weights were 0.
    return 0;
}

}  // namespace vr
