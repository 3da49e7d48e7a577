/*
 * Declares the object through which the game reads and writes its stored data, locally and in the
 * cloud. Callers use the contract's operations; the gateway in turn hears requests through event
 * assets and publishes results in shared variable assets and further events. Bind and SetScene
 * come first, then OnEnable, then InitializeDataConnection, whose sign-in result reaches
 * OnUserAuthenticated and makes the gateway ready. The asset pointers, the cloud references and
 * the sign-in component are shared by the areas and can each be empty, so code using them has to
 * test them first.
 */
#pragma once

// The gateway: the one implementation of the storage contract. It is a shared
// data asset, not a scene component: it lives for the whole run, hears the
// (re)initialisation and save requests while enabled, drives the cloud
// sign-in on the scene object "GameInit" and answers every operation of
// IDataSource.
//
// Invariants:
// - everything runs on the main thread; cloud answers come back to it;
// - every cloud listener is detached right before it is attached, so calling
//   a loader twice never doubles a handler;
// - cloud references are made on first use and kept for the run;
// - the gateway holds no server time: FirebasePlayerDataVariable does.
//
// The operations are implemented in one source file per area:
//   JsonMixedSODataSource.cpp              lifecycle, version gate, reset
//   JsonMixedSODataSourceLive.cpp          live player cloud data
//   JsonMixedSODataSourcePlayerState.cpp   player-state files
//   JsonMixedSODataSourceEvents.cpp        timed events
//   JsonMixedSODataSourceSupport.cpp       the support upload
//   JsonMixedSODataSourcePending.cpp       the operations whose areas are
//                                          still to come (least behaviour)

#include "data/gateway/DataStorageType.h"
#include "data/gateway/IDataSource.h"
#include "events/records/EventHolders.h"
#include "data/gateway/PlayerStateCatalogue.h"
#include "data/gateway/VaultreachFileManager.h"
#include "framework/GameEvent.h"
#include "framework/GameEventAliases.h"
#include "framework/TypedEvents.h"
#include "framework/Variables.h"
#include "platform/cloud/DatabaseReference.h"
#include "platform/cloud/Storage.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Handle.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

namespace vr::engine {
// Names suffice here, because the header uses these types only through pointers, references and
// handles. A source file that calls into them needs their full headers.
class AssetBinder;
class Node;
class Scene;
}  // namespace vr::engine

namespace vr::cloud {
class Database;
class DataSnapshot;
struct DatabaseEvent;
}  // namespace vr::cloud

namespace vr {

class CloudMarks;

// Declared by name like the engine types above, which keeps the sign-in and catalogue headers out
// of every file that includes this one.
class FirebaseAuth;
class FirebasePlayerDataVariable;
struct GatewayCatalogue;
class IConsentClients;
class IAPProductListVariable;
struct AdRewardHistoryItem;
class PlayerIAPDataVariable;
struct Dungeonality;
struct Tileset;
struct DropLevel;
using InstancedEventDungeonVariable = ValueVariable<std::shared_ptr<InstancedEventDungeon>>;
// The fixed underlying type lets the enum be used as a template argument below without its list of
// values. The full definition must state the same type, or the two declarations conflict.
enum class MetricCategory : int;

using GameEventOfMetricCategoryAndInt = GameEventOfTAndR<MetricCategory, int>;

// InitializeDataConnection without a scene object named "GameInit" that
// carries the sign-in component.
class DataConnectionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Two bases meet here: the asset base delivers OnEnable and OnDisable, and the data source base is
// what the rest of the game calls. Adding an operation to the contract therefore means adding an
// override here as well.
class JsonMixedSODataSource : public engine::Asset, public IDataSource {
public:
    JsonMixedSODataSource();
    // Marks the gateway as gone for callbacks that hold the shared alive_ flag. It does not
    // unregister the listeners; that is the work of OnDisable, which has to come first.
    ~JsonMixedSODataSource() override;

    // Composition root: the asset fields by name, the scene that holds
    // "GameInit", and the platform clients the consent operations switch.
    void Bind(engine::AssetBinder& binder);
    // The scene is borrowed and must outlive its use here. Set it before InitializeDataConnection,
    // which throws when the scene is null.
    void SetScene(engine::Scene* scene) { scene_ = scene; }
    // Borrowed as well; the caller keeps ownership of the clients.
    void SetConsentClients(IConsentClients* clients) { consentClients_ = clients; }

