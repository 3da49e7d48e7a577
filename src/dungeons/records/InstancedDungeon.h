#pragma once

#include "dungeons/records/DungeonRunState.h"

#include <memory>
#include <string>

namespace vr {

struct Dungeon;
struct PartyDungeonInfo;

namespace engine {
class Random;
}

// The saved dungeon run (file "CurrentDungeon.json"); the catalogue dungeon
// and the party's dungeon record are linked when the run is started or
// restored and are never saved.
struct InstancedDungeon : DungeonRunState {
    std::string DungeonIdKey;
    std::shared_ptr<const Dungeon> Item;
    std::shared_ptr<PartyDungeonInfo> PartyInfo;

    // The room count with the run's factor, rounded up; 0 without a dungeon.
    std::int32_t CalculatedRoomCount() const;
    // Back to before the first room: a fresh elite timing drawn from the
    // dungeon, no party, no encounter. Keeps the id, the dungeon, the record,
    // the turn flag and the room-count factor.
    void Reset(engine::Random& random);

    template <class V>
    void Fields(V& v) {
        v("DungeonIdKey", DungeonIdKey);
        RunFields(v);
    }
};

}  // namespace vr
