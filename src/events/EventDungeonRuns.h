#pragma once

// The event dungeon runs: a start pays the event's keys and builds the run,
// a saved run is restored with the player's status, failure, flight and
// completion end it, and the completion rolls its rewards into the record's
// pending rewards.
//
// Guarantees:
// - an event dungeon run costs keys: a start refused for want of keys, for a
//   failed balance write or a failed record write answers NotAvailable and
//   spends nothing; a dungeon record changed in memory is written again
//   before a status reload replaces it, and a held run is only re-linked to
//   the reloaded record, never read again from its file;
// - a completion with nothing to roll still ends the run and returns to
//   questing.

#include "data/catalogue/records/GameDataHolders.h"
#include "dungeons/DungeonManager.h"
#include "events/records/EventHolders.h"
#include "framework/GameEvent.h"
#include "framework/GameEventAliases.h"
#include "framework/ListenerTable.h"
#include "framework/Variables.h"
#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Task.h"

#include <functional>
#include <memory>
#include <string>

namespace vr {

class CombatModeVariable;
class CurrentDataSource;
class FirebasePlayerDataVariable;
class IDataSource;
struct InstancedEventDungeon;
struct PlayerCharacter;
struct RewardHistoryItem;

class EventDungeonRuns : public engine::Component {
public:
    std::string TypeName() const override { return "EventDungeonRuns"; }
    void Bind(engine::AssetBinder& binder) override;

    vr::CurrentDataSource* CurrentDataSource = nullptr;
    FirebasePlayerDataVariable* SO_FirebasePlayerData = nullptr;
    PlayerEventStatusVariable* SO_PlayerEventStatus = nullptr;
    DungeonEventListVariable* SO_DungeonEvents = nullptr;
    CharacterPartyVariable* SO_CharacterParty = nullptr;
    ValueVariable<std::shared_ptr<InstancedEventDungeon>>* SO_CurrentEventDungeon = nullptr;
    ValueVariable<std::shared_ptr<PlayerCharacter>>* SO_ActivePlayerCharacter = nullptr;
    CombatModeVariable* SO_CurrentCombatMode = nullptr;
    NpcCategoriesListVariable* SO_NpcCategories = nullptr;
    GameEventOfMessageCategorizer* SE_AddMessageForNotification = nullptr;
    GameEventOfRenownEarningType* SE_EarnRenownRequest = nullptr;
    GameEventOfMetricCategoryAndInt* SE_RequestIncrementMetricCategory = nullptr;
    GameEvent* SE_CurrentCombatModeUpdated = nullptr;
    GameEvent* SE_RequestUpdateCurrentTimescale = nullptr;
    GameEvent* SE_RequestRemoveMusicOverride = nullptr;
    GameEvent* SE_RequestReloadCurrentFilter = nullptr;
    GameEvent* SE_CurrentEventDungeonUpdated = nullptr;
    GameEventOfSubscreenName* SE_RequestSetSubscreenByName = nullptr;
    GameEventDungeonStartResult* SE_DungeonStartResult = nullptr;
    GameEventOfPlayerEventDungeon* SE_PlayerEventDungeonUpdated = nullptr;
    // Heard.
    GameEventOfEventDungeon* SE_RequestStartEventDungeon = nullptr;
    GameEvent* SE_EventDungeonFailed = nullptr;
    GameEvent* SE_FleeEventDungeon = nullptr;
    GameEvent* SE_EventDungeonCompleted = nullptr;
    GameEventOfIReward* SE_IRewardCollected = nullptr;
    GameEventInstancedEnchantItem* SE_InstancedEnchantRemoved = nullptr;
    GameEventInstancedItem* SE_InstancedItemRemoved = nullptr;
    // The developer panel's start of the first event dungeon that can start.
    GameEvent* SE_DebugStartEventDungeon = nullptr;

    // Rolls one completion slot by the dungeon road's rules; none rolls nothing.
    std::function<engine::Task<std::shared_ptr<RewardHistoryItem>>(DungeonReward, EventRewardRoll)> RollDungeonReward;
    // The developer panel's start joins the current event first (EventManager).
    std::function<engine::Task<bool>()> JoinCurrentEvent;
    // The draw of a run's elite timing; the game's when unset.
    engine::Random* RandomSource = nullptr;

    // The start answers on SE_DungeonStartResult (none when the balance is
    // below 1, as a start that cannot be paid at all).
    engine::Task<void> StartDungeon(std::shared_ptr<EventDungeon> dungeon);
    // Restores the saved run once the player's status is known.
    engine::Task<void> LoadCurrentDungeon();
    // After a status read: a held run follows its reloaded record, else the
    // saved run of a participating player is restored.
    engine::Task<void> FollowStatus();
    // Writes the records changed in memory since their last write.
    engine::Task<void> WriteDirtyRecords();
    // The event ended: a held run is fled.
    void EndRun();
    void UpdateDungeonParty();
    void OnDungeonFailed();
    void OnFleeEventDungeon();
    engine::Task<void> OnCurrentDungeonCompleted();
    void TransitionBackToQuesting(float delay);
    bool StartInFlight() const { return startInFlight_; }
    // The first dungeon of the current event, by its sort order, whose
    // prerequisite is run and which holds no rewards; none when none is.
    std::shared_ptr<EventDungeon> FirstOpenDungeon() const;
    // The record of that dungeon in the player's event record, or none.
    std::shared_ptr<PlayerEventDungeon> DungeonRecord(const std::string& dungeonId) const;

    // Pending rewards taken elsewhere leave the records.
    void OnIRewardCollected(const std::shared_ptr<IReward>& reward);
    void OnInstancedEnchantRemoved(const std::shared_ptr<InstancedEnchantItem>& enchant);
    void OnInstancedItemRemoved(const std::shared_ptr<InstancedItem>& item);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    IDataSource* Gateway() const;
    std::shared_ptr<DungeonEvent> CurrentEvent() const;
    engine::Random& Draws() const;
    void RaiseStartResult(DungeonStartResult result) const;
    void ClearHeldRun();
    void RemoveRunFile() const;
    // Writes the record; it stays dirty when the write fails.
    engine::Task<void> WriteDungeonRecord(std::shared_ptr<PlayerEventDungeon> record);
    // After a status read: a held run follows its reloaded record.
    void RelinkHeldRun();
    // Links the held run's dungeon parts; false when the run is no longer held.
    engine::Task<bool> LinkRunParts(std::shared_ptr<InstancedEventDungeon> run);
    void PostRunNotice(MessageTrigger trigger, const std::string& nameKey) const;
    void RemovePendingMatching(const std::function<bool(const RewardHistoryItem&)>& matches, bool write);
    engine::Routine BackToQuesting(float delay);

    ListenerTable listeners_;
    engine::RoutineHandle backToQuesting_;
    bool startInFlight_ = false;
    bool completing_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace vr
