#pragma once

// The hidden developer panel: grants, tower rule changes, level, difficulty,
// account and text reloads, ads at any time, a test exception. It opens
// locked; the right password (checked against the configured shifted form)
// uncovers the commands, a wrong one closes it. Without a configured lock it
// never unlocks. The commands change run-time state only and announce it
// through the game's own events.

#include "app/modals/ModalView.h"
#include "data/catalogue/records/GameDataHolders.h"
#include "framework/GameEventAliases.h"
#include "framework/TypedEvents.h"
#include "framework/Variables.h"
#include "platform/services/DeveloperPanelSettings.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vr {

class CollectiblesListVariable;
class GearLootTableLootSlotListVariable;
class CollectibleSetListVariable;
class VersionConfigVariable;
struct VersionConfig;
struct CollectibleSet;
struct Collectible;
struct RewardHistoryItem;
struct DropTable;

namespace ui {
class Button;
class InputField;
class RectTransform;
}  // namespace ui

class QM_TMP_Dropdown;

class SecretSauceModal : public ModalView {
public:
    SecretSauceModal() : ModalView({.useBrickBG = false, .allowFullScreenDismiss = true}) {}
    std::string TypeName() const override { return "SecretSauceModal"; }
    void Bind(engine::AssetBinder& binder) override;

    // The lock from the configuration; none keeps the panel locked.
    std::optional<services::DeveloperPanelSettings> Lock;

    engine::Handle<ui::InputField> PasswordEntry;
    engine::Handle<ui::RectTransform> PasswordRect;
    engine::Handle<ui::Button> PasswordSubmit;
    ValueVariable<std::shared_ptr<PlayerCharacter>>* SO_ActivePlayerCharacter = nullptr;
    CharacterPartyVariable* SO_CharacterParty = nullptr;
    VersionConfigVariable* SO_VersionConfig = nullptr;
    BoolVariable* SO_DebugAdWatchAnytime = nullptr;
    BoolVariable* SO_DebugShowCollectibles = nullptr;
    // Turned on once the password is accepted: the frame counter shows.
    BoolVariable* SO_ShowFrameCounter = nullptr;
    CollectiblesListVariable* SO_AvailableCollectibles = nullptr;
    CollectibleSetListVariable* SO_CollectibleSets = nullptr;
    DifficultyVariable* SO_CurrentDifficulty = nullptr;
    DebugTimescaleVariable* SO_CurrentDebugTimescale = nullptr;
    engine::Handle<QM_TMP_Dropdown> DifficultyDropdown;
    engine::Handle<QM_TMP_Dropdown> SpeedDropDown;
    engine::Handle<ui::Button> AdWatchAnytimeButton;
    engine::Handle<ui::Button> MakeMeTowerWorthyButton;
    engine::Handle<ui::Button> MakeTheTowerShorterButton;
    engine::Handle<ui::Button> MakeTheTowerEasierButton;
    engine::Handle<ui::Button> ReloadLocStringsButton;
    engine::Handle<ui::Button> SignInButton;
    // Makes the sign-in options modal (its template).
    std::function<IModalView*()> SignInOptionsModal;
    GameEventIModalView* SE_RemoveModalView = nullptr;
    GameEvent* RemoveCurrentModalGameEvent = nullptr;
    GameEventIModalView* AddModalViewGameEvent = nullptr;
    GameEventOfIModalViewBool* AddModalViewToStackGameEvent = nullptr;
    GameEvent* XPBalanceUpdatedEvent = nullptr;
    GameEvent* SE_ElementBalanceUpdated = nullptr;
    GameEvent* SE_EveSparksBalanceUpdated = nullptr;
    GameEvent* SE_EveBoltsBalanceUpdated = nullptr;
    GameEvent* RenownUpdatedEvent = nullptr;
    GameEvent* SE_CurrentHuntUpdated = nullptr;
    GameEventOfMetricCategoryAndInt* SE_RequestIncrementMetricCategory = nullptr;
    GameEvent* SE_RequestReloadAccount = nullptr;
    GameEvent* SE_RequestReloadLoadout = nullptr;
    GameEventInstancedItem* SlottedItemUpdatedEvent = nullptr;
    GameEventInstancedItem* SE_AddItemToForge = nullptr;
    GameEvent* SE_AdLadderLoaded = nullptr;
    GameEventOfRewardHistoryItem* SE_RewardRedeemRequest = nullptr;
    GameEventOfRewardHistoryItemList* SE_RedeemRewardsList = nullptr;
    GameEventOfRewardHistoryItemList* SE_CollectRewardHistoryItems = nullptr;
    GearLootTableLootSlotListVariable* SO_SlottedGear = nullptr;
    RewardHistoryVariable* SO_RewardHistory = nullptr;
    GameEventInt* SE_Debug_SetCharacterLevel = nullptr;
    GameEvent* SE_RequestPrestige = nullptr;
    // Rolls a quest drop on demand, so drops can be looked at without playing.
    DistinctListTVariable<std::shared_ptr<DropTable>>* SO_DropTables = nullptr;
    GameEventDropRequest* SO_DropRequestGameEvent = nullptr;
    GameEventDebugDifficulty* SE_CurrentDebugDifficulty = nullptr;
    GameEventDebugTimescale* SE_CurrentDebugTimescale = nullptr;
    GameEventOfInstancedItemAndSlot* SE_AssignLootItemGameEvent = nullptr;
    GameEventInstancedItem* SellItemGameEvent = nullptr;
    // The requests the potion, upgrade and boost screens raise.
    InstancedPotionListVariable* SO_Potions = nullptr;
    CharacterBoostListVariable* SO_CharacterBoosts = nullptr;
    GameEventInstancedPotion* SE_AddPotionToInventory = nullptr;
    GameEventInstancedPotion* SE_ActivatePotion = nullptr;
    GameEventInstancedUpgrade* SE_AddUpgradeToCharacter = nullptr;
    GameEventOfCharacterBoostAndPC* SE_RequestPurchaseBoost = nullptr;
    // Asks for the sample dungeon fight to be shown over the panel.
    GameEvent* SE_RequestWatchSampleFight = nullptr;
    GameEvent* SE_RequestSkipToNextDailyReset = nullptr;
    GameEvent* SE_RequestSkipPastEventEnd = nullptr;
    // The local back end's clock and roll slots, for trying the daily roll.
    GameEvent* SE_DebugAdvanceServerClock = nullptr;
    GameEvent* SE_DebugMakeNextRollUsable = nullptr;
    // The dungeon commands: the first unlocked dungeon is started as the
    // dungeon list starts it; the first dungeon holding rewards collects them.
    PartyDungeonsVariable* SO_PartyDungeons = nullptr;
    GameEventOfPartyDungeonInfo* SE_RequestStartDungeon = nullptr;
    GameEvent* SE_DebugStartEventDungeon = nullptr;
    GameEventOfPartyDungeonInfo* SE_RedeemDungeonRewards = nullptr;
    GameEvent* SE_FleeDungeon = nullptr;
    // Where the term tables are read from again; the package's own folder.
    std::filesystem::path TermTablesFolder;

