#pragma once

// The character tracker's redemption part: applies rewards to the active
// character and the party, one at a time or a whole list, redeems the
// rewards of messages and questing records, and sells rewards for gold.
// The tracker owns it, binds its fields and calls its handlers from its
// listener table.
//
// Guarantees:
// - a typed reward already redeemed is never applied again; gear and
//   enchants left pending for want of room are tried again;
// - a list of a dungeon, event dungeon or chest is applied in full before it
//   is cleared, the chest removed or success answered, and only when it fits;
// - amounts and sale sums are 64-bit and saturate.

#include "data/catalogue/records/GameDataHolders.h"
#include "framework/GameEvent.h"
#include "framework/GameEventAliases.h"
#include "framework/TypedEvents.h"
#include "framework/Variables.h"
#include "loot/RewardHoldings.h"
#include "loot/records/RedeemRewardResponse.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Task.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace vr {

class CurrentDataSource;
struct InstancedItem;
struct KeyReward;

using RewardRecords = std::vector<std::shared_ptr<RewardHistoryItem>>;

class RewardRedemption {
public:
    void Bind(engine::AssetBinder& binder);

    LootNeighbours Neighbours;

    vr::CurrentDataSource* CurrentDataSource = nullptr;
    ValueVariable<std::shared_ptr<PlayerCharacter>>* SO_ActivePlayerCharacter = nullptr;
    CharacterPartyVariable* SO_CharacterParty = nullptr;
    QMBigIntegerVariable* SO_ActiveCharacterXPBalance = nullptr;
    VersionConfigVariable* SO_VersionConfig = nullptr;
    PartyChestsVariable* SO_PartyChests = nullptr;
    GachaChestsVariable* SO_GachaChests = nullptr;
    RewardDropsListVariable* SO_CurrentRewardDrops = nullptr;
    MessageHistoryVariable* SO_MessageHistory = nullptr;

    GameEventRedeemRewardResponse* SE_RedeemPendingRewardsResponse = nullptr;
    GameEventRedeemRewardResponse* SE_ChestRewardResponse = nullptr;
    GameEventOfRewardHistoryItemList* SE_RequestRemoveRewardsFromMessages = nullptr;
    GameEventOfRewardHistoryItemList* SE_RewardHistoryItemsCollected = nullptr;
    GameEvent* SE_RequestUpdateInventoryItems = nullptr;
    GameEvent* SE_RequestUpdateEnchants = nullptr;
    GameEvent* SE_GoldEarnedUpdated = nullptr;
    GameEvent* SE_GoldBalanceUpdated = nullptr;
    GameEvent* XPBalanceUpdatedEvent = nullptr;
    GameEvent* SE_ElementBalanceUpdated = nullptr;
    GameEvent* SE_EverleriumBalanceUpdated = nullptr;
    GameEvent* SE_EveBoltBalanceUpdated = nullptr;
    GameEvent* SE_RenownUpdated = nullptr;
    GameEvent* SE_GachaChestsUpdated = nullptr;
    GameEvent* SE_PartyPurchasedChestsUpdated = nullptr;
    GameEvent* SE_PurchasedChestCountUpdated = nullptr;
    GameEventOfStat* SE_RequestCalculateStatInstance = nullptr;
    GameEventOfMetricCategoryAndInt* SE_RequestIncrementMetricCategory = nullptr;
    GameEventBool* SE_RewardRedeemResponse = nullptr;
    GameEventOfInstancedMessage* SE_RequestRemoveInstancedMessage = nullptr;
    GameEventOfInstancedQuestingRewards* SE_QuestingRewardsRedeeemd = nullptr;
    GameEventBool* SE_SellRewardsSuccess = nullptr;
    GameEventOfRewardHistoryItemList* SE_RewardsSoldForGold = nullptr;
    GameEventBool* SE_SellDungeonRewardsSuccess = nullptr;

    // One reward; true when it is applied (or was already).
    engine::Task<bool> RedeemReward(std::shared_ptr<RewardHistoryItem> record, bool addToRewardHistory);
    // The list in order, then the refresh events and the keys.
    engine::Task<void> RedeemRewardList(RewardRecords rewards);
    engine::Task<void> RedeemDrop(std::shared_ptr<RewardDrop> drop, bool updateInventories);
    RedeemRewardResponse ValidateRewardsRedemption(const RewardRecords& rewards) const;