    // Pair every OnEnable with an OnDisable. The response handles are single fields, so
    // registering twice would overwrite the handles needed to remove the first set.
    void OnEnable() override;
    void OnDisable() override;

    // The folders of player state below the data folder.
    static constexpr const char* kPlayerFolders[] = {"Character", "Notifications", "Settings"};

    // Says that a sign-in succeeded and passed the version gate, which is more than
    // IsAuthenticated says. Returning from InitializeDataConnection is not enough to make it true.
    bool DataConnectionInitialized() const override;
    // Throws DataConnectionError when the scene setup is incomplete. Callers that cannot handle
    // exceptions can raise SE_RequestReInitializeDataConnection instead, whose handler logs the
    // error.
    void InitializeDataConnection() override;
    void InitGameData() override;
    // Deletes the folders in kPlayerFolders with no way back; MovePlayerFoldersAside handles the
    // same folders but keeps their content.
    void DebugResetGame() override;
    bool IsAuthenticated() const override;
    // Covers disk and memory, while ClearLocallyCachedData covers memory alone. Neither deletes
    // the folders in kPlayerFolders.
    void ClearCachedData() override;
    void LoadDailyRollTimes() override;
    // Operations returning a task take their arguments by value. A coroutine then owns its copy
    // while it is suspended; a reference could outlive the caller's object.
    engine::Task<bool> RemoveDailyRollCountdownItem(std::shared_ptr<DailyRollCountdownItem> item) override;
    engine::Task<void> ResetFirebasePlayerData() override;
    std::shared_ptr<PlayerCharacterSpecialPowers> GetBaseSpecialPowers(
        const std::shared_ptr<PlayerCharacter>& pc) override;
    std::shared_ptr<CharacterParty> GetCharacterParty(bool fromLocalDisk) override;
    void SaveCharacterParty(const std::shared_ptr<CharacterParty>& party, bool includeCloud) override;
    std::vector<std::shared_ptr<PlayerCharacter>> GetPlayerCharacters() override;
    std::vector<std::shared_ptr<PlayerCharacter>> GetHeroes() override;
    void SaveHero(const std::shared_ptr<PlayerCharacter>& pc) override;
    // Also the target of the SE_ReqeustSaveCharacter event, so a save can be asked for without a
    // pointer to the gateway.
    void SavePlayerCharacter(const std::shared_ptr<PlayerCharacter>& pc) override;
    void ParseRewardHistoryItem(const std::shared_ptr<RewardHistoryItem>& item) override;
    void DebugUploadGameData() override;
    void AddIAPPurchaseRecordToAccount(const std::string& iapId) override;
    void GetPlayerIAPInfo() override;
    void MakeIAPsAvailable(const std::vector<std::string>& iapIds) override;
    void UpdateTermsAcceptance(bool accept) override;
    void UpdateTermsAcceptanceNoReset(bool accept) override;
    void UpdateOptOut(bool optOut) override;
    void UpdateOptOutNoReset(bool optOut) override;
    std::shared_ptr<RewardHistory> GetRewardHistoryForCharacter(const std::string& characterId, bool fromLocalDisk,
                                                                std::optional<std::size_t> cap) override;
    void SaveRewardHistory(const std::string& characterId,
                           const std::shared_ptr<RewardHistory>& history) override;
    void ClearRewardHistory(const std::string& characterId) override;
    std::shared_ptr<MessageHistory> GetMessageHistory(bool fromLocalDisk) override;
    void SaveMessageHistory(const std::shared_ptr<MessageHistory>& history) override;
    std::shared_ptr<RewardHistory> GetDailyRewardHistory(bool fromLocalDisk) override;
    void SaveDailyRewardHistory(const std::shared_ptr<RewardHistory>& history) override;
    void ClearDailyRewardHistory(const std::string& characterId) override;
    std::vector<std::shared_ptr<PurchasedChest>> GetPartyChests() override;
    void SavePartyChests() override;
    void LoadAdLadderStatus() override;
    void SaveAdLadderStatus(const std::shared_ptr<AdLadderStatus>& status, bool includeCloud) override;
    std::shared_ptr<PartyDungeons> GetPartyDungeons(bool fromLocalDisk) override;
    void SavePartyDungeons(const std::shared_ptr<PartyDungeons>& party) override;
    std::shared_ptr<InstancedDungeon> LoadCurrentDungeon(bool fromLocalDisk) override;
    void SaveCurrentDungeon(const std::shared_ptr<InstancedDungeon>& dungeon) override;
    void RemoveCurrentDungeon() override;
    // The result is an opaque token. A shared_ptr<void> still runs the deleter it was created with
    // when its last copy goes, so the caller has to keep the token for as long as it is needed.
    std::shared_ptr<void> GroupSaves() override;
    bool WriteHeldSaves() override;
    std::shared_ptr<TowerCombatStatus> LoadTowerCombatStatus(bool fromLocalDisk) override;
    void SaveTowerCombatStatus(const std::shared_ptr<TowerCombatStatus>& status) override;
    std::shared_ptr<PlayerCharacter> CreatePlayerCharacter(const std::shared_ptr<CharacterParty>& cp,
                                                           const std::shared_ptr<CharacterClass>& cc,
                                                           const std::shared_ptr<Race>& r, bool genderFemale,
                                                           const std::string& displayName) override;
    std::shared_ptr<PlayerCharacter> CreateHero(const std::shared_ptr<CharacterParty>& cp,
                                                const std::shared_ptr<HeroClass>& cc,
                                                const std::shared_ptr<Race>& r, bool genderFemale,
                                                const std::string& displayName) override;
    void DeletePlayerCharacterFile(const std::shared_ptr<PlayerCharacter>& character) override;
    engine::Task<void> UpdateDailyRollStatus() override;
    engine::Task<bool> UpdateRollBankBonus(std::shared_ptr<FirebasePlayerData> data) override;
    // Getters that return a plain task hand back no records; callers await them and then read the
    // matching holder. After ClearLocallyCachedData the emptied holders have to be loaded again
    // before they are read.
    engine::Task<void> GetCharacterClasses() override;
    engine::Task<void> GetHeroClasses() override;
    engine::Task<void> GetAllHeroClassMoves() override;
    engine::Task<void> GetRaces() override;
    engine::Task<void> GetAllCharacterClassMoves() override;
    engine::Task<void> GetVersionConfig() override;
    engine::Task<void> GetForgeConfig() override;
    engine::Task<void> GetDropConfig() override;
    engine::Task<void> GetCombatConfig() override;
    engine::Task<void> GetOrderedPotions() override;
    engine::Task<void> GetOrderedUpgrades() override;
    engine::Task<std::shared_ptr<Tileset>> GetTilesetById(std::string idKey) override;
    engine::Task<void> GetDungeonsSimpleInfo() override;
    engine::Task<std::shared_ptr<Dungeon>> GetDungeonById(std::string idKey) override;
    engine::Task<std::shared_ptr<DungeonRewardDropTable>> GetDungeonDropTableById(std::string keyId) override;
    engine::Task<std::shared_ptr<DungeonBoss>> GetDungeonBossByIdKey(std::string idKey) override;
    engine::Task<std::shared_ptr<DungeonBaseData>> GetDungeonBaseDataById(std::string idKey) override;
    engine::Task<std::shared_ptr<NpcCharacter>> GetNpcByCategoryAndId(std::string categoryId,
                                                                      std::string npcId) override;
    engine::Task<std::vector<std::shared_ptr<NpcCategory>>> GetNpcCategories() override;
    engine::Task<std::shared_ptr<NpcCategory>> GetNpcCategoryById(std::string idKey) override;
    engine::Task<std::vector<std::shared_ptr<QuestBranch>>> GetQuestBranches() override;
    engine::Task<std::vector<std::shared_ptr<QuestingAuthoredDrop>>> GetQuestingAuthoredDrops() override;
    engine::Task<std::vector<std::shared_ptr<NpcBaseData>>> GetNpcBaseDatas() override;
    engine::Task<std::shared_ptr<NpcBaseData>> GetNpcBaseDataById(std::string idKey) override;
    engine::Task<std::shared_ptr<DropTable>> GetDropTableById(std::string idKey) override;
    engine::Task<std::vector<std::shared_ptr<DropTable>>> GetDropTables() override;
    engine::Task<std::shared_ptr<DropTable>> GetCategoryDropTableById(std::string idKey,
                                                                      std::string rewardCat) override;
    std::shared_ptr<VaultreachPlayerSettings> GetPlayerSettings() override;
    engine::Task<std::shared_ptr<DungeonKey>> GetDungeonKeyById(std::string idKey) override;
    void SavePlayerSettings(const std::shared_ptr<VaultreachPlayerSettings>& settings) override;
    void LoadIAPProducts() override;
    engine::Task<void> GetMilestones() override;
    engine::Task<void> GetCollectibles() override;
    engine::Task<void> GetMotivationCollectibles() override;
    engine::Task<void> GetCollectibleSets() override;
    engine::Task<void> GetHunts() override;
    // Both arguments are plain ints, so the compiler does not notice when they are swapped: streak
    // first, then the total.
    engine::Task<int> GetDailyRollTierByStreak(int streak, int totalRolls) override;
    engine::Task<std::shared_ptr<DailyRollDropTable>> GetDailyRollTableByStreak(int streak,
                                                                                int totalRolls) override;
    engine::Task<std::shared_ptr<DailyRollConfig>> LoadDailyRollConfig() override;
    // The daily roll's levels (the holder's list itself) and one of its tables.
    engine::Task<std::vector<std::shared_ptr<DropLevel>>> GetDailyRollDropLevels();
    // Like the function before it, not an override: callers need the concrete gateway, not an
    // IDataSource pointer.
    engine::Task<std::shared_ptr<DailyRollDropTable>> GetDailyRollDropTableById(std::string keyId);
    engine::Task<void> GetRewardMilestones() override;
    engine::Task<void> GetTilesets() override;
    engine::Task<void> GetAllPartyMoves() override;
    engine::Task<void> GetSpecialPowers() override;
    engine::Task<void> GetTowerDropTables() override;
    engine::Task<void> GetTributeTables() override;
    engine::Task<void> GetTowerLandings() override;
    engine::Task<void> GetAllTowerTreasure() override;
    engine::Task<void> GetAllAdPermBenefit() override;
    engine::Task<void> GetAllVrcMessages() override;
    engine::Task<void> GetAllDungeonalities() override;
    engine::Task<void> GetSlottedGear() override;
    engine::Task<std::shared_ptr<EnhancedDropTable>> GetEnhancedDropTableById(std::string idKey) override;
    std::vector<std::shared_ptr<PurchasedChest>> GetGachaChests() override;
    void SaveGachaChests() override;
    engine::Task<std::shared_ptr<DungeonEvent>> GetDungeonEventById(std::string idKey) override;
    engine::Task<void> GetDungeonEvents() override;
    engine::Task<std::shared_ptr<EventCollectibleSet>> GetEventCollectibleSetById(std::string idKey) override;
    engine::Task<void> GetPlayerEventStatus() override;
    engine::Task<bool> UpdateEventKeyBalance(std::int64_t lastKeyAwardedTime,
                                             bool updateLastAwarded) override;
    std::shared_ptr<InstancedEventDungeon> LoadCurrentEventDungeon(bool fromLocalDisk) override;
    void SaveCurrentEventDungeon(const std::shared_ptr<InstancedEventDungeon>& dungeon) override;
    void RemoveCurrentEventDungeon() override;
    engine::Task<void> GetCurrentEventDungeonData() override;
    engine::Task<bool> StartEventDungeon(std::shared_ptr<PlayerEventDungeon> dungeon) override;
    engine::Task<bool> UpdateEventDungeon(std::shared_ptr<PlayerEventDungeon> dungeon) override;
    void GetPlayerEventCollectibles() override;
    void SavePlayerEventCollectibles(const std::shared_ptr<InstancedEventCollectibles>& cols) override;
    engine::Task<bool> UpdatePlayerEventCollectRewards(std::shared_ptr<PlayerEvent> playerEvent) override;
    void UpdatePlayerEventBoosts(const std::shared_ptr<PlayerEvent>& playerEvent) override;
    engine::Task<void> GetDungeonSets() override;
    engine::Task<void> GetDungeonChains() override;
    engine::Task<void> GetDailyAchievements() override;
    engine::Task<void> GetAchievements() override;
    engine::Task<void> GetHistoryMetrics() override;
    engine::Task<void> GetCharacterBoosts() override;

