/*
 * Holds the tuning numbers for quest fights, the tap gauge and away earnings as plain structs that
 * start at zero. Each struct's Fields method hands a visitor a key and the member itself, so one
 * listing can serve both to fill a record and to read it. A member left out of Fields is not seen
 * by any visitor.
 */
#pragma once

#include <cstdint>

namespace vr {

// Questing enemies and board chests (section "QuestCombatConfig").
struct QuestCombatConfig {
    float QuestDifficultyMod = 0.0f;
    float QuestLineDifficultyMod = 0.0f;
    float EliteChestChance = 0.0f;
    float NormalChestChance = 0.0f;

    template <class V>
    void Fields(V& v) {
        v("QuestDifficultyMod", QuestDifficultyMod);
        v("QuestLineDifficultyMod", QuestLineDifficultyMod);
        v("EliteChestChance", EliteChestChance);
        v("NormalChestChance", NormalChestChance);
    }
};

// The tap gauge (section "TapGaugeConfig").
struct TagGaugeConfig {
    // Scaled by how full the gauge is: with PercentFull at 0.5, a value of 0.2 gives a damage
    // bonus of 0.1.
    float MaxDAMBoost = 0.0f;
    float MaxSpeedBoost = 0.0f;
    float IncrementPerTap = 0.0f;
    float DepreciationRate = 0.0f;
    float DeprecateDelay = 0.0f;

    template <class V>
    void Fields(V& v) {
        v("MaxDAMBoost", MaxDAMBoost);
        v("MaxSpeedBoost", MaxSpeedBoost);
        v("IncrementPerTap", IncrementPerTap);
        v("DepreciationRate", DepreciationRate);
        v("DeprecateDelay", DeprecateDelay);
    }
};

// Earnings while away (section "WywaConfig").
struct WywaConfig {
    float SlowedProgressFactor = 0.0f;
    std::int32_t SecondsAwayStartSlowedProgress = 0;
    std::int32_t MinSecondsAwayAwardDrop = 0;
    std::int32_t BaseMaxSecsAwayPossible = 0;

    template <class V>
    void Fields(V& v) {
        v("SlowedProgressFactor", SlowedProgressFactor);
        v("SecondsAwayStartSlowedProgress", SecondsAwayStartSlowedProgress);
        v("MinSecondsAwayAwardDrop", MinSecondsAwayAwardDrop);
        v("BaseMaxSecsAwayPossible", BaseMaxSecsAwayPossible);
    }
};

}  // namespace vr
