/*
 * Supplies the shared dungeon panel with the event mode's data: the run comes from the event
 * holder, and the dungeon and room count are read from that run. The base class reaches these
 * through its overrides, and the builder only chooses which component BuildRunInfoPanel adds.
 */
#include "events/CurrentEventDungeonInfo.h"

#include "events/records/DungeonEvent.h"
#include "events/records/InstancedEventDungeon.h"
#include "framework/SubscreenName.h"
#include "platform/engine/Node.h"

namespace vr {

void CurrentEventDungeonInfo::Bind(engine::AssetBinder& b) {
    b.Field("SO_CurrentEventDungeon", SO_CurrentEventDungeon);
    // The key given to the binder is longer than the member's name, so an asset must use the
    // string, not the member name.
    b.Field("SE_CurrentEventDungeonUpdated", SE_CurrentDungeonUpdated);
    BindShared(b);
}

std::shared_ptr<const DungeonRunState> CurrentEventDungeonInfo::HeldRun() const {
    return SO_CurrentEventDungeon ? SO_CurrentEventDungeon->Value : nullptr;
}

const Dungeon* CurrentEventDungeonInfo::DungeonOf(const DungeonRunState& run) const {
    // The cast is unchecked. It holds for a run from HeldRun, whose holder is typed to
    // InstancedEventDungeon; any other kind of run passed here would be undefined behaviour.
    return static_cast<const InstancedEventDungeon&>(run).Item.get();
}

std::int32_t CurrentEventDungeonInfo::RoomCountOf(const DungeonRunState& run) const {
    return static_cast<const InstancedEventDungeon&>(run).CalculatedRoomCount();
}

SubscreenName CurrentEventDungeonInfo::RunScreen() const {
    return SubscreenName::EventsScreen;
}

engine::Node& BuildCurrentEventDungeonInfo(engine::Node& parent, const engine::AssetBinder& binder) {
    return BuildRunInfoPanel(parent, binder, "CurrentEventDungeonInfo", [](engine::Node& root) -> CurrentDungeonInfo& {
        return root.AddComponent<CurrentEventDungeonInfo>();
    });
}

}  // namespace vr