    // Outside the contract.
    DataStorageType StorageType() const { return DataStorageType::FirebaseWithLocalStorage; }
    void ClearLocallyCachedData();
    // Called last by ClearLocallyCachedData, after the event data has been cleared.
    void ClearLeaderboardRefs();
    // Normally reached through UserAuthenticatedGameEvent. A direct call has the same effect,
    // including the update events and the ready event.
    void OnUserAuthenticated(bool success);
    // The event handler logs what this task throws. A direct caller gets no such logging and must
    // await the task or look at its exception.
    engine::Task<void> OnRequestReInitializeDataConnection();
    // Null until InitializeDataConnection has found the component. The pointer is borrowed from
    // the scene, so fetch it again instead of storing it.
    FirebaseAuth* CurrentFirebaseAuth() const { return currentFirebaseAuth.Get(); }

    // The catalogue lookups of the character loads and creations.
    void SetPlayerStateCatalogue(PlayerStateCatalogue catalogue) {
        // The catalogue is taken by value and moved in, so the gateway keeps its own and a
        // temporary can be passed.
        playerStateCatalogue_ = std::move(catalogue);
    }
    // The file store of the player's files; the process-wide one unless set.
    void SetFileManager(VaultreachFileManager* files) { fileManager_ = files; }

    // Moves the player-state folders into "Reset/<UTC time>/" under the data
    // folder instead of deleting them; returns the folder they went to, none
    // when there was nothing to move.
    std::optional<std::filesystem::path> MovePlayerFoldersAside();

