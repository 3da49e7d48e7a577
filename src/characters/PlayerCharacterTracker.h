#pragma once

// The character tracker: the roster of the player's characters and heroes,
// the active character, and the start-up chain that loads them once the
// game data is ready. It listens on every event of its listener table while
// enabled; the handlers of features not in this build answer with a log
// line and change nothing. Per frame it regenerates the active character's
// mana and stamina and pays idle gold, scaled by the game speed.
//
// Guarantees:
// - a first start writes the first character and the party; later starts
//   load them and create nothing;
// - the player settings are loaded and applied at start-up (language, frame
//   rate, screen sleep, difficulty), and a language choice is saved at once;
// - only keys of the form PlayerCharacter0-9 or Hero plus a lower-case GUID
//   ever name a character file;
// - an activation asked for while one runs is ignored;
// - the time scale stays within [0, 100].

#include "app/WhileYouWereAwayCalculator.h"
#include "app/records/DebugTimescale.h"
#include "app/records/VaultreachPlayerSettings.h"
#include "buffs/PotionBookkeeping.h"
#include "buffs/UpgradeBookkeeping.h"
#include "data/catalogue/records/GameDataHolders.h"
#include "data/gateway/VaultreachFileManager.h"
#include "events/records/EventHolders.h"
#include "forge/ForgeHandlers.h"
#include "framework/CombatModeVariable.h"
#include "framework/GameEvent.h"
#include "framework/GameEventAliases.h"
#include "framework/ResponseLists.h"
#include "framework/TypedEvents.h"
#include "framework/Variables.h"
#include "gear/ItemSaleHandlers.h"
#include "loot/RewardRedemption.h"
#include "loot/LootDrops.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Task.h"
#include "progression/CurrencyExchange.h"
#include "progression/MoveLoader.h"
#include "progression/PrestigeMath.h"
#include "progression/ResourceAllocationHandlers.h"
#include "progression/ResourceInfoVariable.h"
#include "progression/WhileYouWereAwayGains.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vr {

class EarlySettingsChoices;

class CurrentDataSource;
class FirebasePlayerDataVariable;
class IDataSource;
class IModalView;
class QuestDifficulty;
struct WYWAProduct;
struct BaseStat;
struct CharacterParty;
struct PlayerCharacter;
struct PlayerCharacterSpecialPowers;

using PartyMemberVariable = ValueVariable<std::shared_ptr<PlayerCharacter>>;
using GameEventOfIAPProductAndBool = GameEventOfTAndR<std::shared_ptr<IAPProduct>, bool>;

// The neighbours the tracker calls directly. Each is optional: an unset one
// is skipped, as the feature it stands for is not in this build.
struct TrackerNeighbours {
    // The catalogue's load and its retry of the sets not yet loaded.
    std::function<void()> LoadCoreData;
    std::function<void()> RetryUnfinishedCoreData;
    // The stat engine.
    std::function<void(BaseStat&, const std::shared_ptr<PlayerCharacter>&)> CalculateStatDataForCharacter;
    std::function<void(const std::shared_ptr<PlayerCharacter>&)> UpdateCharacterAttackFactor;
    std::function<void(const std::shared_ptr<PlayerCharacter>&)> UpdateCharacterDefenseFactor;
    std::function<void()> ResetCombatStats;
    // Gear made from the catalogue entry of that slot and id, or none.
    std::function<std::shared_ptr<InstancedItem>(LootSlot, const std::string& idKey, std::int32_t tier,
                                                 Rarity rarity, std::int32_t level)>
        CreateLootByIdKey;
    // The loading of the per-player stores of the other features.
    std::function<engine::Task<void>()> LoadEventData;
    std::function<engine::Task<void>()> LoadCurrentDungeon;
    std::function<void()> LoadDungeons;
    std::function<void()> LoadMessageHistory;
    // Links the party's hunt state and offers hunts; raises the bar's steps.
    std::function<void(GameEventFloat*)> LoadHuntInfo;
    std::function<void()> LoadRewardHistory;
    std::function<void()> LoadAdLadder;
    // Listens to the roll slots, then loads the roll tier and the daily-roll rewards.
    std::function<engine::Task<void>()> LoadDailyRoll;
    std::function<void()> ProcessPotions;
    // Links every character's boosts to the boost catalogue.
    std::function<void()> LoadPlayerCharacterBoosts;
    std::function<void()> ProcessTowerData;
    // The history metrics, then the achievements and dailies, which read them.
    std::function<void()> LoadPlayerHistory;
    std::function<void()> LoadPlayerAchievements;
    // Asks the player whether pending gear and enchants may be given up
    // before another character becomes active; yes when unset.
    std::function<engine::Task<bool>()> ConfirmDiscardPendingRewards;
    // Shows the main screen behind the loading screen (once).
    std::function<void()> ShowMainScreen;
    // Level-up: grants one level reward milestone; processes one hunt
    // milestone; reloads the gear loadout (also after the character is
    // loaded); plays the level-up sound at a volume.
    std::function<engine::Task<bool>(std::shared_ptr<RewardMilestone>)> RewardMilestoneReward;
    std::function<engine::Task<void>(std::shared_ptr<PartyMilestoneProgress>)> ProcessMilestone;
    std::function<void()> ReloadLoadout;
    std::function<void(float)> PlayPrestigeSound;
    // Builds the special powers of the character with that key and stores
    // them in it (none when there is no such character); the base powers
    // alone when unset.
    std::function<std::shared_ptr<PlayerCharacterSpecialPowers>(const std::string& keyId)>
        GetCharacterSpecialPowers;
    // Builds the active character's special powers again (after a level-up).
    std::function<void()> RebuildActiveSpecialPowers;
};

