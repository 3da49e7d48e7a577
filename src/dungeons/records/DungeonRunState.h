#pragma once

#include "combat/records/DungeonEncounter.h"
#include "combat/records/InstancedNpcCharacter.h"
#include "dungeons/records/DungeonPartyMember.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vr {

struct Dungeon;

namespace engine {
class Random;
}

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

    // False for an empty party; else whether any member has HP left.
    bool AnyMembersAlive() const;

protected:
    // The run's room count for its dungeon (0 without one) and its return to
    // before the first room; each run type passes the dungeon it links.
    std::int32_t RoomCountFor(const Dungeon* dungeon) const;
    void ResetFor(const Dungeon* dungeon, engine::Random& random);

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
