#pragma once

#include "combat/records/NpcCategory.h"

#include <cstdint>
#include <memory>
#include <string>

namespace vr {

struct PartyMove;

// The boss of a dungeon; linking replaces BossCategory with the category of
// BossCategoryId.
struct DungeonBoss : BaseNpcCharacter {
    std::string BossCategoryId;
    std::shared_ptr<NpcCategory> BossCategory;
    std::int32_t TierNumber = 0;
    std::string PartyMoveId;
    // Linked by PartyMoveId.
    std::shared_ptr<vr::PartyMove> PartyMove;

    template <class V>
    void Fields(V& v) {
        BaseNpcCharacter::Fields(v);
        v("BossCategoryId", BossCategoryId);
        v("BossCategory", BossCategory);
        v("TierNumber", TierNumber);
        v("PartyMoveId", PartyMoveId);
    }

    friend bool operator==(const DungeonBoss& a, const DungeonBoss& b) { return a.IdKey == b.IdKey; }
};

}  // namespace vr