class PlayerCharacterTracker : public WhileYouWereAwayCalculator {
public:
    static constexpr double kRetryCoreDataAfter = 12.0;
    static constexpr double kWelcomeAfter = 10.0;
    static constexpr float kLargestTimeScale = 100.0f;
    static constexpr const char* kFirstRace = "Human";
    static constexpr const char* kFirstClass = "Warrior";
    static constexpr const char* kStartingQuestBranch = "StrCon";

    class ListenerRow;

    PlayerCharacterTracker();
    ~PlayerCharacterTracker() override;
    std::string TypeName() const override { return "PlayerCharacterTracker"; }
    void Bind(engine::AssetBinder& binder) override;

    TrackerNeighbours Neighbours;
    // Binds each character's saved moves to its class's moves.
    MoveLoader Moves;
    // The resource part: allocation choices and reallocation.
    ResourceAllocationHandlers Resources;
    // The currency part: purchases, product credits and conversions.
    CurrencyExchange Purchases;
    // The sale part: gear sold for gold or renown.
    ItemSaleHandlers Sales;
    // The forge part: feeding, filling and emptying the forge.
    ForgeHandlers Forge;
    // The redemption part: collecting, redeeming and selling rewards.
    RewardRedemption Redemption;
    // The away gains.
    WhileYouWereAwayGains Wywa;
    // The drop part: the drop roll, authored questing drops, drop requests.
    LootDrops Drops;

    // Own state.
    std::int32_t GoldPerInterval = 0;
    float GoldIntervalSecs = 1.0f;
    // The potion and upgrade parts.
    PotionBookkeeping Potions{GoldPerInterval, GoldIntervalSecs};
    UpgradeBookkeeping Upgrades;
    float goldGenerateTime = 0.0f;
    float manaAccumTime = 0.0f;
    float staminaAccumTime = 0.0f;
    bool activePlayerInitialized = false;
    bool currentlySaving = false;
    bool pendingCloudSave = false;
    engine::RoutineHandle delayRetryCoreDataLoad;
    std::vector<DebugTimescale*> AvailableTimescales;
    std::vector<QuestDifficulty*> AvailableDifficulties;
    // Templates of the terms, chooser and welcome modals; none is shown when unset.
    std::function<IModalView*()> GDPRModalPrefab;
    std::function<IModalView*()> PostPrestigeModalPrefab;
    std::function<IModalView*()> FTUEWelcomeModal;
    // The away modal, given the award and the uncapped seconds away.
    std::function<IModalView*(std::shared_ptr<WYWAProduct>, std::int32_t)> WYWAModalPrefab;

