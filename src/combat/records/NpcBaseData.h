#pragma once

#include "combat/records/InstancedNpcCharacter.h"
#include "common/BlankText.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vr {

struct NpcQualityModifier {
    EnemyQuality Quality = EnemyQuality::Minion;
    float Modifier = 0.0f;

    template <class V>
    void Fields(V& v) {
        v("Quality", Quality);
        v("Modifier", Modifier);
    }
};

// Base strength of enemies by tier, with a multiplier per quality served.
struct NpcBaseData {
    std::string IdKey;
    std::int32_t BaseHitPoints = 0;
    float BaseAttackFactor = 0.0f;
    float BaseDefenseFactor = 0.0f;
    float BaseDamage = 0.0f;
    float BaseTierModifier = 0.0f;
    float BaseTierFactor = 0.0f;
    std::vector<NpcQualityModifier> NpcQualities;

    template <class V>
    void Fields(V& v) {
        v("IdKey", IdKey);
        v("BaseHitPoints", BaseHitPoints);
        v("BaseAttackFactor", BaseAttackFactor);
        v("BaseDefenseFactor", BaseDefenseFactor);
        v("BaseDamage", BaseDamage);
        v("BaseTierModifier", BaseTierModifier);
        v("BaseTierFactor", BaseTierFactor);
        v("NpcQualities", NpcQualities);
    }

    // One record, or both ids non-blank and equal: a blank id names nothing.
    friend bool operator==(const NpcBaseData& a, const NpcBaseData& b) {
        return &a == &b || (!IsBlankText(a.IdKey) && !IsBlankText(b.IdKey) && a.IdKey == b.IdKey);
    }
};

}  // namespace vr
