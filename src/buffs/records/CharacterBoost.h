/*
 * Describes one catalogue boost: its price terms, its strength per level and the type by which
 * party boosts and gear are matched to it.
 */
#pragma once

#include "buffs/records/BoostType.h"

#include <cstdint>
#include <string>

namespace vr {

// A boost a character buys in levels with prestige points; one per BoostType.
struct CharacterBoost {
    std::string IdKey;
    std::int32_t Index = 0;
    // A fraction gained per level: 0.05 at level 4 counts as 0.2, shown as 20%.
    float Amount = 0.0f;
    std::int32_t BaseCost = 0;
    std::int32_t Inflation = 0;
    std::int32_t MaxLevel = 0;
    std::string DisplayNameKey;
    std::string DescKey;
    vr::BoostType BoostType = vr::BoostType::NotSet;

    template <class V>
    void Fields(V& v) {
        v("IdKey", IdKey);
        v("Index", Index);
        v("Amount", Amount);
        v("BaseCost", BaseCost);
        v("Inflation", Inflation);
        v("MaxLevel", MaxLevel);
        v("DisplayNameKey", DisplayNameKey);
        v("DescKey", DescKey);
        v("BoostType", BoostType);
    }
};

}  // namespace vr