    // Shared variables.
    vr::CurrentDataSource* CurrentDataSource = nullptr;
    PartyMemberVariable* SO_ActivePlayerCharacter = nullptr;
    PartyMemberVariable* SO_NewInactiveCharacter = nullptr;
    CharacterPartyVariable* SO_CharacterParty = nullptr;
    PlayerSettingsVariable* SO_PlayerSettings = nullptr;
    // The choices made on a settings panel before the record was read.
    EarlySettingsChoices* SO_EarlySettingsChoices = nullptr;
    DebugTimescaleVariable* SO_CurrentTimescale = nullptr;
    // Set by the pause toggles: a speed recompute (the tap gauge asks every
    // second) keeps the game paused while it is set.
    BoolVariable* SO_GamePaused = nullptr;
    // Set while the offline prompt holds game time stopped.
    BoolVariable* SO_GameTimeStoppedByPrompt = nullptr;
    // The ad ladder's third-tier speed-up, composed into the time scale.
    FloatVariable* SO_AdLadderSpeedUp = nullptr;
    TapGaugeStatusVariable* SO_TapGaugeStatus = nullptr;
    DifficultyVariable* SO_CurrentDifficulty = nullptr;
    FirebasePlayerDataVariable* SO_FirebasePlayerData = nullptr;
    CombatModeVariable* SO_CurrentCombatMode = nullptr;
    BoolVariable* SO_ActivelyInCombat = nullptr;
    BoolVariable* SO_AlreadyShownLevelMessage = nullptr;
    IntVariable* SO_WhileYouWereAwaySeconds = nullptr;
    InstancedDungeonVariable* SO_CurrentDungeon = nullptr;
    InstancedEventDungeonVariable* SO_CurrentEventDungeon = nullptr;
    TowerCombatStatusVariable* SO_TowerCombatStatus = nullptr;
    DungeonEventListVariable* SO_DungeonEvents = nullptr;
    PlayerEventStatusVariable* SO_PlayerEventStatus = nullptr;
    PartyDungeonsVariable* SO_PartyDungeons = nullptr;
    RewardHistoryVariable* SO_RewardHistory = nullptr;
    RewardHistoryVariable* SO_DailyRollRewardHistory = nullptr;
    MessageHistoryVariable* SO_MessageHistory = nullptr;
    StringVariableNonSerialized* SO_PlayerDataVersion = nullptr;
    StringVariableNonSerialized* SO_PlayerCharacterName = nullptr;
    StringVariableNonSerialized* SO_ActiveCharacterKeyId = nullptr;
    StringVariableNonSerialized* SO_ActiveCharacterClassName = nullptr;
    StringVariableNonSerialized* SO_ActiveCharacterRaceName = nullptr;
    QMBigIntegerVariable* SO_GoldEarned = nullptr;
    QMBigIntegerVariable* SO_GoldSpent = nullptr;
    QMBigIntegerVariable* SO_ActiveCharacterXPEarned = nullptr;
    QMBigIntegerVariable* SO_ActiveCharacterXPSpent = nullptr;
    QMBigIntegerVariable* SO_ActiveCharacterXPBalance = nullptr;
    ResourceInfoVariable* SO_ResourceInfo_Mana = nullptr;
    ResourceInfoVariable* SO_ResourceInfo_Stanima = nullptr;
    SelectedResourceEnum* SelectedResourceAmount = nullptr;
    FloatVariable* ManaSpeedMod = nullptr;
    FloatVariable* StaminaSpeedMod = nullptr;
    FloatVariable* ManaAchieveTime = nullptr;
    FloatVariable* StaminaAchieveTime = nullptr;
    QuestBranchVariable* SO_CurrentQuestBranch = nullptr;
    QuestLineDataVariable* SO_CurrentQuestLineData = nullptr;
    QuestBranchProgressVariable* SO_CurrentQuestBranchProgress = nullptr;
    IntVariable* SO_HighestQuestLineTier = nullptr;
    RaceVariable* ChosenRaceForCreate = nullptr;
    CharacterClassVariable* ChosenClassForCreate = nullptr;
    BoolVariable* ChosenGenderForCreate = nullptr;
    StringVariable* SO_ChosenCharacterName = nullptr;
    // The catalogue.
    RaceListVariable* SO_Races = nullptr;
    CharacterClassListVariable* SO_CharacterClasses = nullptr;
    HeroClassListVariable* SO_HeroClasses = nullptr;
    VersionConfigVariable* SO_VersionConfig = nullptr;
    GearLootTableLootSlotListVariable* SO_SlottedGear = nullptr;
    MotivationCollectiblesListVariable* SO_MotivationCollectibles = nullptr;
    QuestBranchListVariable* SO_QuestBranches = nullptr;
    TilesetListVariable* SO_Tilesets = nullptr;

