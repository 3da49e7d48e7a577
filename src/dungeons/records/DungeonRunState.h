#pragma once

#include "combat/records/DungeonEncounter.h"
#include "combat/records/InstancedNpcCharacter.h"
#include "dungeons/records/DungeonPartyMember.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vr {

// What a dungeon run and an event-dungeon run both save after their dungeon
// id, in this order. Each run lists its id first, then these fields.
struct DungeonRunState {
    std::shared_ptr<InstancedNpcCharacter> Boss;
    std::int32_t CurrentRoomIndex = -1;
    std::vector<std::string> usedRoomKeys;
    std::int32_t LastEliteEncountered = -1;
    std::int32_t NextEliteEncounter = 0;
    std::vector<std::shared_ptr<DungeonPartyMember>> dungeonPartyMembers;
    std::shared_ptr<DungeonEncounter> currentEncounter;
    bool opponentTurn = false;
    float CurrentRoomNumberMod = 1.0f;

protected:
    template <class V>
    void RunFields(V& v) {
        v("Boss", Boss);
        v("CurrentRoomIndex", CurrentRoomIndex);
        v("usedRoomKeys", usedRoomKeys);
        v("LastEliteEncountered", LastEliteEncountered);
        v("NextEliteEncounter", NextEliteEncounter);
        v("dungeonPartyMembers", dungeonPartyMembers);
        v("currentEncounter", currentEncounter);
        v("opponentTurn", opponentTurn);
        v("CurrentRoomNumberMod", CurrentRoomNumberMod);
    }
};

}  // namespace vr
