#pragma once

#include "common/EnumNames.h"
#include "gear/records/InstancedItem.h"
#include "loot/records/DropEnums.h"
#include "progression/records/BaseStat.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace vr::engine {
class Random;
}

namespace vr {

// Game data that a roll cannot use: a missing rarity weight, a doubled row.
struct DropDataError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// One enchant stat's weight in a table type's stat pool.
struct EnchantWeightRating {
    Stat EnchantStat = Stat::NotSet;
    std::int32_t Quantity = 0;

    template <class V>
    void Fields(V& v) {
        v("EnchantStat", EnchantStat);
        v("Quantity", Quantity);
    }
};

// The enchant stats of one kind of drop table. The file form carries them
// under "enchantRatings"; the cloud form is read by the gateway into the same list.
struct DropEnchantWeightRating {
    DropTableType TableType = DropTableType::General;
    std::vector<EnchantWeightRating> enchantRatings;

    std::vector<EnchantWeightRating>& EnchantRatings() { return enchantRatings; }
    const std::vector<EnchantWeightRating>& EnchantRatings() const { return enchantRatings; }

    template <class V>
    void Fields(V& v) {
        v("TableType", TableType);
        v("enchantRatings", enchantRatings);
    }
};

// Section "EnchantWeights": the enchant stats each kind of table drops.
struct EnchantWeightConfig {
    std::vector<DropEnchantWeightRating> DropTypeRatings;

    // Table type to its stat weights, built on the first read that finds
    // entries and kept from then on. A table type named twice keeps its first
    // entry. The map holds copies, so it never points into a list that grows.
    const std::map<DropTableType, std::vector<EnchantWeightRating>>& RatingDict() const;

    template <class V>
    void Fields(V& v) {
        v("DropTypeRatings", DropTypeRatings);
    }

private:
    mutable std::map<DropTableType, std::vector<EnchantWeightRating>> ratingDict;
};

enum class EnchantLevel : int {
    Level1 = 1,
    Level2 = 2,
    Level3 = 3,
    Level4 = 4,
    Level5 = 5,
    Level6 = 6,
    Level7 = 7,
    Level8 = 8,
    Level9 = 9,
    Level10 = 10,
};

inline constexpr std::array<EnumName<EnchantLevel>, 10> EnchantLevelNames{{
    {"Level1", EnchantLevel::Level1},
    {"Level2", EnchantLevel::Level2},
    {"Level3", EnchantLevel::Level3},
    {"Level4", EnchantLevel::Level4},
    {"Level5", EnchantLevel::Level5},
    {"Level6", EnchantLevel::Level6},
    {"Level7", EnchantLevel::Level7},
    {"Level8", EnchantLevel::Level8},
    {"Level9", EnchantLevel::Level9},
    {"Level10", EnchantLevel::Level10},
}};

// The weight and amounts of one enchant level.
struct EnchantLevelAmount {
    EnchantLevel Level = EnchantLevel::Level1;
    std::int32_t BaseWeight = 0;
    float WeightFactor = 0.0f;
    std::int32_t HPAmount = 0;
    std::int32_t DAMAmount = 0;
    std::int32_t StatAmount = 0;

    template <class V>
    void Fields(V& v) {
        v("Level", Level);
        v("BaseWeight", BaseWeight);
        v("WeightFactor", WeightFactor);
        v("HPAmount", HPAmount);
        v("DAMAmount", DAMAmount);
        v("StatAmount", StatAmount);
    }
};

// Section "EnchantProbability": one row per enchant level.
struct EnchantProbabilityConfig {
    std::vector<EnchantLevelAmount> enchantProbabilityLevels;

    std::vector<EnchantLevelAmount>& EnchantProbabilityLevels() { return enchantProbabilityLevels; }
    const std::vector<EnchantLevelAmount>& EnchantProbabilityLevels() const {
        return enchantProbabilityLevels;
    }

    // The amount of a new enchant: a level drawn by weight (Level1 at its
    // base weight, every other level at ceil(WeightFactor x BaseWeight x tier x
    // luckFactor)), then that level's amount for the stat. `levels` narrows
    // the draw (all ten when none). A level without a row is skipped, the
    // first row of a level counts, a negative weight counts as 0, and all
    // weights 0 give 0.
    std::int32_t RollEnchantAmountByTier(std::int32_t tier, Stat stat, float luckFactor,
                                         const std::vector<EnchantLevel>* levels = nullptr) const;
    std::int32_t RollEnchantAmountByTier(engine::Random& random, std::int32_t tier, Stat stat,
                                         float luckFactor,
                                         const std::vector<EnchantLevel>* levels = nullptr) const;
    // The weight a level's row has in the draw.
    static std::int64_t LevelWeight(const EnchantLevelAmount& row, std::int32_t tier, float luckFactor);

    template <class V>
    void Fields(V& v) {
        v("enchantProbabilityLevels", enchantProbabilityLevels);
    }
};

struct WeightRatingQuantity {
    WeightRating Rating = WeightRating::Base;
    std::int32_t Quantity = 0;

