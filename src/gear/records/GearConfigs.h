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

// Gear level and stat caps (section "GearLevelingConfig").
struct GearLevelingConfig {
    std::int32_t LevelMaxIncreasePerTier = 0;
    std::vector<GearStatConfig> StatConfigs;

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