    // Events raised.
    GameEventBool* SE_DisplayLoadingBar = nullptr;
    GameEventFloat* SE_AnimateLoadingBar = nullptr;
    GameEventOfNavScreenSection* SE_NavigateToSection = nullptr;
    GameEventOfSubMatrixScreen* SE_RequestSetSubScreen = nullptr;
    GameEventOfSubscreenName* SE_RequestSetSubscreenByName = nullptr;
    GameEventOfIModalViewBool* SE_AddModalViewStack = nullptr;
    GameEventIModalView* AddModalViewGameEvent = nullptr;
    GameEvent* SE_PlayerSettingsUpdated = nullptr;
    GameEvent* SE_ElementBalanceUpdated = nullptr;
    GameEvent* SE_GachaChestsUpdated = nullptr;
    GameEvent* SE_CombatModeUpdated = nullptr;
    GameEventResource* ResourceUpdatedGameEvent = nullptr;
    GameEvent* SE_RequestResetMoves = nullptr;
    GameEventBool* SE_CloudSaveSuccess = nullptr;
    GameEventBool* SE_ResourcReallocateSuccess = nullptr;
    GameEvent* ForgingItemResetGameEvent = nullptr;
    GameEventBool* SE_ActivePlayerCharacterResponse = nullptr;
    GameEvent* SE_PartyMembersUpdated = nullptr;
    GameEventBool* SE_RemoveCharacterSuccess = nullptr;
    GameEventBool* SE_CharacterCreateSuccess = nullptr;
    GameEventOfStatList* SE_RequestCalculateStatInstances = nullptr;
    GameEvent* SE_QuestBranchUpdated = nullptr;
    GameEvent* SE_PartyAndCharacterLoaded = nullptr;
    GameEvent* SE_ActiveCharacterNameUpdated = nullptr;
    GameEvent* SE_ActiveCharLevelUpdated = nullptr;
    GameEvent* SE_ActiveCharacterClassUpdated = nullptr;
    GameEvent* SE_ActiveCharacterRaceUpdated = nullptr;
    GameEvent* SE_GoldEarnedUpdated = nullptr;
    GameEvent* SE_GoldBalanceUpdated = nullptr;
    GameEvent* XPBalanceUpdatedEvent = nullptr;
    GameEventIntAndInstancedMove* MoveLoadedGameEvent = nullptr;
    GameEvent* SE_AutoEnchantUpdated = nullptr;
    GameEventBool* SE_DoLockQuestScreen = nullptr;
    GameEvent* SE_QuestBranchProgressUpdated = nullptr;
    GameEvent* SE_HighestQuestLineTierUpdated = nullptr;
    GameEvent* SE_RequestUpdateGearFactor = nullptr;
    GameEvent* SE_RequestUpdateEnchantFactor = nullptr;
    GameEvent* SE_CharacterAvatarUpdated = nullptr;
    GameEvent* SE_ActiveCharacterLoaded = nullptr;
    GameEvent* SE_RewardHistoryUpdated = nullptr;
    GameEvent* SE_RequestUpdateInventoryItems = nullptr;
    GameEvent* SE_RequestUpdateEnchants = nullptr;
    GameEvent* SE_RenownUpdated = nullptr;
    GameEvent* SE_SparksBalanceUpdated = nullptr;
    GameEvent* SE_BoltsBalanceUpdated = nullptr;
    GameEvent* SE_MerchantDataLoaded = nullptr;
    GameEvent* SE_PrestigePointBalanceUpdated = nullptr;
    // Level-up.
    GameEventBool* SE_PrestigeSuccess = nullptr;
    GameEventOfLong* SE_CurrentPPRewardUpdated = nullptr;
    GameEventOfRenownEarningType* SE_EarnRenownRequest = nullptr;
    GameEventOfMetricCategoryAndInt* SE_RequestIncrementMetricCategory = nullptr;
    GameEvent* SE_InstancedPotionsUpdated = nullptr;
    InstancedPotionListVariable* SO_Potions = nullptr;
    RewardMilestoneListVariable* SO_RewardMilestones = nullptr;
    MilestoneListVariable* SO_BaseMilestones = nullptr;

