#include "dungeons/records/InstancedDungeon.h"

#include "common/CheckedMath.h"
#include "dungeons/records/Dungeon.h"
#include "platform/engine/Random.h"
#include "progression/records/StatRules.h"

#include <algorithm>
#include <cmath>

namespace vr {

bool InstancedDungeon::AnyMembersAlive() const {
    return std::any_of(dungeonPartyMembers.begin(), dungeonPartyMembers.end(),
                       [](const auto& member) { return member && HpAboveZero(member->stats); });
}

std::int32_t InstancedDungeon::CalculatedRoomCount() const {
    if (!Item) {
        return 0;
    }
    const float rooms = CurrentRoomNumberMod * static_cast<float>(Item->RoomCount);
    if (!std::isfinite(rooms)) {
        return Item->RoomCount;
    }
    return ClampToInt32(std::ceil(static_cast<double>(rooms)));
}

void InstancedDungeon::Reset(engine::Random& random) {
    CurrentRoomIndex = -1;
    currentEncounter = nullptr;
    usedRoomKeys.clear();
    LastEliteEncountered = -1;
    const std::int32_t interval = Item ? Item->EliteInterval : 0;
    const std::int32_t range = Item ? Item->EliteIntervalRange : 0;
    NextEliteEncounter = random.RangeInclusive(interval - range, interval + range);
    dungeonPartyMembers.clear();
    Boss = nullptr;
}

}  // namespace vr
