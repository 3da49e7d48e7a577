#pragma once

#include <cstdint>

namespace vr {

// The forge configuration, one of the four configs.
struct ForgeConfig {
    std::int32_t UpgradeRequiredCount = 0;

    template <class V>
    void Fields(V& v) {
        v("UpgradeRequiredCount", UpgradeRequiredCount);
    }
};

// Sparks, bolts and power levels (section "SpecialsConfig").
struct SpecialsConfig {
    std::int32_t MoveLevelsPerSpecialLevel = 0;
    std::int32_t EveSparksPerLevel = 0;
    std::int32_t EveSparksPerBolt = 0;
    std::int32_t EveBoltsPerGearUpgrade = 0;
    float BonusModPerGearUpgrade = 0.0f;

    template <class V>
    void Fields(V& v) {
        v("MoveLevelsPerSpecialLevel", MoveLevelsPerSpecialLevel);
        v("EveSparksPerLevel", EveSparksPerLevel);
        v("EveSparksPerBolt", EveSparksPerBolt);
        v("EveBoltsPerGearUpgrade", EveBoltsPerGearUpgrade);
        v("BonusModPerGearUpgrade", BonusModPerGearUpgrade);
    }
};

}  // namespace vr
