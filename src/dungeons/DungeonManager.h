#pragma once

// The one owner of the party's dungeon records and of the saved run. It
// loads the records and follows the party's owned keys, unlocks dungeons,
// starts and restores runs, ends them (failure, flight, completion), rolls
// a completion's rewards into the record's pending rewards and keeps those
// in step with rewards taken elsewhere.
//
// Guarantees:
// - the records file and the run file are written whenever they change (a
//   start, a count, new or removed pending rewards), not only on pause, so a
//   stopped app never loses a completion, a count or pending rewards, and
//   never brings back collected ones;
// - a start answers once on SE_DungeonStartResult; a start while another
//   start or run is on answers MustFleeCurrent; a dungeon the catalogue does
//   not hold answers NotAvailable and publishes nothing;
// - a saved run whose party is all dead is cleared and counted as one
//   failure, whether it is found at start-up or fled;
// - a restored run binds its members from all of the party's characters,
//   drops members without one and always has a leader;
// - every lookup of a record takes the first match.

#include "data/catalogue/records/GameDataHolders.h"
#include "framework/GameEvent.h"
#include "framework/GameEventAliases.h"
#include "framework/ListenerTable.h"
#include "framework/TypedEvents.h"
#include "framework/Variables.h"
#include "gear/records/InstancedItem.h"
#include "loot/records/IReward.h"
#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Task.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vr::engine {
class Random;
}

namespace vr {

class CombatModeVariable;
class CurrentDataSource;
class FirebasePlayerDataVariable;
class IDataSource;
class TowerTreasureListVariable;
struct DungeonReward;
struct DungeonRewardDropTable;
struct IDungeonRewardTableItem;
struct IReward;
struct InstancedDungeon;
struct InstancedEnchantItem;
struct KeyReward;
struct PartyDungeonInfo;
struct PlayerCharacter;
struct RewardHistoryItem;

enum class DungeonStartResult : int { Success = 0, PendingReward = 1, NotAvailable = 2, MustFleeCurrent = 3 };

// A completion slot rolled for an event dungeon's run: its id and tier, and
// what the event-only kinds read (the gacha table, the chest boost, the
// event's gear set). Those kinds are recorded with the event-dungeon source.
struct EventRewardRoll {
    std::string runId;
    std::int32_t tier = 1;
    std::string gachaTableId;
    float chestBoost = 0.0f;
    std::string gearSetId;
    // The current event's collectible set: an event run draws only its own
    // event's collectibles.
    std::string colSetId;
};

class DungeonManager : public engine::Component {
public:
    std::string TypeName() const override { return "DungeonManager"; }
    void Bind(engine::AssetBinder& binder) override;

    vr::CurrentDataSource* CurrentDataSource = nullptr;
    GameEvent* SE_RequestRemoveMusicOverride = nullptr;
    AdLadderStatusVariable* SO_AdLadderStatus = nullptr;
    FirebasePlayerDataVariable* SO_FirebasePlayerData = nullptr;
    GameEvent* SE_RequestUpdateCurrentTimescale = nullptr;
    CombatModeVariable* SO_CurrentCombatMode = nullptr;
    GameEvent* SE_CurrentCombatModeUpdated = nullptr;
    DungeonSimpleInfoListVariable* SO_DungeonSimpleInfo = nullptr;
    DropConfigVariable* SO_DropConfig = nullptr;
    VersionConfigVariable* SO_VersionConfig = nullptr;
    CharacterPartyVariable* SO_CharacterParty = nullptr;
    PartyDungeonsVariable* SO_PartyDungeons = nullptr;
    ValueVariable<std::shared_ptr<PlayerCharacter>>* SO_ActivePlayerCharacter = nullptr;
    GearLootTableLootSlotListVariable* SO_SlottedGear = nullptr;
    NpcCategoriesListVariable* SO_NpcCategories = nullptr;
    CollectiblesListVariable* SO_AvailableCollectibles = nullptr;
    // The hunt manager's candidates: bound to a drop source, and the current
    // hunt's still needed ones; the catalogue's restrictions alone when unset.
    std::function<std::vector<std::shared_ptr<Collectible>>(const RewardSource&)> GetCollectiblesByDropRestriction;
    std::function<std::vector<std::shared_ptr<Collectible>>()> NeededCollectibles;
    InstancedDungeonListVariable* SO_AvailableDungeons = nullptr;
    ValueVariable<std::shared_ptr<InstancedDungeon>>* SO_CurrentDungeon = nullptr;
    GameEventOfRenownEarningType* SE_EarnRenownRequest = nullptr;
    GameEvent* SE_InstancedDungeonsUpdated = nullptr;
    GameEvent* SE_CurrentDungeonUpdated = nullptr;
    GameEvent* SE_AvailableDungeonsUpdated = nullptr;
    GameEventOfMetricCategoryAndInt* SE_RequestSetHistoryMetric = nullptr;
    GameEventOfDailyAchCatAndLongAndString* SE_RequestIncrementDailyWithIdKey = nullptr;
    GameEventOfDailyAchCatAndLong* SE_RequestIncrementDaily = nullptr;
    GameEventString* SE_RequestDungeonDisplayNameResponse = nullptr;
    GameEventString* SE_RequestDungeonDisplayName = nullptr;
    GameEventDungeonStartResult* SE_DungeonStartResult = nullptr;
    GameEventOfPartyDungeonInfo* SE_DungeonStartRequest = nullptr;
    GameEvent* SE_DungeonFailed = nullptr;
    GameEvent* SE_FleeDungeon = nullptr;
    GameEvent* SE_CurrentDungeonCompleted = nullptr;
    GameEventOfMessageCategorizer* SE_AddMessageForNotification = nullptr;
    TowerTreasureListVariable* SO_TowerTreasure = nullptr;
    ListTVariable<std::shared_ptr<EventCollectibleSet>>* SO_EventCollectibleSets = nullptr;
    GameEventOfPartyDungeonInfo* SE_PartyDungeonInfoUpdated = nullptr;
    GameEventOfIReward* SE_IRewardCollected = nullptr;
    GameEventInstancedEnchantItem* SE_InstancedEnchantRemoved = nullptr;
    GameEventInstancedItem* SE_InstancedItemRemoved = nullptr;
    // The answers of the collect and sell requests: the records changed.
    GameEventRedeemRewardResponse* SE_RedeemPendingRewardsResponse = nullptr;
    GameEventBool* SE_SellDungeonRewardsSuccess = nullptr;

