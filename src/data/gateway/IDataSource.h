/*
 * Declares the abstract operations through which game code loads, saves and looks up state,
 * leaving the storage to the implementation reached through CurrentDataSource. Results travel in
 * different ways: synchronous operations may return a record or list directly, task operations
 * yield theirs when awaited, and operations returning void or a void task hand over no data, so
 * the caller must look for it in shared state. Bool tasks yield a flag instead of a record. The
 * numbered operations are pure virtual; the two after them have default bodies and concern saves
 * held as a group.
 */
#pragma once

// The one storage contract: every read and write of state that outlives a
// screen (player files, game data, the player's cloud record and other live
// cloud data) goes through it. Users hold the shared asset CurrentDataSource
// and ask it for the contract at every use; they never keep the result.
//
// - The order of the operations is fixed; it is the dispatch order.
// - Everything runs on the main thread. Async operations return a task whose
//   continuation runs on the main thread; a task with a record type yields
//   none where the item is missing.
// - Records travel as std::shared_ptr, lists as vectors of them.

#include "platform/engine/Task.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vr {

// Names alone are enough here because the records appear only inside shared pointers, vectors and
// tasks. A user that creates a record or reads its members must include that record's own header;
// in return, a change to a record does not force every user of the contract to recompile.
struct AdLadderStatus;
struct CharacterClass;
struct CharacterParty;
struct DailyRollConfig;
struct DailyRollCountdownItem;
struct DailyRollDropTable;
struct Dungeon;
struct DungeonBaseData;
struct DungeonBoss;
struct DungeonEvent;
struct DungeonKey;
struct DungeonRewardDropTable;
struct DropTable;
struct EnhancedDropTable;
struct EventCollectibleSet;
struct FirebasePlayerData;
struct HeroClass;
struct InstancedDungeon;
struct InstancedEventCollectibles;
struct InstancedEventDungeon;
struct MessageHistory;
struct NpcBaseData;
struct NpcCategory;
struct NpcCharacter;
struct PartyDungeons;
struct PlayerCharacter;
struct PlayerCharacterSpecialPowers;
struct PlayerEvent;
struct PlayerEventDungeon;
struct PurchasedChest;
struct QuestBranch;
struct QuestingAuthoredDrop;
struct Race;
struct RewardHistory;
struct RewardHistoryItem;
struct Tileset;
struct TowerCombatStatus;
struct VaultreachPlayerSettings;

// An implementation must override every numbered operation before it can be instantiated.
// Inserting, removing or moving one shifts the slot of everything declared after it, so the
// trailing numbers have to change along with the order.
class IDataSource {
public:
    virtual ~IDataSource() = default;

