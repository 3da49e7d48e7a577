/*
 * Passes the linked event dungeon, which may be null, to the shared run-state code.
 */
#include "events/records/InstancedEventDungeon.h"

#include "events/records/DungeonEvent.h"

namespace vr {

std::int32_t InstancedEventDungeon::CalculatedRoomCount() const {
    return RoomCountFor(Item.get());
}

void InstancedEventDungeon::Reset(engine::Random& random) {
    ResetFor(Item.get(), random);
}

}  // namespace vr