    // The listener table's events, in registration order.
    GameEvent* SE_CoreGameDataLoaded = nullptr;                                                // 1
    GameEvent* SE_RequestReloadActiveChar = nullptr;                                           // 2
    GameEventOfRaceAndHeroClass* SE_RequestCreateHero = nullptr;                               // 3
    GameEventOfResourceAmountType* SE_ResourceAllocAmountTypeUpdated = nullptr;                // 4
    GameEventOfNumericalResourceAmountType* SE_NumericalResourceAllocAmountUpdated = nullptr;  // 5
    GameEventInt* SE_Debug_SetCharacterLevel = nullptr;                                        // 6
    GameEventOfRewardHistoryItemList* SE_SellRewardsForGold = nullptr;                         // 7
    GameEventResource* SE_RequestResourceReallocate = nullptr;                                 // 8
    GameEventOfIAPProductAndBool* SE_RequestRedeemIAP = nullptr;                               // 9
    GameEventCurrencyConversionRequest* SE_RequestCurrencyConvert = nullptr;                   // 10
    GameEventIProduct* SE_AddProductToCharacter = nullptr;                                     // 11
    GameEvent* SE_RequestUpdateCurrentTimescale = nullptr;                                     // 12
    GameEventString* SE_LanguageSelected = nullptr;                                            // 13
    GameEventInstancedPotion* SE_UseConsumablePotion = nullptr;                                // 14
    GameEventDropRequest* SE_RequestDungeonDrop = nullptr;                                     // 15
    GameEventDropRequest* SE_EventDungeonDropRequest = nullptr;                                // 16
    GameEventDropRequest* SE_RequestTowerDrop = nullptr;                                       // 17
    GameEventDropRequest* SE_RequestRedeemChestDrop = nullptr;                                 // 18
    GameEventOfQuestingAuthoredDrop* SE_QuestingAuthoredDropRequest = nullptr;                 // 19
    GameEventOfRewardHistoryItem* SE_RewardRedeemRequest = nullptr;                            // 20
    GameEventOfRewardHistoryItemList* SE_RedeemPendingRewards = nullptr;                       // 21
    GameEventOfPartyDungeonInfo* SE_RedeemDungeonRewards = nullptr;                            // 22
    GameEventInstancedUpgrade* SE_AddUpgradeToCharacter = nullptr;                             // 23
    GameEventInstancedPotion* SE_AddPotionToInventory = nullptr;                               // 24
    GameEventInstancedPotion* SE_ActivatePotion = nullptr;                                     // 25
    GameEvent* SE_TowerNumberUpdated = nullptr;                                                // 26
    GameEventInt* SE_PartyMemberEarnGold = nullptr;                                            // 27
    GameEvent* SE_RequestCharacterCreate = nullptr;                                            // 28
    GameEventDebugDifficulty* SE_CurrentDebugDifficulty = nullptr;                             // 29
    GameEvent* DataGatewayInitializedGameEvent = nullptr;                                      // 30
    GameEventInstancedItem* SellItemGameEvent = nullptr;                                       // 31
    GameEventRewardDrop* RedeemDropGameEvent = nullptr;                                        // 32
    GameEvent* MoveLeveledGameEvent = nullptr;                                                 // 33
    GameEvent* SE_DebugResetGameEvent = nullptr;                                               // 34
    GameEvent* SE_DebugClearCacheGameEvent = nullptr;                                          // 35
    GameEventQuestBranch* SE_ChooseQuestBranchGameEvent = nullptr;                             // 36
    GameEventDropRequest* SO_DropRequestGameEvent = nullptr;                                   // 37
    GameEventInstancedItem* SE_AddItemToForge = nullptr;                                       // 38
    GameEvent* SE_ForgingItemReset = nullptr;                                                  // 39
    GameEvent* SE_FillCurrentlyForgingItem = nullptr;                                          // 40
    GameEventPurchase* SE_PurchaseRequest = nullptr;                                           // 41
    GameEvent* SE_RequestPrestige = nullptr;                                                   // 42
    GameEventPurchase* SE_PurchasePrestigeLevel = nullptr;                                     // 43
    GameEventBool* SE_PurchasePrestigeSuccess = nullptr;                                       // 44
    GameEventOfInstancedQuestingRewards* SE_RedeemQuestingRewards = nullptr;                   // 45
    GameEvent* SE_RequestCloudSave = nullptr;                                                  // 46
    GameEvent* SE_RequestReloadAccount = nullptr;                                              // 47
    GameEventOfPartyDungeonInfo* SE_SellDungeonRewards = nullptr;                              // 48
    GameEventOfPlayerEventDungeon* SE_RedeemEventDungeonRewards = nullptr;                     // 49
    GameEventOfPlayerEventDungeon* SE_SellEventDungeonRewards = nullptr;
    GameEventPlayerCharacter* SE_ActivatePlayerCharacter = nullptr;                            // 50
    GameEventOfRewardHistoryItemList* SE_CollectRewardHistoryItems = nullptr;                  // 51
    GameEventOfPurchasedChest* SE_RedeemPurchasedChestRewards = nullptr;                       // 52
    GameEventOfPurchasedChest* SE_SellPurchasedChestRewards = nullptr;                         // 53
    GameEventInstancedItem* SE_SellItemForRenown = nullptr;                                    // 54
    GameEventOfInstancedMessage* SE_RequestRedeemMessageRewards = nullptr;                     // 55
    GameEventPlayerCharacter* SE_RequestRemovePlayerCharacter = nullptr;                       // 56
    GameEvent* SE_RequestCurrentPPReward = nullptr;                                            // 57