    // Lifecycle assets.
    BuildNumberVariable* SO_BuildNumber = nullptr;
    // Supplies MinVersion and RecoVersion to the version gate. When this asset or its record is
    // null, or the build number is, the gate compares nothing and lets the sign-in pass.
    PlatformVersionInfoVariable* SO_PlatformVersionInfo = nullptr;
    // Its value names one folder below the root of the versioned data. ClearCachedData deletes
    // exactly that folder, and none when the value is blank.
    StringVariableNonSerialized* SO_PlayerDataVersion = nullptr;
    // Heard, not raised, by the lifecycle code. True starts the version gate, false is logged as a
    // failed sign-in.
    GameEventBool* UserAuthenticatedGameEvent = nullptr;
    // Raising it retries the connection. How much is repeated depends on what is already known:
    // scene search, sign-in or just the player's data.
    GameEvent* SE_RequestReInitializeDataConnection = nullptr;
    // The unusual spelling is also the string under which Bind looks the asset up. Changing the
    // string in one place only would leave this pointer unfilled.
    GameEventPlayerCharacter* SE_ReqeustSaveCharacter = nullptr;
    // Raised when the build is below the minimum version. DataGatewayInitializedGameEvent does not
    // follow for that sign-in.
    GameEvent* SE_RequireAppUpdate = nullptr;
    // Raised when the build is at or above the minimum but below the recommended version. The
    // ready event follows in the same call, so listeners may receive both.
    GameEvent* SE_RecommendAppUpdate = nullptr;
    // The last step of a sign-in that passed the gate. DataConnectionInitialized is already true
    // when its listeners run.
    GameEvent* DataGatewayInitializedGameEvent = nullptr;

