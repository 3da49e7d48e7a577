#pragma once

#include "common/NumberJson.h"
#include "progression/records/BaseStat.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vr {

enum class EnemyQuality : int { Minion = 0, Elite = 1, Boss = 2, Overlord = 3 };
enum class WeakAgainstResourceType : int { None = 0, Mana = 1, Stamina = 2 };

// The enemy of one encounter. Saved runs keep only the ids of its catalogue
// NPC, which the runs link again when they are restored.
struct InstancedNpcCharacter {
    std::string IdKey;
    std::string NpcCategoryId;
    std::string ChosenNpcId;
    std::int32_t TierNumber = 0;
    EnemyQuality Quality = EnemyQuality::Minion;
    float QualityModifier = 0.0f;
    float TierModifier = 0.0f;
    WeakAgainstResourceType WeakAgainst = WeakAgainstResourceType::None;
    StoredBigDecimal AttackFactor;
    StoredBigDecimal DefenseFactor;
    std::vector<BaseStat> baseStats;

    template <class V>
    void Fields(V& v) {
        v("IdKey", IdKey);
        v("NpcCategoryId", NpcCategoryId);
        v("ChosenNpcId", ChosenNpcId);
        v("TierNumber", TierNumber);
        v("Quality", Quality);
        v("QualityModifier", QualityModifier);
        v("TierModifier", TierModifier);
        v("WeakAgainst", WeakAgainst);
        v("AttackFactor", AttackFactor);
        v("DefenseFactor", DefenseFactor);
        v("baseStats", baseStats);
    }
};

}  // namespace vr
