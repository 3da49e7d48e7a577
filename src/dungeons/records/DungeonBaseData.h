/*
 * Groups the enemy, drop and room settings that dungeons refer to by one id. Fields visits the ids
 * and plain values but not the shared pointers, so a freshly read record has null links until
 * other code fills them from the matching ids.
 */
#pragma once

#include "common/BlankText.h"
#include <memory>
#include <string>
#include <vector>

namespace vr {

struct DropTable;
struct NpcBaseData;

// Enemy tables, board chests and room names shared by dungeons.
struct DungeonBaseData {
    std::string IdKey;
    // Pointing to const keeps a holder of this record from changing the shared definition through
    // it.
    std::shared_ptr<const vr::NpcBaseData> NpcData;
    std::string NpcDataIdKey;
    std::shared_ptr<const vr::NpcBaseData> NpcBossData;
    std::string NpcBossDataIdKey;
    std::shared_ptr<const DropTable> RandomDrop;
    std::string RandomDropIdKey;
    std::shared_ptr<const DropTable> EliteDrop;
    std::string EliteDropIdKey;
    float BaseRoomIndexModifier = 0.0f;
    std::vector<std::string> RoomNames;
    float EliteChestChance = 0.0f;
    float MinionChestChance = 0.0f;

    template <class V>
    void Fields(V& v) {
        v("IdKey", IdKey);
        v("NpcDataIdKey", NpcDataIdKey);
        v("NpcBossDataIdKey", NpcBossDataIdKey);
        v("RandomDropIdKey", RandomDropIdKey);
        v("EliteDropIdKey", EliteDropIdKey);
        v("BaseRoomIndexModifier", BaseRoomIndexModifier);
        v("RoomNames", RoomNames);
        v("EliteChestChance", EliteChestChance);
        v("MinionChestChance", MinionChestChance);
    }

    // Only ids are compared, so two records with the same id but different contents can count as
    // equal.
    friend bool operator==(const DungeonBaseData& a, const DungeonBaseData& b) {
        return SameRecordId(&a, &b, a.IdKey, b.IdKey);
    }
    // The catalogue lists' equality: by id, blank ones included.
    bool Equals(const DungeonBaseData& other) const { return this == &other || IdKey == other.IdKey; }
};

}  // namespace vr