    // Live player cloud data assets.
    FirebasePlayerDataVariable* SO_FirebasePlayerData = nullptr;
    PlayerIAPDataVariable* SO_PlayerIAPData = nullptr;
    // ClearLocallyCachedData empties the list in place, so code that shares the list object sees
    // it empty too.
    IAPProductListVariable* SO_IAPProductsList = nullptr;
    // Holds one record, not a list; clearing sets it to null, and readers have to allow for that.
    DailyRollConfigVariable* SO_DailyRollConfig = nullptr;
    GameEventDailyRollCountdownItem* SE_DailyRollCountdownItemUpdated = nullptr;
    GameEventDailyRollCountdownItem* SE_DailyRollCountdownItemRemoved = nullptr;
    GameEvent* SE_DailyRollTotalRollsUpdate = nullptr;
    GameEventOfMetricCategoryAndInt* SE_RequestSetHistoryMetric = nullptr;
    GameEvent* SE_FirebaseIAPDataUpdated = nullptr;

    // Player-state assets (player-state area).
    CharacterPartyVariable* SO_CharacterParty = nullptr;
    // The assets of this block are not named in Bind itself, which leaves them to BindPlayerState.
    // A new player-state asset needs its line there.
    PartyChestsVariable* SO_PartyChests = nullptr;
    GachaChestsVariable* SO_GachaChests = nullptr;
    AdLadderStatusVariable* SO_AdLadderStatus = nullptr;
    PartyDungeonsVariable* SO_PartyDungeons = nullptr;
    InstancedDungeonVariable* SO_CurrentDungeon = nullptr;
    TowerCombatStatusVariable* SO_TowerCombatStatus = nullptr;
    RewardHistoryVariable* SO_RewardHistory = nullptr;
    // The one holder of this block that ClearLocallyCachedData empties directly. It clears the
    // messages in memory and writes no file.
    MessageHistoryVariable* SO_MessageHistory = nullptr;
    // Has the same type as SO_RewardHistory, so the compiler does not catch it when the two are
    // mixed up.
    RewardHistoryVariable* SO_DailyRollRewardHistory = nullptr;
    PlayerSettingsVariable* SO_PlayerSettings = nullptr;

