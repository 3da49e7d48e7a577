#pragma once

// Runs the daily roll: keeps the roll slots in step with the cloud's, knows
// the player's tier, spends one slot per roll request and throws the die
// against the table found before the slot was spent, builds the prizes and
// keeps the daily-roll reward history (newest first, capped).
//
// Guarantees:
// - a slot is spent only for a table whose weights total at least 1 and
//   whose prizes can be drawn; nothing is spent otherwise;
// - a roll request while one runs is ignored, so one slot gives one roll;
// - a prize that cannot be made is left out and logged; a failure after the
//   slot was spent is logged as an error naming the slot, never silent;
// - all of it runs on the main thread.

#include "data/catalogue/records/GameDataHolders.h"
#include "framework/GameEvent.h"
#include "framework/GameEventAliases.h"
#include "framework/ListenerTable.h"
#include "framework/TypedEvents.h"
#include "framework/Variables.h"
#include "platform/engine/Component.h"
#include "platform/engine/Task.h"
#include "progress/DailyRollRules.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vr::engine {
class Random;
}

namespace vr {

class CurrentDataSource;
class FirebasePlayerDataVariable;
class IDataSource;
class RewardMilestoneManager;
struct Collectible;
struct DailyRollCountdownItem;
struct DailyRollDropTable;
struct GearLootTableItem;
struct InstancedDailyRewardDrop;
struct PlayerCharacter;
struct RewardHistoryItem;

class DailyRollManager : public engine::Component {
public:
    std::string TypeName() const override { return "DailyRollManager"; }
    void Bind(engine::AssetBinder& binder) override;

    vr::CurrentDataSource* CurrentDataSource = nullptr;
    DailyRollCountdownItemListVariable* SO_DailyRollCountdownItemList = nullptr;
    DailyRollTableVariable* SO_CurrentDailyRollTable = nullptr;
    IntVariable* SO_CurrentDailyRollTier = nullptr;
    RewardHistoryVariable* SO_DailyRollRewardHistory = nullptr;
    FirebasePlayerDataVariable* SO_FirebasePlayerData = nullptr;
    VersionConfigVariable* SO_VersionConfig = nullptr;
    CharacterPartyVariable* SO_CharacterParty = nullptr;
    ValueVariable<std::shared_ptr<PlayerCharacter>>* SO_ActivePlayerCharacter = nullptr;
    GearLootTableLootSlotListVariable* SO_SlottedGear = nullptr;
    CollectiblesListVariable* SO_AvailableCollectibles = nullptr;
    RewardMilestoneListVariable* SO_RewardMilestones = nullptr;
    GameEventOfSubMatrixScreen* SE_NavigateToSubscreenAndSection = nullptr;

    GameEventDailyRollCountdownItem* SE_RequestRedeemDailyRoll = nullptr;
    GameEventDailyRollCountdownItem* SE_DailyRollCountdownItemUpdated = nullptr;
    GameEventDailyRollCountdownItem* SE_DailyRollCountdownItemRemoved = nullptr;
    GameEvent* SE_ServerTimeOffsetUpdated = nullptr;
    GameEventOfRewardHistoryItemList* SE_RewardHistoryItemsCollected = nullptr;
    GameEventOfRewardHistoryItemList* SE_RewardsSoldForGold = nullptr;
    GameEventOfIReward* SE_IRewardCollected = nullptr;
    GameEventInstancedItem* SE_InstancedItemRemoved = nullptr;
    GameEventInstancedEnchantItem* SE_InstancedEnchantRemoved = nullptr;
    GameEvent* SE_DebugResetGame = nullptr;

    GameEventOfDailyRollCountdownItemList* SE_DailyRollTimerListUpdated = nullptr;
    GameEvent* SE_DailyRollTierUpdated = nullptr;
    GameEvent* SE_DailyRollTableUpdated = nullptr;
    GameEventOfInstancedDailyRewardDrop* SE_DailyRewardDropped = nullptr;
    GameEvent* SE_DailyRewardHistoryUpdated = nullptr;
    GameEventOfRenownEarningType* SE_EarnRenownRequest = nullptr;
    GameEvent* SE_RequestPlayButtonTap = nullptr;
    GameEvent* SE_RequestPlayPageSwipe = nullptr;

    // Awards one reward milestone; none leaves them unawarded.
    vr::RewardMilestoneManager* RewardMilestoneManager = nullptr;
    // Each collectible of the current hunt repeated by how many it still needs.
    std::function<std::vector<std::shared_ptr<Collectible>>()> NeededCollectibles;
    // The screen the home button leads to.
    std::function<SubMatrixScreen*()> DailyRollScreen;
    // The die and the prize draws; the game's when unset.
    engine::Random* RandomSource = nullptr;

    void GetDailyRollTimes();
    engine::Task<void> InitializeDailyRoll();
    engine::Task<void> RefreshDailyRoll();
    engine::Task<void> LoadDailyRollConfig();
    // The table for the player's streak and total, kept when it can be rolled.
    engine::Task<std::shared_ptr<DailyRollDropTable>> LoadDailyRollTable();
    // Throws the die against `table` and builds the prizes.
    engine::Task<std::shared_ptr<InstancedDailyRewardDrop>> PerformDailyRollDrop(
        std::shared_ptr<DailyRollDropTable> table);
    engine::Task<void> RequestRedeemDailyRoll(std::shared_ptr<DailyRollCountdownItem> countdownItem);
    void OnDailyRollButtonSelected();

    // Whether a roll request is being carried out.
    bool Rolling() const { return rolling_; }
    // Why `table` cannot be rolled, or empty when it can.
    std::string WhyNotRollable(const DailyRollDropTable& table) const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Random& Draws() const;
    IDataSource* Gateway() const;
    std::vector<std::shared_ptr<RewardHistoryItem>> BuildPrizes(const DailyRollDropTable& table,
                                                                DailyRollRewardType category);
    std::shared_ptr<RewardHistoryItem> CollectiblePrize(bool needed);
    std::shared_ptr<RewardHistoryItem> GearPrize(const DailyRollDropTable& table, bool loadout);
    // What the prizes draw from, asked alike by the roll and by the test before a slot is spent:
    // a needed collectible from the hunt's missing ones, else (or when none is missing) from the
    // weighted unrestricted ones and the daily roll's own;
    std::vector<std::shared_ptr<Collectible>> CollectiblePool(bool needed) const;
    // gear from the active character's own pieces (worn, else carried) when the table prefers them,
    // else (or when it has none) from the unrestricted catalogue; none without a character or a
    // version configuration to make the piece with.
    std::vector<std::shared_ptr<const GearLootTableItem>> GearPool(bool loadout) const;
    // The catalogue's "Rock", the prize of a rock face.
    std::shared_ptr<Collectible> RockCollectible() const;
    void OnSlotUpdated(const std::shared_ptr<DailyRollCountdownItem>& item);
    void OnSlotRemoved(const std::shared_ptr<DailyRollCountdownItem>& item);
    void RemoveFromHistory(const std::function<bool(const RewardHistoryItem&)>& matches, bool alwaysAnnounce);
    void HistoryChanged();
    void Raise(GameEvent* event) const;

    bool rolling_ = false;
    ListenerTable listeners_;
};

}  // namespace vr