    // The trailing number of each operation is its slot.
    virtual bool DataConnectionInitialized() const = 0;  // 0
    // Nothing is returned and there is nothing to await, so a return from this call does not prove
    // that the connection is ready. DataConnectionInitialized and IsAuthenticated are the queries
    // for that, and they are separate questions: the contract does not promise that one implies
    // the other.
    virtual void InitializeDataConnection() = 0;         // 1
    virtual void InitGameData() = 0;                     // 2
    virtual void DebugResetGame() = 0;                   // 3
    virtual bool IsAuthenticated() const = 0;            // 4
    // Records handed out earlier stay alive through their shared pointers, but the gateway's
    // lookup stores are emptied with its cached data. A later lookup of the same id may therefore
    // yield a different object, so compare records by id and not by pointer across this call.
    virtual void ClearCachedData() = 0;                  // 5
    virtual void LoadDailyRollTimes() = 0;               // 6
    // Task operations take their strings and records by value, while the synchronous ones take
    // const references. A coroutine copies its by-value parameters into its frame, so they survive
    // a suspension; a reference could outlive the caller's argument. Keep to this split when
    // adding an operation.
    virtual engine::Task<bool> RemoveDailyRollCountdownItem(
        std::shared_ptr<DailyRollCountdownItem> item) = 0;     // 7
    virtual engine::Task<void> ResetFirebasePlayerData() = 0;  // 8
    virtual std::shared_ptr<PlayerCharacterSpecialPowers> GetBaseSpecialPowers(
        const std::shared_ptr<PlayerCharacter>& pc) = 0;                                // 9
    // The fromLocalDisk flag recurs on the player-file loads and has no default, so every call
    // states its choice. Adding a default to a virtual function is risky: it is taken from the
    // static type at the call, so an override with another default would behave differently
    // depending on the pointer used.
    virtual std::shared_ptr<CharacterParty> GetCharacterParty(bool fromLocalDisk) = 0;  // 10
    // Of the save operations only this one and SaveAdLadderStatus take includeCloud, so for the
    // others the caller has no say here about a cloud copy.
    virtual void SaveCharacterParty(const std::shared_ptr<CharacterParty>& party,
                                    bool includeCloud) = 0;                                   // 11
    virtual std::vector<std::shared_ptr<PlayerCharacter>> GetPlayerCharacters() = 0;          // 12
    virtual std::vector<std::shared_ptr<PlayerCharacter>> GetHeroes() = 0;                    // 13
    // To make several saves land together, keep the GroupSaves handle in a named variable around
    // all of them. A discarded handle dies at the end of its own statement, before the first save.
    // The default GroupSaves returns an empty pointer, so a null handle means only that no
    // grouping is offered and must not be treated as a failed save.
    virtual void SaveHero(const std::shared_ptr<PlayerCharacter>& pc) = 0;                    // 14
    virtual void SavePlayerCharacter(const std::shared_ptr<PlayerCharacter>& pc) = 0;         // 15
    virtual void ParseRewardHistoryItem(const std::shared_ptr<RewardHistoryItem>& item) = 0;  // 16
    virtual void DebugUploadGameData() = 0;                                                   // 17
    // FirebaseAuth's operation of the same name answers whether the purchase time was stored, but
    // this one returns void, so a caller of the contract cannot learn the outcome from it.
    virtual void AddIAPPurchaseRecordToAccount(const std::string& iapId) = 0;                 // 18
    virtual void GetPlayerIAPInfo() = 0;                                                      // 19
    virtual void MakeIAPsAvailable(const std::vector<std::string>& iapIds) = 0;               // 20
    virtual void UpdateTermsAcceptance(bool accept) = 0;                                      // 21
    virtual void UpdateTermsAcceptanceNoReset(bool accept) = 0;                               // 22
    virtual void UpdateOptOut(bool optOut) = 0;                                               // 23
    virtual void UpdateOptOutNoReset(bool optOut) = 0;                                        // 24
    // Held to `cap` records by the history's cap rule as it is read, when one is given.
    virtual std::shared_ptr<RewardHistory> GetRewardHistoryForCharacter(const std::string& characterId,
                                                                        bool fromLocalDisk,
                                                                        std::optional<std::size_t> cap) = 0;  // 25
    // A history that was read under a cap may lack older content of the stored one. Read with
    // std::nullopt before changing and saving a history that must stay complete. An engaged cap of
    // 0 is still a cap and is not the same as std::nullopt.
    virtual void SaveRewardHistory(const std::string& characterId,
                                   const std::shared_ptr<RewardHistory>& history) = 0;       // 26
    virtual void ClearRewardHistory(const std::string& characterId) = 0;                     // 27
    virtual std::shared_ptr<MessageHistory> GetMessageHistory(bool fromLocalDisk) = 0;       // 28
    virtual void SaveMessageHistory(const std::shared_ptr<MessageHistory>& history) = 0;     // 29
    virtual std::shared_ptr<RewardHistory> GetDailyRewardHistory(bool fromLocalDisk) = 0;    // 30
    virtual void SaveDailyRewardHistory(const std::shared_ptr<RewardHistory>& history) = 0;  // 31
    virtual void ClearDailyRewardHistory(const std::string& characterId) = 0;                // 32
    // The vector is returned by value, so adding or removing a chest in it changes only the
    // caller's copy, while an edit to a chest reaches everyone sharing that pointer.
    // SavePartyChests takes no list, so it cannot see such a changed copy. The gacha chest pair
    // has the same shape.
    virtual std::vector<std::shared_ptr<PurchasedChest>> GetPartyChests() = 0;               // 33
    virtual void SavePartyChests() = 0;                                                      // 34
    virtual void LoadAdLadderStatus() = 0;                                                   // 35
    virtual void SaveAdLadderStatus(const std::shared_ptr<AdLadderStatus>& status,
                                    bool includeCloud) = 0;                                    // 36
    virtual std::shared_ptr<PartyDungeons> GetPartyDungeons(bool fromLocalDisk) = 0;           // 37
    virtual void SavePartyDungeons(const std::shared_ptr<PartyDungeons>& party) = 0;           // 38
    // Load, save and remove take no dungeon id, so the contract knows a single current dungeon.
    // The event dungeon has its own three operations further down, and neither set stands in for
    // the other.
    virtual std::shared_ptr<InstancedDungeon> LoadCurrentDungeon(bool fromLocalDisk) = 0;      // 39
    virtual void SaveCurrentDungeon(const std::shared_ptr<InstancedDungeon>& dungeon) = 0;     // 40
    virtual void RemoveCurrentDungeon() = 0;                                                   // 41
    virtual std::shared_ptr<TowerCombatStatus> LoadTowerCombatStatus(bool fromLocalDisk) = 0;  // 42
    virtual void SaveTowerCombatStatus(const std::shared_ptr<TowerCombatStatus>& status) = 0;  // 43
    virtual std::shared_ptr<PlayerCharacter> CreatePlayerCharacter(const std::shared_ptr<CharacterParty>& cp,
                                                                   const std::shared_ptr<CharacterClass>& cc,
                                                                   const std::shared_ptr<Race>& r,
                                                                   bool genderFemale,
                                                                   const std::string& displayName) = 0;  // 44
    virtual std::shared_ptr<PlayerCharacter> CreateHero(const std::shared_ptr<CharacterParty>& cp,
                                                        const std::shared_ptr<HeroClass>& cc,
                                                        const std::shared_ptr<Race>& r, bool genderFemale,
                                                        const std::string& displayName) = 0;        // 45
    virtual void DeletePlayerCharacterFile(const std::shared_ptr<PlayerCharacter>& character) = 0;  // 46
    virtual engine::Task<void> UpdateDailyRollStatus() = 0;                                         // 47
    // The shared pointer keeps the given record alive while the task is suspended, but the shared
    // holder may receive a whole new record meanwhile. After awaiting, read the holder again
    // instead of relying on the object passed in.
    virtual engine::Task<bool> UpdateRollBankBonus(std::shared_ptr<FirebasePlayerData> data) = 0;   // 48
    // The void tasks from here on that fetch game data report completion only. In the gateway the
    // getters fill the shared game-data holders, so after awaiting, read the rows there and allow
    // for a holder that is still without them.
    virtual engine::Task<void> GetCharacterClasses() = 0;                                           // 49
    virtual engine::Task<void> GetHeroClasses() = 0;                                                // 50
    virtual engine::Task<void> GetAllHeroClassMoves() = 0;                                          // 51
    virtual engine::Task<void> GetRaces() = 0;                                                      // 52
    virtual engine::Task<void> GetAllCharacterClassMoves() = 0;                                     // 53
    virtual engine::Task<void> GetVersionConfig() = 0;                                              // 54
    virtual engine::Task<void> GetForgeConfig() = 0;                                                // 55
    virtual engine::Task<void> GetDropConfig() = 0;                                                 // 56
    virtual engine::Task<void> GetCombatConfig() = 0;                                               // 57
    virtual engine::Task<void> GetOrderedPotions() = 0;                                             // 58
    virtual engine::Task<void> GetOrderedUpgrades() = 0;                                            // 59
    virtual engine::Task<std::shared_ptr<Tileset>> GetTilesetById(std::string idKey) = 0;           // 60
    virtual engine::Task<void> GetDungeonsSimpleInfo() = 0;                                         // 61
    // The gateway remembers at most one record per id and stores it only once it is linked, so
    // repeated lookups can share one object. Treat the result as shared: a change made through it
    // is visible to every other user of that record.
    virtual engine::Task<std::shared_ptr<Dungeon>> GetDungeonById(std::string idKey) = 0;           // 62
    virtual engine::Task<std::shared_ptr<DungeonRewardDropTable>> GetDungeonDropTableById(
        std::string keyId) = 0;                                                                       // 63
    virtual engine::Task<std::shared_ptr<DungeonBoss>> GetDungeonBossByIdKey(std::string idKey) = 0;  // 64
    virtual engine::Task<std::shared_ptr<DungeonBaseData>> GetDungeonBaseDataById(
        std::string idKey) = 0;  // 65
    // Both arguments are strings, so swapping them compiles without a complaint; the category
    // comes first and the character second.
    virtual engine::Task<std::shared_ptr<NpcCharacter>> GetNpcByCategoryAndId(std::string categoryId,
                                                                              std::string npcId) = 0;  // 66
    // A list has no separate value for a missing result. An empty vector is the only sign
    // available, and by itself it does not tell the caller why there are no entries.
    virtual engine::Task<std::vector<std::shared_ptr<NpcCategory>>> GetNpcCategories() = 0;            // 67
    virtual engine::Task<std::shared_ptr<NpcCategory>> GetNpcCategoryById(std::string idKey) = 0;      // 68
    virtual engine::Task<std::vector<std::shared_ptr<QuestBranch>>> GetQuestBranches() = 0;            // 69
    virtual engine::Task<std::vector<std::shared_ptr<QuestingAuthoredDrop>>>
    GetQuestingAuthoredDrops() = 0;                                                                // 70
    virtual engine::Task<std::vector<std::shared_ptr<NpcBaseData>>> GetNpcBaseDatas() = 0;         // 71
    virtual engine::Task<std::shared_ptr<NpcBaseData>> GetNpcBaseDataById(std::string idKey) = 0;  // 72
    virtual engine::Task<std::shared_ptr<DropTable>> GetDropTableById(std::string idKey) = 0;      // 73
    virtual engine::Task<std::vector<std::shared_ptr<DropTable>>> GetDropTables() = 0;             // 74
    // The order here is table id first, then reward category, the reverse of
    // GetNpcByCategoryAndId, which starts with the category. The compiler cannot catch a mix-up.
    virtual engine::Task<std::shared_ptr<DropTable>> GetCategoryDropTableById(
        std::string idKey,
        std::string rewardCat) = 0;                                                                  // 75
    virtual std::shared_ptr<VaultreachPlayerSettings> GetPlayerSettings() = 0;                       // 76
    virtual engine::Task<std::shared_ptr<DungeonKey>> GetDungeonKeyById(std::string idKey) = 0;      // 77
    virtual void SavePlayerSettings(const std::shared_ptr<VaultreachPlayerSettings>& settings) = 0;  // 78
    virtual void LoadIAPProducts() = 0;                                                              // 79
    virtual engine::Task<void> GetMilestones() = 0;                                                  // 80
    virtual engine::Task<void> GetCollectibles() = 0;                                                // 81
    virtual engine::Task<void> GetMotivationCollectibles() = 0;                                      // 82
    virtual engine::Task<void> GetCollectibleSets() = 0;                                             // 83
    virtual engine::Task<void> GetHunts() = 0;                                                       // 84
    // ChooseDailyRollRow takes the same pair and shows how it selects: with levels starting at 0,
    // 10 and 30 total rolls, 12 rolls choose the level at 10; with thresholds 1, 3 and 7 there, a
    // streak of 5 chooses the row at 3, stored position 1. It can answer that no row fits, whereas
    // a plain int has no separate value for that.
    virtual engine::Task<int> GetDailyRollTierByStreak(int streak, int totalRolls) = 0;              // 85
    virtual engine::Task<std::shared_ptr<DailyRollDropTable>> GetDailyRollTableByStreak(
        int streak, int totalRolls) = 0;                                               // 86
    // Unlike the other configuration getters, which are void tasks, this one yields the record
    // itself, so the caller must test it for none before use.
    virtual engine::Task<std::shared_ptr<DailyRollConfig>> LoadDailyRollConfig() = 0;  // 87
    virtual engine::Task<void> GetRewardMilestones() = 0;                              // 88
    virtual engine::Task<void> GetTilesets() = 0;                                      // 89
    virtual engine::Task<void> GetAllPartyMoves() = 0;                                 // 90
    virtual engine::Task<void> GetSpecialPowers() = 0;                                 // 91
    virtual engine::Task<void> GetTowerDropTables() = 0;                               // 92
    virtual engine::Task<void> GetTributeTables() = 0;                                 // 93
    virtual engine::Task<void> GetTowerLandings() = 0;                                 // 94
    virtual engine::Task<void> GetAllTowerTreasure() = 0;                              // 95
    virtual engine::Task<void> GetAllAdPermBenefit() = 0;                              // 96
    virtual engine::Task<void> GetAllVrcMessages() = 0;                                // 97
    virtual engine::Task<void> GetAllDungeonalities() = 0;                             // 98
    virtual engine::Task<void> GetSlottedGear() = 0;                                   // 99
    virtual engine::Task<std::shared_ptr<EnhancedDropTable>> GetEnhancedDropTableById(
        std::string idKey) = 0;                                                                      // 100
    virtual std::vector<std::shared_ptr<PurchasedChest>> GetGachaChests() = 0;                       // 101
    virtual void SaveGachaChests() = 0;                                                              // 102
    virtual engine::Task<std::shared_ptr<DungeonEvent>> GetDungeonEventById(std::string idKey) = 0;  // 103
    virtual engine::Task<void> GetDungeonEvents() = 0;                                               // 104
    // The gateway's own store for these sets serves only while no shared holder is bound for them,
    // so clearing that store need not affect sets kept in a holder.
    virtual engine::Task<std::shared_ptr<EventCollectibleSet>> GetEventCollectibleSetById(
        std::string idKey) = 0;                             // 105
    virtual engine::Task<void> GetPlayerEventStatus() = 0;  // 106
    // The new balance is not a parameter, so the caller cannot dictate it here. The time must be
    // supplied even when updateLastAwarded is false, since neither parameter has a default.
    virtual engine::Task<bool> UpdateEventKeyBalance(std::int64_t lastKeyAwardedTime,
                                                     bool updateLastAwarded) = 0;                     // 107
    virtual std::shared_ptr<InstancedEventDungeon> LoadCurrentEventDungeon(bool fromLocalDisk) = 0;   // 108
    virtual void SaveCurrentEventDungeon(const std::shared_ptr<InstancedEventDungeon>& dungeon) = 0;  // 109
    virtual void RemoveCurrentEventDungeon() = 0;                                                     // 110
    virtual engine::Task<void> GetCurrentEventDungeonData() = 0;                                      // 111
    // Starting and updating are separate operations with the same signature, so a mix-up compiles.
    // Await the task and check its bool; the call returning a task says nothing yet about the
    // result.
    virtual engine::Task<bool> StartEventDungeon(std::shared_ptr<PlayerEventDungeon> dungeon) = 0;    // 112
    virtual engine::Task<bool> UpdateEventDungeon(std::shared_ptr<PlayerEventDungeon> dungeon) = 0;   // 113
    virtual void GetPlayerEventCollectibles() = 0;                                                    // 114
    virtual void SavePlayerEventCollectibles(
        const std::shared_ptr<InstancedEventCollectibles>& cols) = 0;  // 115
    virtual engine::Task<bool> UpdatePlayerEventCollectRewards(
        std::shared_ptr<PlayerEvent> playerEvent) = 0;                                          // 116
    // No task is returned, in contrast to UpdatePlayerEventCollectRewards just above, so code that
    // must wait for an outcome cannot get it from this operation.
    virtual void UpdatePlayerEventBoosts(const std::shared_ptr<PlayerEvent>& playerEvent) = 0;  // 117
    virtual engine::Task<void> GetDungeonSets() = 0;                                            // 118
    virtual engine::Task<void> GetDungeonChains() = 0;                                          // 119
    virtual engine::Task<void> GetDailyAchievements() = 0;                                      // 120
    virtual engine::Task<void> GetAchievements() = 0;                                           // 121
    virtual engine::Task<void> GetHistoryMetrics() = 0;                                         // 122
    virtual engine::Task<void> GetCharacterBoosts() = 0;                                        // 123

    // The player-file saves made while the handle lives reach the disk as one
    // group when the last handle goes: a kill leaves all of them or none.
    virtual std::shared_ptr<void> GroupSaves() { return nullptr; }
    // Writes what an open group holds now; false (logged) when that failed.
    virtual bool WriteHeldSaves() { return true; }

protected:
    // Declaring the copy constructor suppresses the implicit default one, hence this line. Being
    // protected, the three let subclasses be built and copied but stop outside code from copying
    // or assigning through a contract reference, which would leave the subclass's own state
    // behind.
    IDataSource() = default;
    IDataSource(const IDataSource&) = default;
    IDataSource& operator=(const IDataSource&) = default;
};

}  // namespace vr