    // Event cloud data assets (event area).
    DungeonEventListVariable* SO_DungeonEvents = nullptr;
    EventCollectibleSetVariable* SO_EventCollectibleSets = nullptr;
    PlayerEventStatusVariable* SO_PlayerEventStatus = nullptr;
    LongVariable* SO_TotalEventRuns = nullptr;
    InstancedEventDungeonVariable* SO_CurrentEventDungeon = nullptr;
    InstancedEventCollectiblesVariable* SO_InstancedEventCollectibles = nullptr;
    GameEvent* SE_NextEventUpdated = nullptr;
    GameEvent* SE_TotalEventRunsUpdated = nullptr;
    GameEvent* SE_EventFinalizedUpdated = nullptr;

    // Support upload assets: finished when every file arrived, failed when
    // one did not, nothing-to-send when the device holds no save files;
    // exactly one of them per upload.
    GameEvent* SE_DebugUploadFinished = nullptr;
    GameEvent* SE_DebugUploadFailed = nullptr;
    GameEvent* SE_DebugUploadNothingToSend = nullptr;
    // The assets file that names the storage bucket of the support upload.
    static constexpr const char* kCloudSettingsFile = "config/cloud.json";

    // Game-data holders (catalogue area): the getters' holders and context.
    GatewayCatalogue& Catalogue();

private:
    // Lifecycle.
    void RegisterListeners();
    // Works on the pointers bound at the moment of the call. Anything that replaces the event
    // assets must call it first, as Bind does.
    void UnregisterListeners();
    // The database belongs to the sign-in component's client. Null means that no component has
    // been found yet.
    cloud::Database* GetDatabase() const;
    // The base under which DebugResetGame and MovePlayerFoldersAside look for the player folders,
    // so both work on the same place.
    std::filesystem::path PersistentDataPath() const;
    // Takes both consents and works out the combined answer itself. With terms accepted and no
    // opt-out it enables collection; the other three combinations disable it.
    void SetAnalyticsCollection(bool termsAccepted, bool optedOut) const;

    // The first of three matching sets, each made of a cue event, a lazy listener and a response
    // handle. The listener joins the shared asset to the cue, and the handle removes the gateway's
    // own handler from the cue. A further request needs all three parts, in RegisterListeners and
    // in UnregisterListeners.
    CueEventOfBool UserAuthenticatedCueEvent;
    // Made on the first Get. IsMade tells UnregisterListeners whether there is anything to take
    // off the asset.
    LazyListener<GameEventBoolListener> userAuthenticatedListener;
    CueEvent RequestReInitializeDataConnection;
    LazyListener<GameEventListener> requestReInitializeDataConnectionListener;
    CueEventOfPlayerCharacter RequestSaveCharacterEvent;
    LazyListener<GameEventPlayerCharacterListener> requestSaveCharacterListener;
    // Filled anew at each registration. The handlers capture this gateway, so the handles are
    // needed to remove them when it is disabled.
    ResponseHandle userAuthenticatedResponse_;
    ResponseHandle reInitializeResponse_;
    ResponseHandle saveCharacterResponse_;

