#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vr {

enum class PartyMoveEffectType : int {
    BossDAMInterval = 0,
    PartyDAMModInterval = 1,
    PartyDFInterval = 2,
    PartyDAMMod = 3,
    PartyHealthMod = 4,
    PartyFirstAttackDamMod = 5,
};

// A party move: open to a party whose members have levelled every required
// move to MinMoveLevel; bosses carry one too.
struct PartyMove {
    std::string IdKey;
    std::string AssetBundleName;
    std::string IconName;
    std::int32_t MinMoveLevel = 0;
    std::string DisplayNameKey;
    std::string DescriptionKey;
    std::vector<std::string> RequiredMoveIds;
    PartyMoveEffectType EffectType = PartyMoveEffectType::BossDAMInterval;
    float Modifier = 0.0f;
    std::int32_t Interval = 0;

    template <class V>
    void Fields(V& v) {
        v("IdKey", IdKey);
        v("AssetBundleName", AssetBundleName);
        v("IconName", IconName);
        v("MinMoveLevel", MinMoveLevel);
        v("DisplayNameKey", DisplayNameKey);
        v("DescriptionKey", DescriptionKey);
        v("RequiredMoveIds", RequiredMoveIds);
        v("EffectType", EffectType);
        v("Modifier", Modifier);
        v("Interval", Interval);
    }
};

}  // namespace vr