    // The draws of the elite timing and of the reward rolls; the game's when unset.
    engine::Random* RandomSource = nullptr;

    // Load chain.
    void LoadDungeons();
    engine::Task<void> LoadCurrentDungeon();
    bool AddDungeonForKey(const std::string& dungeonId);
    void ProcessDungeonKeyReward(const std::shared_ptr<KeyReward>& reward);

    // Start checks, then the new run.
    engine::FireAndForget StartDungeon(std::shared_ptr<PartyDungeonInfo> dungeon);
    void UpdateDungeonParty();
    engine::FireAndForget OnDungeonDisplayNameRequested(std::string dungeonId);
    void TransitionBackToQuesting(float delay);

    // The end of a run.
    void OnDungeonFailed();
    void OnFleeDungeon();
    engine::FireAndForget OnCurrentDungeonCompleted();
    engine::Task<std::shared_ptr<RewardHistoryItem>> ProcessDungeonReward(const DungeonReward& slot);
    engine::Task<std::shared_ptr<RewardHistoryItem>> ProcessDungeonRewardDropTable(
        std::shared_ptr<DungeonRewardDropTable> table);
    engine::Task<std::shared_ptr<RewardHistoryItem>> ProcessDungeonRewardItem(
        std::shared_ptr<IDungeonRewardTableItem> row);
    std::shared_ptr<RewardHistoryItem> SelectGearItem(LootSlot slot, const std::string& idKey, bool equipped);
    // One slot of an event dungeon's completion, by the same rules.
    engine::Task<std::shared_ptr<RewardHistoryItem>> ProcessEventDungeonReward(DungeonReward slot,
                                                                               EventRewardRoll roll);
    std::shared_ptr<RewardHistoryItem> SelectGearItem(LootSlot slot, const std::string& idKey, bool equipped,
                                                      Rarity rarity);

    // Pending-reward upkeep.
    void OnIRewardCollected(const std::shared_ptr<IReward>& reward);
    void OnInstancedItemRemoved(const std::shared_ptr<InstancedItem>& item);
    void OnInstancedEnchantRemoved(const std::shared_ptr<InstancedEnchantItem>& enchant);

    // Writes the records file and the run file (or removes it when there is no run).
    void SaveDungeons();
    void SaveCurrentDungeon();
    // After rewards were collected or sold: the records, then what they paid into.
    void SaveCollected();

    bool StartInProgress() const { return startInProgress_; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    IDataSource* Gateway() const;
    engine::Random& Draws() const;
    std::shared_ptr<PartyDungeonInfo> RecordOf(const std::string& dungeonId, bool linkedOnly) const;
    std::shared_ptr<const DungeonSimpleInfo> SummaryOf(const std::string& dungeonId) const;
    std::string RunId() const;
    void RaiseResult(DungeonStartResult result);
    void ClearRun();
    void CountFailure(InstancedDungeon& run);
    void PostNotice(MessageTrigger trigger, const std::string& dungeonNameKey);
    void RemovePendingMatching(const std::function<bool(const RewardHistoryItem&)>& matches);
    std::shared_ptr<RewardHistoryItem> Record(std::shared_ptr<IReward> reward, vr::RewardType type,
                                              DropSource source = DropSource::Dungeon) const;
    // The source of an event-only kind: the event dungeon's on its road.
    DropSource EventKindSource() const;
    std::shared_ptr<RewardHistoryItem> MakeGearReward(std::shared_ptr<const GearLootTableItem> base, Rarity rarity,
                                                      DropSource source) const;
    // The kinds made without waiting; none for the kinds without a rule.
    std::shared_ptr<RewardHistoryItem> ImmediateReward(const std::shared_ptr<IDungeonRewardTableItem>& row);
    engine::Routine BackToQuesting(float delay);

    ListenerTable listeners_;
    engine::RoutineHandle backToQuesting_;
    bool startInProgress_ = false;
    // The dungeon id of the run whose completion is being rolled.
    std::string rollingFor_;
    // Set while an event dungeon's slot is rolled.
    std::shared_ptr<EventRewardRoll> eventRoll_;
};

}  // namespace vr