    // Written by OnUserAuthenticated once the version gate is passed. A failed sign-in does not
    // set it back to false.
    bool dataConnectionInitialized = false;
    // Can be set while currentFirebaseAuth is still empty, namely when the object was found
    // without its component. Test both before relying on either.
    engine::Handle<engine::Node> gameInitObject;
    engine::Handle<FirebaseAuth> currentFirebaseAuth;
    // Not owned. Null is the state before SetScene and makes InitializeDataConnection throw.
    engine::Scene* scene_ = nullptr;
    IConsentClients* consentClients_ = nullptr;
    // Tells Bind whether listeners have to be moved to the new assets. OnEnable sets it before
    // registering, and OnDisable clears it after unregistering.
    bool enabled_ = false;
    // Cloud callbacks check it, so a late answer never reaches a gone gateway.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

    // Live player cloud data.
    std::optional<cloud::DatabaseReference> PlayerInfoRef();
    // Like PlayerInfoRef, it may return an empty optional, which has to be tested before the
    // reference is used.
    std::optional<cloud::DatabaseReference> PlayerVersionRef();
    void AttachRollHandlers();
    void DetachRollHandlers();
    void AttachPlayerIAPHandler();
    void DetachPlayerIAPHandler();
    void HandleRollTimeAdded(const cloud::DatabaseEvent& e);
    void HandleRollTimeChanged(const cloud::DatabaseEvent& e);
    void HandleRollTimeRemoved(const cloud::DatabaseEvent& e);
    void HandleTotalRollCountChanged(const cloud::DatabaseEvent& e);
    void OnIAPProductsUpdated(const cloud::DatabaseEvent& e);
    void HandlePlayerIAPDataChanged(const cloud::DatabaseEvent& e);
    void ProcessFirebaseIAPData(const cloud::DataSnapshot& snapshot);
    engine::Task<void> RemoveNonNoAdPurchase();
    // The caller receives nothing to await, so an error has to be dealt with inside the body. The
    // id is passed by value because the caller may be gone before the work ends.
    engine::FireAndForget RecordPurchase(std::string iapId);

    std::optional<cloud::DatabaseReference> _playerInfoRef;
    std::optional<cloud::DatabaseReference> _rollTimesRef;
    std::optional<cloud::DatabaseReference> _totalRollCountRef;
    std::optional<cloud::DatabaseReference> _iapProductsRef;
    std::optional<cloud::DatabaseReference> playerVersionRef;
    // This id and the five below start at 0, before a handler has been attached. Each listener has
    // its own id, so one can be detached without touching the others.
    std::uint64_t rollAddedListener_ = 0;
    std::uint64_t rollChangedListener_ = 0;
    std::uint64_t rollRemovedListener_ = 0;
    std::uint64_t totalRollsListener_ = 0;
    std::uint64_t iapProductsListener_ = 0;
    std::uint64_t playerIAPListener_ = 0;
    std::optional<cloud::DatabaseReference> playerIAPListenerRef_;

    // Player-state fields (player-state area).
    void BindPlayerState(engine::AssetBinder& binder);
    VaultreachFileManager& PlayerFiles() const;
    // The store whose cloud marks go through this gateway.
    mutable CloudMarks* marksWiredTo_ = nullptr;
    // The file store's way to the cloud for the marks of its groups.
    static engine::Task<void> WriteCloudMark(std::weak_ptr<bool> alive, const JsonMixedSODataSource* self,
                                             std::string path, std::string valueJson);
    std::string SignedInUserId() const;
    void ReportPlayerState(const std::string& message) const;
    std::vector<std::shared_ptr<PlayerCharacter>> LoadCharacterFolder(const std::filesystem::path& folder,
                                                                      bool heroes);
    bool BindCatalogue(PlayerCharacter& pc, const std::string& fileName);
    void ParseChestRewards(const std::vector<std::shared_ptr<PurchasedChest>>& chests);
    void ParseAdRewardHistoryItem(AdRewardHistoryItem& item);
    std::int64_t RealNowUnixSeconds() const;
    // Borrowed. Null stands for the process-wide store, so passing null to SetFileManager returns
    // to it.
    VaultreachFileManager* fileManager_ = nullptr;
    PlayerStateCatalogue playerStateCatalogue_;

