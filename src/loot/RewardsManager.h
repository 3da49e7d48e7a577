#pragma once

// Keeps the active character's reward history (newest first, each record
// once, capped) and collects single rewards asked for by the reward detail
// views. The history also holds the gear and enchants that found no room,
// unredeemed, until there is room for them.
//
// Guarantees:
// - the cap drops the oldest redeemed records first and never drops an
//   unredeemed gear or enchant;
// - a reward already redeemed is never collected again;
// - a collected reward leaves the history only once it ended redeemed.

#include "data/catalogue/records/GameDataHolders.h"
#include "framework/GameEvent.h"
#include "framework/GameEventAliases.h"
#include "framework/ResponseLists.h"
#include "framework/TypedEvents.h"
#include "framework/Variables.h"
#include "loot/RewardHoldings.h"
#include "platform/engine/Component.h"
#include "platform/engine/Task.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

namespace vr {

class CurrentDataSource;

class RewardsManager : public engine::Component {
public:
    std::string TypeName() const override { return "RewardsManager"; }
    void Bind(engine::AssetBinder& binder) override;

    LootNeighbours Neighbours;

    vr::CurrentDataSource* CurrentDataSource = nullptr;
    VersionConfigVariable* SO_VersionConfig = nullptr;
    ValueVariable<std::shared_ptr<PlayerCharacter>>* SO_ActivePlayerCharacter = nullptr;
    CharacterPartyVariable* SO_CharacterParty = nullptr;
    PartyChestsVariable* SO_PartyChests = nullptr;
    GachaChestsVariable* SO_GachaChests = nullptr;
    RewardHistoryVariable* SO_RewardHistory = nullptr;
    DropConfigVariable* SO_DropConfig = nullptr;
    QMBigIntegerVariable* SO_ActiveCharacterXPBalance = nullptr;
    GameEvent* SE_RewardHistoryUpdated = nullptr;
    GameEventOfMetricCategoryAndInt* SE_RequestIncrementMetricCategory = nullptr;
    GameEvent* SE_GoldEarnedUpdated = nullptr;
    GameEvent* SE_GoldBalanceUpdated = nullptr;
    GameEvent* XPBalanceUpdatedEvent = nullptr;
    GameEvent* SE_SparksBalanceUpdated = nullptr;
    GameEvent* SE_BoltsBalanceUpdated = nullptr;
    GameEvent* SE_ElementBalanceUpdated = nullptr;
    GameEvent* SE_RenownUpdated = nullptr;
    GameEvent* SE_RequestUpdateInventoryItems = nullptr;
    GameEvent* SE_RequestUpdateEnchants = nullptr;
    GameEventOfIReward* SE_IRewardCollected = nullptr;
    GameEventOfIReward* SE_CollectIReward = nullptr;
    GameEvent* SE_PurchasedChestCountUpdated = nullptr;
    GameEvent* SE_PartyPurchasedChestsUpdated = nullptr;
    GameEvent* SE_GachaChestsUpdated = nullptr;
    GameEventInstancedEnchantItem* SE_InstancedEnchantRemoved = nullptr;
    GameEventInstancedItem* SE_InstancedItemRemoved = nullptr;

    CueEventOfIReward CollectIRewardEvent;
    CueEventOfInstancedEnchantItem InstancedEnchantRemovedEvent;
    CueEventOfInstancedItem InstancedItemRemovedEvent;

    void LoadRewardHistory();
    void AddReward(const std::shared_ptr<RewardHistoryItem>& record);
    void SaveRewardHistory();
    void RefreshRewardHistory();
    void RemoveRewards(const std::vector<std::shared_ptr<RewardHistoryItem>>& rewards);

    engine::FireAndForget OnCollectIReward(std::shared_ptr<IReward> reward);
    void OnInstancedItemRemoved(const std::shared_ptr<InstancedItem>& item);
    void OnInstancedEnchantRemoved(const std::shared_ptr<InstancedEnchantItem>& enchant);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Collect(const std::shared_ptr<IReward>& reward) { OnCollectIReward(reward); }
    // True when the reward was applied.
    engine::Task<bool> Apply(std::shared_ptr<IReward> reward);
    std::vector<std::shared_ptr<RewardHistoryItem>>& History() const;
    // The drop configuration's cap on the history; none without the configuration.
    std::optional<std::size_t> HistoryCap() const;
    // Holds the history to the drop configuration's cap (0 without one).
    void TrimHistory();
    std::shared_ptr<PlayerCharacter> Active() const;
    IDataSource* Gateway() const;
    void Raise(GameEvent* event) const;

    LazyListener<GameEventOfTListener<std::shared_ptr<IReward>>> collectIRewardListener;
    LazyListener<GameEventInstancedEnchantItemListener> instancedEnchantRemovedListener;
    LazyListener<GameEventInstancedItemListener> instancedItemRemovedListener;
};

}  // namespace vr