    engine::FireAndForget OnRedeemPendingRewardsRequest(ListRef<std::shared_ptr<RewardHistoryItem>> rewards);
    engine::FireAndForget OnCollectRewardHistoryitems(ListRef<std::shared_ptr<RewardHistoryItem>> rewards);
    engine::FireAndForget OnRedeemDungeonRewards(std::shared_ptr<PartyDungeonInfo> dungeon);
    engine::FireAndForget OnRedeemEventDungeonRewards(std::shared_ptr<PlayerEventDungeon> dungeon);
    engine::FireAndForget OnRedeemPurchasedChestRewards(std::shared_ptr<PurchasedChest> chest);
    engine::FireAndForget OnRedeemDrop(std::shared_ptr<RewardDrop> drop);

    engine::FireAndForget OnRequestRedeemMessageRewards(std::shared_ptr<InstancedMessage> message);
    engine::FireAndForget OnRequestRedeemReward(std::shared_ptr<RewardHistoryItem> record);
    engine::FireAndForget RedeemQuestingAuthoredRewards(std::shared_ptr<InstancedQuestingRewards> questing);

    engine::FireAndForget OnSellRewardsForGold(ListRef<std::shared_ptr<RewardHistoryItem>> rewards);
    void OnSellPurchasedChestRewards(const std::shared_ptr<PurchasedChest>& chest);
    engine::FireAndForget OnSellDungeonRewards(std::shared_ptr<PartyDungeonInfo> dungeon);
    // An event dungeon's pending rewards are sold as a dungeon's are; the
    // emptied record is then written to the cloud.
    engine::FireAndForget OnSellEventDungeonRewards(std::shared_ptr<PlayerEventDungeon> dungeon);

    // The price of one gear item for the active character.
    std::int64_t getGoldPriceForGear(const InstancedItem& item) const;

private:
    enum class Outcome { Applied, AlreadyRedeemed, NotApplied };
    // What a list's applied records ask for once the list is done.
    struct FollowUps {
        bool gear = false;
        bool enchants = false;
        std::vector<std::shared_ptr<KeyReward>> keys;
        void Note(const RewardHistoryItem& record);
    };

    engine::Task<Outcome> Apply(std::shared_ptr<RewardHistoryItem> record, bool addToRewardHistory);
    // A message's rewards in order; allApplied goes false at one that is not.
    engine::Task<void> ApplyMessageRewards(RewardRecords list, std::shared_ptr<bool> allApplied);
    // One reward, noting whether it is applied.
    engine::Task<void> RedeemNoting(std::shared_ptr<RewardHistoryItem> record, std::shared_ptr<bool> applied);
    void Finish(const FollowUps& followUps, bool updateInventories, bool keysFirst);
    // Redeems a pending list whole when it fits, and clears it then.
    engine::Task<RedeemRewardResponse> RedeemPendingList(RewardRecords& pending);
    // Sells the gear and enchants (and gold, for a dungeon) and collects the rest.
    engine::Task<RewardRecords> Sell(RewardRecords rewards, bool sellGold);
    std::int64_t PriceOf(const RewardHistoryItem& record, const IReward& reward, bool sellGold) const;

    // Holdings a message or pending list just paid out reach the disk before the list that held them shrinks.
    void SaveHoldings();
    IDataSource* Gateway() const;
    std::shared_ptr<void> GroupSaves() const;
    // Starts the payments and, once they are done, settles the list (clears,
    // saves, answers), all in one group of saves when they finish at once.
    engine::Task<void> PayInOneGroup(std::function<engine::Task<void>()> pay, std::function<void()> settle);
    engine::Task<void> SellDungeonList(RewardRecords list);
    // Pays a dungeon record's pending rewards, then empties the list, saves the
    // holdings and runs emptied, in one group; answers SE_RedeemPendingRewardsResponse.
    // The owner keeps the record of the list alive until then.
    engine::Task<void> CollectPending(std::shared_ptr<void> owner, RewardRecords& pending,
                                      std::function<void()> emptied);
    // Stages the player's event dungeon record for the cloud with the open group.
    void MarkEventDungeon(const std::shared_ptr<PlayerEventDungeon>& dungeon);
    std::shared_ptr<PlayerCharacter> Active() const;
    std::shared_ptr<CharacterParty> Party() const;
    const VersionConfig* Config() const;
};

}  // namespace vr
