#pragma once

#include "combat/records/NpcCategory.h"
#include "common/BlankText.h"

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

    friend bool operator==(const DungeonBoss& a, const DungeonBoss& b) {
        return SameRecordId(&a, &b, a.IdKey, b.IdKey);
    }
    // The catalogue lists' equality: by id, blank ones included.
    bool Equals(const DungeonBoss& other) const { return this == &other || IdKey == other.IdKey; }
};

}  // namespace vr
