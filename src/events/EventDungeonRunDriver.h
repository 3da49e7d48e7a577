#pragma once

// Fights the held event dungeon run while the game is in the event-dungeon
// mode: the dungeon run driver over SO_CurrentEventDungeon with the
// event-dungeon policy. Its file is written as the dungeon run's is (at each
// new room and after every strike), so a stopped app resumes with the same
// room, enemy and hit points; the end of the run goes to the event manager
// (SE_EventDungeonCompleted, SE_EventDungeonFailed).

#include "dungeons/DungeonRunDriver.h"

#include <memory>
#include <string>

namespace vr {

struct InstancedEventDungeon;
class PlayerEventStatusVariable;

class EventDungeonRunDriver : public DungeonRunDriver {
public:
    std::string TypeName() const override { return "EventDungeonRunDriver"; }
    void Bind(engine::AssetBinder& binder) override;

    ValueVariable<std::shared_ptr<InstancedEventDungeon>>* SO_CurrentEventDungeon = nullptr;
    // The owner of the player's event record, read at the moment of need.
    PlayerEventStatusVariable* SO_PlayerEventStatus = nullptr;
    GameEventDropRequest* SE_EventDungeonDropRequest = nullptr;

protected:
    std::shared_ptr<DungeonRunState> HeldRun() const override;
    CombatMode RunMode() const override;
    bool RunLinked(const DungeonRunState& run) const override;
    std::string RunId(const DungeonRunState& run) const override;
    void FillContext(DungeonCombatContext& context) const override;
    std::unique_ptr<DungeonCombatPolicy> MakePolicy(DungeonCombatContext context) const override;
    void WriteRun(IDataSource& gateway) const override;
    // An elite's drop goes down the event dungeon's road: source EventDungeon
    // and the event-dungeon drop request, so the run's members' drop boosts
    // count and its rewards are filed under the event dungeon.
    DropSource EliteDropSource() const override;
    GameEventDropRequest* EliteDropRoad() const override;
};

}  // namespace vr
