#pragma once

#include "dungeons/records/DungeonRunState.h"

#include <string>

namespace vr {

// The running event dungeon (file "CurrentEventDungeon.json"); the event
// dungeon and the player's record of it are linked when the run is restored.
struct InstancedEventDungeon : DungeonRunState {
    std::string EventDungeonIdKey;

    template <class V>
    void Fields(V& v) {
        v("EventDungeonIdKey", EventDungeonIdKey);
        RunFields(v);
    }
};

}  // namespace vr
