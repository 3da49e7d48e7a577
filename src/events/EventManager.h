#pragma once

// Runs the timed events for the player: loads the schedule and the player's
// record in the current or previous event, joins the current event with its
// free keys, pays the keys earned over time, counts event collectibles with
// their threshold and set rewards, and pays the end-of-event claim. Its jobs
// are told apart by file: the schedule, status, join, keys and notices here
// (EventManager.cpp), the collectibles (EventCollectibles.cpp), the claim
// (EventClaimCollection.cpp) and the event dungeon runs (EventDungeonRuns.cpp).
//
// Guarantees:
// - "An event has begun" is posted only to a player not yet taking part in
//   the current event, and removed for one who is;
// - one key balance write is in flight at a time, in the order asked, so two
//   quick changes never overwrite each other in the cloud;
// - a join while the player already participates, or while a join is in
//   flight, adds no keys; a free-key interval of 0 or below pays nothing;
//   two key awards never pay the same interval twice;
// - a record of another event is dropped when the current event's status is
//   neither Participating nor Ended; boosts are refused unless participating;
// - the player's event collectibles are loaded before a find is counted, and
//   a later reload keeps what memory holds (higher count, union of awards);
// - the claim pays only after its cloud write succeeded, once, and a second
//   claim while one is in flight is refused;
// - an event dungeon run costs keys: a start refused for want of keys, for a
//   failed balance write or a failed record write answers NotAvailable and
//   spends nothing; a dungeon record changed in memory is written again
//   before a status reload replaces it, and a held run is only re-linked to
//   the reloaded record, never read again from its file;
// - a completion with nothing to roll still ends the run and returns to
//   questing.

#include "data/catalogue/records/GameDataHolders.h"
#include "dungeons/DungeonManager.h"
#include "events/EventClaim.h"
#include "events/records/EventCollectibleReward.h"
#include "events/records/EventHolders.h"
#include "framework/GameEvent.h"
#include "framework/GameEventAliases.h"
#include "framework/ListenerTable.h"
#include "framework/Variables.h"
#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Task.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vr {

class CombatModeVariable;
class CurrentDataSource;
class IDataSource;
struct InstancedEventDungeon;
struct PlayerCharacter;
struct MessageCategorizer;
struct MessageKey;
struct RewardHistoryItem;

enum class ClaimResult { Paid, NotOffered, AlreadyCollected, Busy, Failed };

class EventManager : public engine::Component {
public:
    std::string TypeName() const override { return "EventManager"; }
    void Bind(engine::AssetBinder& binder) override;

    vr::CurrentDataSource* CurrentDataSource = nullptr;
    FirebasePlayerDataVariable* SO_FirebasePlayerData = nullptr;
    PlayerEventStatusVariable* SO_PlayerEventStatus = nullptr;
    VersionConfigVariable* SO_VersionConfig = nullptr;
    CharacterPartyVariable* SO_CharacterParty = nullptr;
    DungeonEventListVariable* SO_DungeonEvents = nullptr;
    InstancedEventCollectiblesVariable* SO_InstancedEventCollectibles = nullptr;
    EventCollectibleSetVariable* SO_EventCollectibleSets = nullptr;
    GachaChestsVariable* SO_GachaChests = nullptr;
    GameEvent* SE_DungeonEventsUpdated = nullptr;
    GameEvent* SE_PlayerEventStatusUpdated = nullptr;
    GameEventOfMessageCategorizer* SE_AddMessageForNotification = nullptr;
    GameEventOfMessageCategorizer* SE_RequestRemoveMessageByCategorizer = nullptr;
    GameEventOfT<std::string>* SE_RequestRemoveEventMessagesNotEqualTo = nullptr;
    GameEventOfRenownEarningType* SE_EarnRenownRequest = nullptr;
    GameEventOfMetricCategoryAndInt* SE_RequestIncrementMetricCategory = nullptr;
    GameEventOfMetricCategoryAndInt* SE_RequestSetHistoryMetric = nullptr;
    GameEventOfMesageRewardList* SE_RequestAddMessageForRewardList = nullptr;
    GameEvent* SE_NewEventCollectibleReceived = nullptr;
    GameEventOfInstancedEventCollectible* SE_InstancedEventCollectibleUpdated = nullptr;
    GameEvent* SE_RenownUpdated = nullptr;
    GameEvent* SE_GachaChestsUpdated = nullptr;
    GameEvent* SE_EventRewardsCollected = nullptr;
    GameEventOfT<std::string>* SE_DungeonEventDisplayNameResponse = nullptr;
    // After every key balance write, so the balance shown follows it.
    GameEvent* SE_FirebasePlayerDataUpdated = nullptr;
    // When a free-key request has ended, whether it paid or not.
    GameEvent* SE_EventKeyRequestEnded = nullptr;
    // Heard.
    GameEvent* SE_RequestJoinCurrentEvent = nullptr;
    GameEvent* SE_RequestRewardEventKeys = nullptr;
    GameEventOfT<std::string>* SE_RequestDungeonEventDisplayName = nullptr;
    GameEvent* SE_EventStarted = nullptr;
    GameEvent* SE_EventEnded = nullptr;
    GameEvent* SE_ServerTimeOffsetUpdated = nullptr;

