#pragma once

#include <cstdint>
#include <vector>

namespace vr {

// Luck from LuckMin up gives attacks a damage range of DamMin to DamMax.
struct DamageFactorRange {
    std::int32_t LuckMin = 0;
    std::int32_t DamMin = 0;
    std::int32_t DamMax = 0;

    template <class V>
    void Fields(V& v) {
        v("LuckMin", LuckMin);
        v("DamMin", DamMin);
        v("DamMax", DamMax);
    }
};

struct LuckDamageFactorConfig {
    std::vector<DamageFactorRange> factorRanges;

    // The range with the highest LuckMin not above the luck (the first of
    // equals); none when no range qualifies.
    const DamageFactorRange* FindRangeByLuckAmount(std::int64_t luck) const {
        const DamageFactorRange* best = nullptr;
        for (const DamageFactorRange& range : factorRanges) {
            if (range.LuckMin <= luck && (!best || range.LuckMin > best->LuckMin)) {
                best = &range;
            }
        }
        return best;
    }

    template <class V>
    void Fields(V& v) {
        v("factorRanges", factorRanges);
    }
};

// The combat configuration, one of the four configs.
struct CombatConfig {
    float PowerRatingFactor = 0.0f;
    float BaseRegenFactor = 0.0f;
    float MoveIndexPowerFactor = 0.0f;
    float PartyAFLevelFactor = 0.0f;
    float PartyAFMemberFactor = 0.0f;
    LuckDamageFactorConfig LuckDamageFactor;

    template <class V>
    void Fields(V& v) {
        v("PowerRatingFactor", PowerRatingFactor);
        v("BaseRegenFactor", BaseRegenFactor);
        v("MoveIndexPowerFactor", MoveIndexPowerFactor);
        v("PartyAFLevelFactor", PartyAFLevelFactor);
        v("PartyAFMemberFactor", PartyAFMemberFactor);
        v("LuckDamageFactor", LuckDamageFactor);
    }
};

}  // namespace vr
