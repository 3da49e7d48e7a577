/*
 * Supplies the shared dungeon run driver with what is particular to event dungeons: the held run,
 * the links it needs, its combat policy, and the routes for its elite drops and its save. The
 * overrides keep no state of their own; they read the bound assets, the run passed in, or the
 * inherited fighting_.
 */
#include "events/EventDungeonRunDriver.h"

#include "combat/DungeonCombatPolicy.h"
#include "data/gateway/IDataSource.h"
#include "events/records/DungeonEvent.h"
#include "events/records/EventHolders.h"
#include "events/records/InstancedEventDungeon.h"
#include "events/records/PlayerEvent.h"
#include "framework/CombatModeVariable.h"
#include "loot/records/RewardHistoryItem.h"
#include "platform/engine/Asset.h"

namespace vr {

void EventDungeonRunDriver::Bind(engine::AssetBinder& b) {
    b.Field("SO_CurrentEventDungeon", SO_CurrentEventDungeon);
    b.Field("SO_PlayerEventStatus", SO_PlayerEventStatus);
    b.Field("SE_EventDungeonDropRequest", SE_EventDungeonDropRequest);
    // The completed and failed events are inherited members, so their asset names differ from the
    // member names.
    b.Field("SE_EventDungeonCompleted", SE_CurrentDungeonCompleted);
    b.Field("SE_EventDungeonFailed", SE_DungeonFailed);
    BindShared(b);
}

std::shared_ptr<DungeonRunState> EventDungeonRunDriver::HeldRun() const {
    return SO_CurrentEventDungeon ? SO_CurrentEventDungeon->Value : nullptr;
}

CombatMode EventDungeonRunDriver::RunMode() const {
    return CombatMode::EventVaultreach;
}

bool EventDungeonRunDriver::RunLinked(const DungeonRunState& run) const {
    // The unchecked cast relies on HeldRun handing out InstancedEventDungeon objects only.
    const auto& eventRun = static_cast<const InstancedEventDungeon&>(run);
    return eventRun.Item && eventRun.PartyInfo;
}

std::string EventDungeonRunDriver::RunId(const DungeonRunState& run) const {
    return static_cast<const InstancedEventDungeon&>(run).EventDungeonIdKey;
}

void EventDungeonRunDriver::FillContext(DungeonCombatContext& ctx) const {
    const auto& run = static_cast<const InstancedEventDungeon&>(*ctx.run);
    ctx.dungeon = run.Item;
    // The callable copies the pointer and the id and looks the record up at each call, so a record
    // replaced during the fight is still found.
    ctx.eventRecord = [status = SO_PlayerEventStatus, id = run.EventDungeonIdKey] {
        return status ? status->DungeonRecord(id) : nullptr;
    };
}

std::unique_ptr<DungeonCombatPolicy> EventDungeonRunDriver::MakePolicy(DungeonCombatContext ctx) const {
    return std::make_unique<EventDungeonCombatPolicy>(std::move(ctx));
}

DropSource EventDungeonRunDriver::EliteDropSource() const {
    return DropSource::EventDungeon;
}

GameEventDropRequest* EventDungeonRunDriver::EliteDropRoad() const {
    return SE_EventDungeonDropRequest;
}

void EventDungeonRunDriver::WriteRun(IDataSource& gateway) const {
    gateway.SaveCurrentEventDungeon(std::static_pointer_cast<InstancedEventDungeon>(fighting_));
}

}  // namespace vr