    // Event dungeon runs.
    ValueVariable<std::shared_ptr<InstancedEventDungeon>>* SO_CurrentEventDungeon = nullptr;
    ValueVariable<std::shared_ptr<PlayerCharacter>>* SO_ActivePlayerCharacter = nullptr;
    CombatModeVariable* SO_CurrentCombatMode = nullptr;
    NpcCategoriesListVariable* SO_NpcCategories = nullptr;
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
    // The draw of a run's elite timing; the game's when unset.
    engine::Random* RandomSource = nullptr;

    // The schedule, the player's status and the keys earned meanwhile; run
    // at start-up and again whenever the server time is known anew.
    engine::Task<void> LoadAll();
    engine::Task<void> LoadEventData();
    engine::Task<void> GetPlayerEventStatus();
    // True while LoadAll runs (it reads the status itself, then pays the keys due).
    bool LoadInFlight() const { return loadInFlight_; }
    // The keys paid now (0 when none are due).
    engine::Task<std::int32_t> AwardPendingKeys();
    // True when the keys were added and the join written.
    engine::Task<bool> JoinCurrentEvent();
    // Writes the local key balance (and the award time when asked), one
    // write at a time.
    engine::Task<bool> WriteKeyBalance(std::int64_t lastKeyAwardedTime, bool updateLastAwarded);
    // Raises the record's boosts and stores them; refused (false) unless
    // the player participates in the current event.
    bool AddEventBoosts(float keyBoost, float chestBoost);
    engine::Task<void> OnRequestDungeonEventDisplayName(std::string eventId);
    engine::Task<void> OnEventStarted();
    engine::Task<void> OnEventEnded();

    // Event collectibles.
    engine::Task<void> ProcessCollectibleReward(std::shared_ptr<EventCollectibleReward> reward,
                                                std::int32_t quantity);
    engine::Task<bool> ProcessCollectibleQuantityReward(CollectibleQuantityReward item,
                                                        std::shared_ptr<InstancedEventCollectible> collectible);
    engine::Task<bool> CheckCollectibleSetCompletion(std::string setId);
    engine::Task<std::shared_ptr<RewardHistoryItem>> ProcessCollectibleSetCompleteReward(
        CollectibleSetCompleteReward item);
    // Loads the set files once; later calls merge the files with memory.
    void LoadPlayerEventCollectibles();
    // The id under which a threshold's reward message is posted.
    static std::string ThresholdMessageId(const InstancedEventCollectible& found,
                                          const CollectibleQuantityReward& item);

    // The end-of-event claim of the previous event.
    bool ClaimOffered();
    ClaimRewards ClaimableRewards();
    bool ClaimInFlight() const { return claimInFlight_; }
    engine::Task<ClaimResult> CollectEventRewards();

    std::int64_t NowSeconds() const;

    // Event dungeon runs: the start answers on SE_DungeonStartResult (none
    // when the balance is below 1, as a start that cannot be paid at all).
    engine::Task<void> StartDungeon(std::shared_ptr<EventDungeon> dungeon);
    // Restores the saved run once the player's status is known.
    engine::Task<void> LoadCurrentDungeon();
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
    std::shared_ptr<DungeonEvent> PreviousEvent() const;
    // "An event has begun" for a player not yet taking part in `current`;
    // removed for one who is.
    void NoticeEventStarted(const DungeonEvent& current) const;
    void PostEventNotice(const MessageKey& key) const;
    void RemoveEventNotice(const MessageKey& key) const;
    void Raise(GameEvent* event) const;
    engine::Task<std::shared_ptr<RewardHistoryItem>> RewardEntry(int type, std::string idKey,
                                                                 std::int32_t amount);
    bool PostRewardMessage(const std::shared_ptr<MessageCategorizer>& categorizer, const std::string& id,
                           const std::vector<std::shared_ptr<RewardHistoryItem>>& entries) const;
    // The claim's payment in memory and its saves, inside the claim's group.
    void PayClaim(const ClaimRewards& rewards, const PlayerEvent& record, const DungeonEvent& previous);
    void SaveClaimed();
    engine::Random& Draws() const;
    void RaiseStartResult(DungeonStartResult result) const;
    void ClearHeldRun();
    void RemoveRunFile() const;
    // Writes the record; it stays dirty when the write fails.
    engine::Task<void> WriteDungeonRecord(std::shared_ptr<PlayerEventDungeon> record);
    engine::Task<void> WriteDirtyRecords();
    // After a status read: a held run follows its reloaded record.
    void RelinkHeldRun();
    // Links the held run's dungeon parts; false when the run is no longer held.
    engine::Task<bool> LinkRunParts(std::shared_ptr<InstancedEventDungeon> run);
    void PostRunNotice(MessageTrigger trigger, const std::string& nameKey) const;
    void RemovePendingMatching(const std::function<bool(const RewardHistoryItem&)>& matches, bool write);
    engine::Routine BackToQuesting(float delay);
    engine::RoutineHandle backToQuesting_;
    bool startInFlight_ = false;
    bool completing_ = false;

    ListenerTable listeners_;
    bool joinInFlight_ = false;
    bool awardInFlight_ = false;
    bool claimInFlight_ = false;
    bool collectiblesLoaded_ = false;
    bool keyWriteInFlight_ = false;
    bool started_ = false;
    bool loadInFlight_ = false;
    bool loadAgain_ = false;
    std::deque<engine::TaskCompletionSource<void>> keyWriteQueue_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace vr
