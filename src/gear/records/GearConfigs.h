#pragma once

#include "loot/records/DropConfig.h"
#include "progression/records/BaseStat.h"

#include <cstdint>
#include <vector>

namespace vr {

// One gear stat's start value and cap growth.
struct GearStatConfig {
    vr::Stat Stat = vr::Stat::NotSet;
    std::int32_t StartingCurrent = 0;
    std::int32_t AmtPerLevel = 0;
    std::int32_t AmtPerTier = 0;

    template <class V>
    void Fields(V& v) {
        v("Stat", Stat);
        v("StartingCurrent", StartingCurrent);
        v("AmtPerLevel", AmtPerLevel);
        v("AmtPerTier", AmtPerTier);
    }
};

struct InstancedItem;

// Gear level and stat caps (section "GearLevelingConfig"). A stat without a
// row reads as a row of zeros; of two rows of a stat the first counts.
struct GearLevelingConfig {
    std::int32_t LevelMaxIncreasePerTier = 0;
    std::vector<GearStatConfig> StatConfigs;

    // The first row of that stat, none when the configuration lacks one.
    const GearStatConfig* StatConfigOf(vr::Stat stat) const;
    // AmtPerLevel x (Level - 1) + Tier x AmtPerTier in wrapping 32-bit
    // arithmetic, widened; 0 for NotSet.
    std::int64_t GetGearMaxStatValue(const InstancedItem& item, vr::Stat stat) const;
    std::int32_t GetGearMaxLevelByTier(const InstancedItem& item) const;
    std::int32_t GetGearMaxLevelByTier(std::int32_t tier) const;

    template <class V>
    void Fields(V& v) {
        v("LevelMaxIncreasePerTier", LevelMaxIncreasePerTier);
        v("StatConfigs", StatConfigs);
    }
};

// Inventory capacities (section "InventoryConfig").
struct InventoryConfig {
    std::int32_t BaseInventoryMax = 0;
    std::int32_t BaseEnchantsMax = 0;

    template <class V>
    void Fields(V& v) {
        v("BaseInventoryMax", BaseInventoryMax);
        v("BaseEnchantsMax", BaseEnchantsMax);
    }
};

// Selling prices (section "SellForGoldConfig").
struct SellForGoldConfig {
    std::vector<RarityFloatModifier> priceModifiers;
    float EnchantPriceFactor = 0.0f;

    template <class V>
    void Fields(V& v) {
        v("priceModifiers", priceModifiers);
        v("EnchantPriceFactor", EnchantPriceFactor);
    }
};

}  // namespace vr