    IDataSource* gameDataGateway() const;
    void AnalyticsLogLoad(const std::string& step) const;
    // How many listeners the table registers.
    static int ListenerCount();

    // Start-up chain.
    void OnDataGatewayInitialized();
    engine::FireAndForget OnCoreGameDataLoaded();
    void LoadPartyCharacters();
    bool CheckActiveCharacterPresent();
    void SetActiveCharacter();
    engine::Task<void> OnFTUE();
    void OnDebugResetGame();
    void OnClearCachedDataRequested();
    void OnRequestReloadAccount();

    // Loading the active character into the game.
    engine::Task<void> UpdateGameFromPlayerCharacter();
    engine::Task<void> CalculateWhileYouWereAwayRewards(bool updateInventory) override;

    // Activation, reload, removal.
    engine::FireAndForget OnActivatePlayerCharacter(const std::shared_ptr<PlayerCharacter>& pc);
    engine::FireAndForget OnRequestRelaodActiveChar();
    void OnRequestRemovePlayerCharacter(const std::shared_ptr<PlayerCharacter>& character);

    // Creation.
    engine::FireAndForget OnRequestCharacterCreate();
    // True when the character was created and made active.
    engine::Task<bool> CreateNewCharacter(std::shared_ptr<Race> chosenRace,
                                          std::shared_ptr<CharacterClass> chosenClass, bool genderFemale,
                                          std::string characterName);
    void CreateNewHero(const std::shared_ptr<Race>& chosenRace,
                       const std::shared_ptr<HeroClass>& chosenClass);
    // The starting gear and enchants of a class, or none when an entry has
    // no catalogue item (then nothing is given).
    std::optional<std::vector<std::shared_ptr<InstancedItem>>> StartingGear(const ICharacterClass& charClass,
                                                                            bool hero) const;

    // Quest branch, game speed, difficulty, language, tower number.
    engine::Task<void> UpdateCurrentQuestBranch(std::shared_ptr<QuestBranch> questBranch);
    engine::FireAndForget OnChooseQuestBranch(const std::shared_ptr<QuestBranch>& questBranch);
    void OnRequestUpdateCurrentTimescale();
    void OnDifficultyUpdated(DebugDifficulty difficulty);
    void OnLanguageSelected(const std::string& language);
    void OnTowerNumberUpdated();
    // Applies the stored frame rate, screen sleep and difficulty defaults.
    void ApplyPlayerSettings();

