/*
 * Answers whether a run's party still lives, how many rooms it has, and how it returns to its
 * start. InstancedDungeon hands its linked Item to the shared base methods, which accept a null
 * dungeon.
 */
#include "dungeons/records/InstancedDungeon.h"

#include "common/CheckedMath.h"
#include "dungeons/records/Dungeon.h"
#include "platform/engine/Random.h"
#include "progression/records/StatRules.h"

#include <algorithm>
#include <cmath>

namespace vr {

bool DungeonRunState::AnyMembersAlive() const {
    return std::any_of(dungeonPartyMembers.begin(), dungeonPartyMembers.end(),
                       [](const auto& member) { return member && HpAboveZero(member->stats); });
}

std::int32_t DungeonRunState::RoomCountFor(const Dungeon* dungeon) const {
    if (!dungeon) {
        return 0;
    }
    // Ten rooms at a modifier of 1.25 give 12.5, rounded up to 13; a non-finite product falls back
    // to the unmodified count.
    const float rooms = CurrentRoomNumberMod * static_cast<float>(dungeon->RoomCount);
    if (!std::isfinite(rooms)) {
        return dungeon->RoomCount;
    }
    return ClampToInt32(std::ceil(static_cast<double>(rooms)));
}

void DungeonRunState::ResetFor(const Dungeon* dungeon, engine::Random& random) {
    CurrentRoomIndex = -1;
    currentEncounter = nullptr;
    usedRoomKeys.clear();
    LastEliteEncountered = -1;
    const std::int32_t interval = dungeon ? dungeon->EliteInterval : 0;
    const std::int32_t range = dungeon ? dungeon->EliteIntervalRange : 0;
    // An interval of 5 and a range of 2 ask for a value from 3 to 7.
    NextEliteEncounter = random.RangeInclusive(interval - range, interval + range);
    // AnyMembersAlive returns false from here until the party is filled again.
    dungeonPartyMembers.clear();
    Boss = nullptr;
}

std::int32_t InstancedDungeon::CalculatedRoomCount() const {
    return RoomCountFor(Item.get());
}

void InstancedDungeon::Reset(engine::Random& random) {
    ResetFor(Item.get(), random);
}

}  // namespace vr