    template <class V>
    void Fields(V& v) {
        v("Rating", Rating);
        v("Quantity", Quantity);
    }
};

// Section "DropWeights": copies of a gear item per weight rating.
struct DropWeightConfig {
    std::vector<WeightRatingQuantity> ratingQuantities;

    std::vector<WeightRatingQuantity>& RatingQuantities() { return ratingQuantities; }
    // Rating to copies, built on the first read that finds rows and kept
    // from then on. A rating listed twice is an error of the data and throws
    // DropDataError.
    const std::map<WeightRating, std::int32_t>& RatingDict() const;

    template <class V>
    void Fields(V& v) {
        v("ratingQuantities", ratingQuantities);
    }

private:
    mutable std::map<WeightRating, std::int32_t> ratingDict;
};

struct RarityFloatModifier {
    vr::Rarity Rarity = vr::Rarity::Common;
    float Modifier = 0.0f;

    template <class V>
    void Fields(V& v) {
        v("Rarity", Rarity);
        v("Modifier", Modifier);
    }
};

// The modifier of the first row of that rarity; `missing` when none.
inline float RarityModifierOf(const std::vector<RarityFloatModifier>& rows, vr::Rarity rarity,
                              float missing = 1.0f) {
    for (const RarityFloatModifier& row : rows) {
        if (row.Rarity == rarity) {
            return row.Modifier;
        }
    }
    return missing;
}

// Section "GearRarity": gear stat multipliers by rarity.
struct GearRarityConfig {
    std::vector<RarityFloatModifier> rarityStatModifiers;

    std::vector<RarityFloatModifier>& RarityStatModifiers() { return rarityStatModifiers; }
    const std::vector<RarityFloatModifier>& RarityStatModifiers() const { return rarityStatModifiers; }

    template <class V>
    void Fields(V& v) {
        v("rarityStatModifiers", rarityStatModifiers);
    }
};

struct RarityWeight {
    vr::Rarity Rarity = vr::Rarity::Common;
    std::int32_t Weight = 0;

    template <class V>
    void Fields(V& v) {
        v("Rarity", Rarity);
        v("Weight", Weight);
    }
};

struct RarityWeightFactor {
    vr::Rarity Rarity = vr::Rarity::Common;
    float Factor = 0.0f;

    template <class V>
    void Fields(V& v) {
        v("Rarity", Rarity);
        v("Factor", Factor);
    }
};

// Section "DropRarity": the rarity roll's weights.
struct DropRarityProbabilityConfig {
    std::vector<RarityWeight> baseWeights;
    std::vector<RarityWeightFactor> rarityWeightFactors;

    std::vector<RarityWeight>& BaseWeights() { return baseWeights; }
    std::vector<RarityWeightFactor>& RarityWeightFactors() { return rarityWeightFactors; }

    // A rarity drawn by weight among `rarities` (all six, Common first, when
    // none): Common at its base weight, every other at ceil(Factor x Weight x
    // tier x luckFactor) in single precision. All weights 0 give the first
    // candidate, an empty list Common. A candidate without a base weight or
    // (but Common) a factor, or listed twice, throws DropDataError.
    // baseLuckFactor is taken for the callers' sake and weighs nothing.
    Rarity RollRarityByTier(engine::Random& random, std::int32_t tier, float baseLuckFactor, float luckFactor,
                            const std::vector<Rarity>* rarities = nullptr) const;
    // The weight a candidate has in the draw.
    std::int64_t RarityEntryWeight(Rarity rarity, std::int32_t tier, float luckFactor) const;

    template <class V>
    void Fields(V& v) {
        v("baseWeights", baseWeights);
        v("rarityWeightFactors", rarityWeightFactors);
    }
};

// The drop configuration, one of the four configs.
struct DropConfig {
    EnchantWeightConfig EnchantWeights;
    DropWeightConfig DropWeights;
    EnchantProbabilityConfig EnchantProbability;
    GearRarityConfig GearRarity;
    DropRarityProbabilityConfig DropRarity;
    float BaseLuckFactor = 0.0f;
    std::int32_t RewardHistoryItemMax = 0;
    float GoldMinFactor = 0.0f;
    float GoldMaxFactor = 0.0f;
    float XPFactor = 0.0f;
    std::int32_t RylChstItemNum = 0;

    template <class V>
    void Fields(V& v) {
        v("EnchantWeights", EnchantWeights);
        v("DropWeights", DropWeights);
        v("EnchantProbability", EnchantProbability);
        v("GearRarity", GearRarity);
        v("DropRarity", DropRarity);
        v("BaseLuckFactor", BaseLuckFactor);
        v("RewardHistoryItemMax", RewardHistoryItemMax);
        v("GoldMinFactor", GoldMinFactor);
        v("GoldMaxFactor", GoldMaxFactor);
        v("XPFactor", XPFactor);
        v("RylChstItemNum", RylChstItemNum);
    }
};

}  // namespace vr