    // Event cloud data fields (event area).
    void BindEventFields(engine::AssetBinder& binder);
    // Called from ClearLocallyCachedData even when there is no catalogue, so it must not rely on
    // one being present.
    void ClearEventCachedData();
    std::string EventUserId() const;
    std::string SignedInEventUserId() const;
    std::shared_ptr<DungeonEvent> CurrentDungeonEvent() const;
    std::shared_ptr<DungeonEvent> PreviousDungeonEvent() const;
    std::optional<cloud::DatabaseReference> EventPlayerRef(const DungeonEvent& event) const;
    std::shared_ptr<DungeonEvent> ProcessDungeonEventData(const cloud::DataSnapshot& snapshot);
    // Static, as is ReadPlayerEvent: the result comes from the snapshot alone, and neither can
    // reach the gateway's holders. Storing the result is left to the caller.
    static std::vector<std::shared_ptr<EventReward>> PopulateEventRewards(
        const cloud::DataSnapshot& snapshot);
    static std::shared_ptr<PlayerEvent> ReadPlayerEvent(const cloud::DataSnapshot& snapshot);
    std::shared_ptr<Dungeonality> FindDungeonality(const std::string& idKey) const;
    std::shared_ptr<EventCollectibleSet> FindEventCollectibleSet(const std::string& idKey) const;
    void PopulateLeaderboardRefs(const std::shared_ptr<DungeonEvent>& event);
    void HandleTotalRunsChanged(const cloud::DatabaseEvent& e);
    void HandleEventFinalized(const cloud::DatabaseEvent& e);
    void HandlePlayerCountChanged(const cloud::DatabaseEvent& e);
    void HandleLeaderboardRankChanged(const cloud::DatabaseEvent& e);
    // Takes its own copy of the reference for the same reason as RecordPurchase takes its id by
    // value: the write may go on after the caller has returned.
    engine::FireAndForget WriteEventBoosts(cloud::DatabaseReference ref, float keyBoost, float chestBoost);
    std::unordered_map<cloud::DatabaseReference, std::string>& leaderboardPlayerCountRefs();
    std::unordered_map<cloud::DatabaseReference, std::string>& leaderboardRankCountRefs();

    // The catalogue holders the event dungeons link to.
    DistinctListTVariable<std::shared_ptr<Tileset>>* eventTilesets_ = nullptr;
    // Not owned, like the tileset holder above; both start as null and need a check before use.
    ListTVariable<std::shared_ptr<Dungeonality>>* eventDungeonalities_ = nullptr;
    std::optional<cloud::DatabaseReference> totalRunsRef;
    std::optional<cloud::DatabaseReference> eventFinalizedRef;
    cloud::ListenerId totalRunsListener_ = 0;
    cloud::ListenerId eventFinalizedListener_ = 0;
    // Keyed by the reference itself, so a reference appears at most once. Such a key needs a hash
    // and an equality for DatabaseReference.
    std::unordered_map<cloud::DatabaseReference, std::string> _leaderboardPlayerCountRefs;
    std::unordered_map<cloud::DatabaseReference, std::string> _leaderboardRankRefs;
    // A list of ids that carries no reference beside them. The maps above are unordered, so a
    // position here says nothing about an entry there.
    std::vector<cloud::ListenerId> leaderboardListeners_;

    // Support upload.
    void BindSupportFields(engine::AssetBinder& binder);
    std::string StorageBucket() const;
    void FailDebugUpload(const std::string& why);
    void ProcessDirectory(const cloud::StorageReference& ref, const std::filesystem::path& directory);
    void ProcessFile(const cloud::StorageReference& ref, const std::filesystem::path& filePath);
    // Leaves its input as it is and returns a new buffer, so the original bytes stay available to
    // the caller.
    static std::vector<std::uint8_t> WithoutSignInMark(const std::vector<std::uint8_t>& bytes);
    std::vector<std::string> filesToUpload;
    bool debugUploadFailed_ = false;
    std::uint64_t debugUploadRun_ = 0;

    // Game-data fields (catalogue area).
    std::shared_ptr<GatewayCatalogue> catalogue_;
};

}  // namespace vr
