#pragma once

#include "dungeons/records/DungeonRunState.h"

#include <cstdint>
#include <memory>
#include <string>

namespace vr {

struct EventDungeon;
struct PlayerEventDungeon;

namespace engine {
class Random;
}

// The running event dungeon (file "CurrentEventDungeon.json"). The event
// dungeon and the player's record of it are linked when the run is started
// or restored and are never saved.
struct InstancedEventDungeon : DungeonRunState {
    std::string EventDungeonIdKey;
    std::shared_ptr<EventDungeon> Item;
    std::shared_ptr<PlayerEventDungeon> PartyInfo;

    // The room count with the run's factor, rounded up; 0 without a dungeon.
    std::int32_t CalculatedRoomCount() const;
    // Back to before the first room: a fresh elite timing drawn from the
    // dungeon, no party, no encounter, no boss. Keeps the id, the dungeon,
    // the record, the turn flag and the room-count factor.
    void Reset(engine::Random& random);

    template <class V>
    void Fields(V& v) {
        v("EventDungeonIdKey", EventDungeonIdKey);
        RunFields(v);
    }
};

}  // namespace vr
