/*
 * Holds the enemy, room and started flag of a run's present fight, and hands each field with its
 * name to a visitor.
 */
#pragma once

#include "combat/records/InstancedNpcCharacter.h"

#include <memory>
#include <string>

namespace vr {

struct DungeonRoom {
    std::string IdKey;
    std::string DisplayNameKey;

    template <class V>
    void Fields(V& v) {
        v("IdKey", IdKey);
        v("DisplayNameKey", DisplayNameKey);
    }
};

// The current encounter of a dungeon or event-dungeon run.
struct DungeonEncounter {
    // Null until an enemy is set, so check it before use.
    std::shared_ptr<InstancedNpcCharacter> ChosenEnemy;
    DungeonRoom Room;
    bool BattleCommenced = false;

    template <class V>
    void Fields(V& v) {
        v("ChosenEnemy", ChosenEnemy);
        v("Room", Room);
        v("BattleCommenced", BattleCommenced);
    }
};

}  // namespace vr