    // The drop roll and the authored questing drops (the drop part's).
    std::shared_ptr<RewardDrop> PerformDrop(const DropTable& dropTable, std::int32_t tier,
                                            std::int32_t quantity, const RewardSource& dropSource,
                                            bool useSlotProbability, bool excludeFullInventory);
    engine::Task<std::shared_ptr<InstancedQuestingRewards>> ProcessQuestingRewardDrop(
        std::shared_ptr<QuestingAuthoredDrop> qDrop);

    void OnRequestCloudSave();
    engine::FireAndForget OnAddUpgradeToCharacter(std::shared_ptr<InstancedUpgrade> upgrade);
    void OnPartyMemberEarnGold(int amount);
    void OnResourceAllocAmountUpdated(ResourceAmountType amount);
    void OnNumericalResourceAllocAmountUpdated(NumericalResourceAmountType amount);
    void OnRequestResourceReallocate(ResourceType resource);
    void OnMoveLeveled();
    // Seconds the active character needs for one point of the resource.
    float SecondsPerResourcePoint(ResourceType type) const;

    // Level-up.
    void OnPrestigeRequested();
    void OnPurchasePrestigeLevelRequested(const std::shared_ptr<Purchase>& purchase);
    void OnPurchasePrestigeComplete(bool success);
    engine::Task<void> ExecutePrestige();
    engine::Task<void> UpdateActivePlayerCharacterLevel(std::int32_t newLevel);
    engine::FireAndForget OnUpdateActivePlayerCharacterLevel(std::int32_t newLevel);
    void UpdateAllGearTiersToCharacterLevel();
    std::int64_t CalculateCurrentPPReward() const;
    PrestigeRewardBreakdown CurrentPPRewardBreakdown() const;
    void OnRequestCurrentPPReward();
    // The doubler of this level's prestige points, bought with element: on
    // offer while the party holds more element than its price and it is not
    // yet bought; true when bought.
    bool PPDoublerOffered() const;
    bool BuyPPDoubler();
    bool PrestigeRunning() const { return prestigeRunning_; }

    std::shared_ptr<PlayerCharacter> Active() const;
    std::shared_ptr<CharacterParty> Party() const;
    bool ActivationRunning() const { return activating_; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    // After every Update of the frame (the party members' reports among them).
    void LateUpdate() override;

private:
    struct Rows;
    friend struct Rows;

    // The time scale last logged, so each change is logged once.
    std::optional<float> loggedTimeScale_;

    void Regenerate(const ResourceInfoVariable* resource, float& accum, FloatVariable* achieveTime,
                    ResourceType type, float dt);
    float ResourceSpeedFactor(ResourceType type) const;
    engine::Routine RetryCoreDataLoad();
    engine::Routine ShowWelcomePopup();
    engine::Routine DelayWYWAModal(std::shared_ptr<WYWAProduct> product, std::int32_t seconds);
    void SaveSettings();
    void SaveCharacter(const std::shared_ptr<PlayerCharacter>& pc);
    void ClearRewardHistory();
    // Processes, in list order, the party's unfinished milestones of one category.
    engine::Task<void> ProcessMilestonesOf(MilestoneCategory category);
    engine::Task<bool> MayDiscardPendingRewards();
    void FillEmptyStats(PlayerCharacter& pc) const;
    // Asks the stat engine to compute again every stat the character carries.
    void RequestStatsOf(const PlayerCharacter& pc) const;
    void BindClassAndRace(PlayerCharacter& pc) const;
    void SetCombatMode(CombatMode mode, bool announce);
    std::int64_t NowUnixSeconds() const;
    void CheckCatalogue();
    // The resource variables point into the active character: cleared before it goes.
    void ForgetResources();
    // Builds the special powers of the active character, then of the others.
    void BuildSpecialPowers(const std::shared_ptr<PlayerCharacter>& active,
                            const std::shared_ptr<CharacterParty>& party);

    // The level-up steps between the reward and the refresh events.
    engine::Task<void> RunPrestigeSteps();
    const PrestigeConfig* Prestige() const;
    void PublishActiveResourcesAndMoves(const std::shared_ptr<PlayerCharacter>& active);

    bool activating_ = false;
    bool prestigeRunning_ = false;
    bool catalogueChecked_ = false;
    // The listener table, made at the first enable and kept.
    std::vector<std::unique_ptr<ListenerRow>> table_;
};

}  // namespace vr
