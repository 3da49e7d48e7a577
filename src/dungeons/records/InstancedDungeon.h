#pragma once

#include "dungeons/records/DungeonRunState.h"

#include <string>

namespace vr {

// The saved dungeon run (file "CurrentDungeon.json"); the catalogue dungeon
// and the party's dungeon record are linked when the run is restored.
struct InstancedDungeon : DungeonRunState {
    std::string DungeonIdKey;

    template <class V>
    void Fields(V& v) {
        v("DungeonIdKey", DungeonIdKey);
        RunFields(v);
    }
};

}  // namespace vr
