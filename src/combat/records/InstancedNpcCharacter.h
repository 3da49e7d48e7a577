#pragma once

#include "common/NumberJson.h"
#include "progression/records/BaseStat.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vr {

enum class EnemyQuality : int { Minion = 0, Elite = 1, Boss = 2, Overlord = 3 };
enum class WeakAgainstResourceType : int { None = 0, Mana = 1, Stamina = 2 };

struct BaseNpcCharacter;

// The enemy of one encounter. Saved runs keep only the ids of its catalogue
// NPC, which the runs link again when they are restored. IdKey is never set.
struct InstancedNpcCharacter {
    std::string IdKey;
    std::string NpcCategoryId;
    std::string ChosenNpcId;
    // The catalogue NPC shown (name, animations); not saved.
    std::shared_ptr<const BaseNpcCharacter> ChosenNpc;
    std::int32_t TierNumber = 0;
    EnemyQuality Quality = EnemyQuality::Minion;
    float QualityModifier = 0.0f;
    float TierModifier = 0.0f;
    WeakAgainstResourceType WeakAgainst = WeakAgainstResourceType::None;
    StoredBigDecimal AttackFactor;
    StoredBigDecimal DefenseFactor;
    std::vector<BaseStat> baseStats;

    std::vector<BaseStat>& Stats() { return baseStats; }
    const std::vector<BaseStat>& Stats() const { return baseStats; }
    // Alive while the current value of its HP stat is above 0.
    bool IsAlive() const {
        for (const BaseStat& s : baseStats) {
            if (s.Stat == Stat::HP) {
                return s.current > 0;
            }
        }
        return false;
    }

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