    bool Unlocked() const { return unlocked_; }

    void OnPasswordSubmitButtonSelected();
    void OnAdd1000XPButtonSelected();
    void OnAdd1000EButtonSelected();
    void OnReloadFromCloudSelected();
    void OnInconceivableLoadoutButtonSelected();
    void SignIn();
    void DebugAdWatchAnytime();
    void MakeMeTowerWorthy();
    // The collection shows the collectibles never found.
    void OnShowAllCollectiblesSelected();
    void MakeTheTowerShorter();
    void MakeTheTowerEasier();
    void OnGet1000SparksAnd500BoltsSelected();
    // Drops each inventory item on the forge in turn, as the forge screen would.
    void OnForgeInventoryButtonSelected();
    void OnAddRockButtonSelected();
    void OnCompleteSetButtonSelected();
    // One find of each collectible the current hunt still needs.
    void OnFindHuntCollectiblesSelected();
    void OnAdd25RopesButtonSelected();
    // Grants one common gear item of the catalogue as a reward; one that
    // finds no room waits in the reward history.
    void OnGrantGearButtonSelected();
    // Collects what fits of the reward history's pending gear and enchants.
    void OnCollectPendingButtonSelected();
    void OnSetCharLevel7ButtonSelected();
    // Asks for the next level as the level-up modal does: paid with XP.
    void OnLevelUpButtonSelected();
    void OnWatchSampleFightSelected();
    void OnSkipToNextDailyResetSelected();
    void OnSkipPastEventEndSelected();
    void OnAdvanceServerClockSelected();
    void OnNextRollUsableSelected();
    void OnRollQuestDropButtonSelected();
    void OnTestExceptionButtonSelected();
    // Raises what the buff screens raise once bought: the first potion of the
    // shop into the stock and drunk, the first upgrade's next stack, and the
    // first boost's next level, after granting the prestige points it costs.
    void OnTryBuffsButtonSelected();
    void OnStartDungeonSelected();
    void OnCollectDungeonRewardsSelected();
    void OnFleeDungeonSelected();
    // Joins the current event when the player has not, then starts the
    // first event dungeon it offers.
    void OnStartEventDungeonSelected();
    void OnReloadLocalizedStrings();
    // The gear requests as the inventory raises them: the first inventory
    // item equipped into its own slot; the first inventory item sold, else
    // the first equipped one.
    void OnEquipFirstItemSelected();
    void OnSellFirstItemSelected();
    void OnDifficultyChanged(int newDifficulty);
    void OnTimeScaleChanged(int newTimeScale);

    void RenderContents(engine::Node* parent) override;
    void CloseModal() override;

protected:
    void OnEnable() override;

private:
    void SetUpDropdowns();
    std::shared_ptr<RewardHistoryItem> CollectibleRewardItem(
        const std::shared_ptr<Collectible>& collectible) const;
    std::shared_ptr<Collectible> FindCollectible(const std::string& keyId) const;

    // Grants and collections run only behind the accepted password.
    bool Granting() const;

    bool unlocked_ = false;
    struct DropdownState {
        const QM_TMP_Dropdown* attachedTo = nullptr;
        std::vector<std::string> terms;
    };
    void SetUpDropdown(QM_TMP_Dropdown* dropdown, DropdownState& state, std::optional<int> current,
                       void (SecretSauceModal::*response)(int));
    DropdownState difficulty_;
    DropdownState speed_;
};

}  // namespace vr
