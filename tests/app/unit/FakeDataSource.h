/*
 * The fake stands in for storage in tests that care about which writes happen and in what order. A
 * recorded method turns its call into a short text, which lands in one shared log and is then
 * passed to an optional hook, where a test can react or throw. Save groups are only counted: an
 * open group neither delays nor drops an entry in the log. The remaining operations do no work and
 * return a default such as null, an empty list, false or zero, so code under test must cope with
 * absent data. No data given to a save can be read back.
 */
#pragma once

#include "data/gateway/IDataSource.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vr::test {

// A storage contract that records the saves and consent writes the shell
// makes, in order, and answers every other operation with nothing.
class FakeDataSource : public IDataSource {
public:
    // Entries are compared as exact text, so changing the wording of a recorded name breaks the
    // tests that expect it. The log is not cleared between steps of a test; counts therefore add
    // up from construction on.
    std::vector<std::string> calls;
    // Empty by default, in which case recording only appends to the log. When set, it runs inside
    // the recorded operation, so an exception it throws leaves through that operation just as a
    // failed write would.
    std::function<void(const std::string&)> onCall;
    // Groups of saves open now, and how often the held saves were written.
    int openGroups = 0;
    // Counts calls to WriteHeldSaves, not saves: it rises by one even when no group is open and
    // nothing was recorded.
    int heldSavesWritten = 0;
    // Set by a test to choose what GetPlayerSettings hands out. It starts as null, and
    // SavePlayerSettings does not update it, so a save followed by a read still returns what the
    // test put here.
    std::shared_ptr<VaultreachPlayerSettings> playerSettings;

    // The cloud flag becomes part of the text: true gives "SaveCharacterParty(cloud)", false gives
    // the bare name. A test that expects one form fails on the other, which pins down where the
    // save was meant to go.
    void SaveCharacterParty(const std::shared_ptr<CharacterParty>&, bool includeCloud) override {
        // The party itself is not looked at, so a null party is recorded like a full one.
        Record(includeCloud ? "SaveCharacterParty(cloud)" : "SaveCharacterParty");
    }
    // The record does not say which character was saved. A test that needs to know must look at
    // the caller's state, or use the reward history entry, which carries an id.
    void SavePlayerCharacter(const std::shared_ptr<PlayerCharacter>&) override {
        Record("SavePlayerCharacter");
    }
    void DebugUploadGameData() override { Record("DebugUploadGameData"); }
    // The answer is kept in the text, for example "UpdateTermsAcceptance(true)", so accepting and
    // declining are distinct entries.
    void UpdateTermsAcceptance(bool accept) override {
        Record("UpdateTermsAcceptance(" + Flag(accept) + ")");
    }
    // Recorded under its own name, so a test can tell which of the two variants the caller chose
    // even when the answer is the same.
    void UpdateTermsAcceptanceNoReset(bool accept) override {
        Record("UpdateTermsAcceptanceNoReset(" + Flag(accept) + ")");
    }
    // As with the terms, the value is part of the entry: opting out gives "UpdateOptOut(true)",
    // opting back in "UpdateOptOut(false)".
    void UpdateOptOut(bool optOut) override { Record("UpdateOptOut(" + Flag(optOut) + ")"); }
    void UpdateOptOutNoReset(bool optOut) override { Record("UpdateOptOutNoReset(" + Flag(optOut) + ")"); }
    // The id goes into the text unchanged: "hero-1" is logged as "SaveRewardHistory(hero-1)", and
    // an empty id leaves the brackets empty. The history is ignored, so the entry proves the call
    // and its target but not the content.
    void SaveRewardHistory(const std::string& characterId, const std::shared_ptr<RewardHistory>&) override {
        Record("SaveRewardHistory(" + characterId + ")");
    }
    void SavePartyDungeons(const std::shared_ptr<PartyDungeons>&) override { Record("SavePartyDungeons"); }
    // The dungeon is not inspected. The rule that a run without party members is not written
    // belongs to the caller, and a test checks it by the absence of this entry.
    void SaveCurrentDungeon(const std::shared_ptr<InstancedDungeon>&) override {
        Record("SaveCurrentDungeon");
    }
    // A null status would be recorded too, so a missing entry means that the caller did not make
    // the call at all.
    void SaveTowerCombatStatus(const std::shared_ptr<TowerCombatStatus>&) override {
        Record("SaveTowerCombatStatus");
    }
    void SavePlayerSettings(const std::shared_ptr<VaultreachPlayerSettings>&) override {
        Record("SavePlayerSettings");
    }
    // Has a different text from SaveCurrentDungeon, so counting one kind of run does not pick up
    // the other.
    void SaveCurrentEventDungeon(const std::shared_ptr<InstancedEventDungeon>&) override {
        Record("SaveCurrentEventDungeon");
    }

    // Stays false even after InitializeDataConnection, which changes no state here. Code that
    // waits for this to turn true would not get past it with this fake.
    bool DataConnectionInitialized() const override { return false; }
    void InitializeDataConnection() override {}
    void InitGameData() override {}
    void DebugResetGame() override {}
    // Fixed at false; tests that need a signed-in user have to supply that through another object.
    bool IsAuthenticated() const override { return false; }
    void ClearCachedData() override {}
    void LoadDailyRollTimes() override {}
    // The result is false, so a caller sees that no countdown item was removed.
    engine::Task<bool> RemoveDailyRollCountdownItem(std::shared_ptr<DailyRollCountdownItem>) override {
        return engine::Task<bool>::FromResult(bool{});
    }
    engine::Task<void> ResetFirebasePlayerData() override { return engine::CompletedTask(); }
    std::shared_ptr<PlayerCharacterSpecialPowers> GetBaseSpecialPowers(
        const std::shared_ptr<PlayerCharacter>&) override {
        return {};
    }
    // Null for either value of the flag. A caller that needs a party must be given one by the test
    // through some other route.
    std::shared_ptr<CharacterParty> GetCharacterParty(bool) override { return {}; }
    // The list is empty rather than holding null entries, so a loop over it runs zero times.
    std::vector<std::shared_ptr<PlayerCharacter>> GetPlayerCharacters() override { return {}; }
    std::vector<std::shared_ptr<PlayerCharacter>> GetHeroes() override { return {}; }
    // Leaves no trace in the log, unlike SavePlayerCharacter. A test cannot detect a hero save
    // through the recorded calls; the same holds for the other saves with an empty body.
    void SaveHero(const std::shared_ptr<PlayerCharacter>&) override {}
    void ParseRewardHistoryItem(const std::shared_ptr<RewardHistoryItem>&) override {}
    void AddIAPPurchaseRecordToAccount(const std::string&) override {}
    void GetPlayerIAPInfo() override {}
    void MakeIAPsAvailable(const std::vector<std::string>&) override {}
    // Neither the id nor the optional limit matters: the result is null, not an empty history, so
    // callers have to check it before use.
    std::shared_ptr<RewardHistory> GetRewardHistoryForCharacter(const std::string&, bool, std::optional<std::size_t>) override {
        return {};
    }
    void ClearRewardHistory(const std::string&) override {}
    std::shared_ptr<MessageHistory> GetMessageHistory(bool) override { return {}; }
    void SaveMessageHistory(const std::shared_ptr<MessageHistory>&) override {}
    std::shared_ptr<RewardHistory> GetDailyRewardHistory(bool) override { return {}; }
    void SaveDailyRewardHistory(const std::shared_ptr<RewardHistory>&) override {}
    void ClearDailyRewardHistory(const std::string&) override {}
    std::vector<std::shared_ptr<PurchasedChest>> GetPartyChests() override { return {}; }
    void SavePartyChests() override {}
    void LoadAdLadderStatus() override {}
    void SaveAdLadderStatus(const std::shared_ptr<AdLadderStatus>&, bool) override {}
    std::shared_ptr<PartyDungeons> GetPartyDungeons(bool) override { return {}; }
    std::shared_ptr<InstancedDungeon> LoadCurrentDungeon(bool) override { return {}; }
    void RemoveCurrentDungeon() override {}
    std::shared_ptr<TowerCombatStatus> LoadTowerCombatStatus(bool) override { return {}; }
    // Creates nothing and returns null, so code that goes on to use the new character needs a null
    // check or a different fake.
    std::shared_ptr<PlayerCharacter> CreatePlayerCharacter(const std::shared_ptr<CharacterParty>&,
                                                           const std::shared_ptr<CharacterClass>&,
                                                           const std::shared_ptr<Race>&, bool,
                                                           const std::string&) override {
        return {};
    }
    std::shared_ptr<PlayerCharacter> CreateHero(const std::shared_ptr<CharacterParty>&,
                                                const std::shared_ptr<HeroClass>&,
                                                const std::shared_ptr<Race>&, bool,
                                                const std::string&) override {
        return {};
    }
    void DeletePlayerCharacterFile(const std::shared_ptr<PlayerCharacter>&) override {}
    engine::Task<void> UpdateDailyRollStatus() override { return engine::CompletedTask(); }
    // The one task with a bool result that answers true here: a caller that branches on the result
    // takes its success path, while the other bool tasks lead to the false path.
    engine::Task<bool> UpdateRollBankBonus(std::shared_ptr<FirebasePlayerData>) override {
        return engine::Task<bool>::FromResult(true);
    }
    // The catalogue loads return a completed task and fill nothing. A chain that awaits them runs
    // on to its end, but the data it would have loaded stays as the test left it.
    engine::Task<void> GetCharacterClasses() override { return engine::CompletedTask(); }
    engine::Task<void> GetHeroClasses() override { return engine::CompletedTask(); }
    engine::Task<void> GetAllHeroClassMoves() override { return engine::CompletedTask(); }
    engine::Task<void> GetRaces() override { return engine::CompletedTask(); }
    engine::Task<void> GetAllCharacterClassMoves() override { return engine::CompletedTask(); }
    engine::Task<void> GetVersionConfig() override { return engine::CompletedTask(); }
    engine::Task<void> GetForgeConfig() override { return engine::CompletedTask(); }
    engine::Task<void> GetDropConfig() override { return engine::CompletedTask(); }
    engine::Task<void> GetCombatConfig() override { return engine::CompletedTask(); }
    engine::Task<void> GetOrderedPotions() override { return engine::CompletedTask(); }
    engine::Task<void> GetOrderedUpgrades() override { return engine::CompletedTask(); }
    // The task itself succeeds and carries a null pointer, so an unknown id and a known one look
    // alike. The lookups by id below follow the same pattern.
    engine::Task<std::shared_ptr<Tileset>> GetTilesetById(std::string) override {
        return engine::Task<std::shared_ptr<Tileset>>::FromResult(std::shared_ptr<Tileset>{});
    }
    engine::Task<void> GetDungeonsSimpleInfo() override { return engine::CompletedTask(); }
    engine::Task<std::shared_ptr<Dungeon>> GetDungeonById(std::string) override {
        return engine::Task<std::shared_ptr<Dungeon>>::FromResult(std::shared_ptr<Dungeon>{});
    }
    engine::Task<std::shared_ptr<DungeonRewardDropTable>> GetDungeonDropTableById(std::string) override {
        return engine::Task<std::shared_ptr<DungeonRewardDropTable>>::FromResult(
            std::shared_ptr<DungeonRewardDropTable>{});
    }
    engine::Task<std::shared_ptr<DungeonBoss>> GetDungeonBossByIdKey(std::string) override {
        return engine::Task<std::shared_ptr<DungeonBoss>>::FromResult(std::shared_ptr<DungeonBoss>{});
    }
    engine::Task<std::shared_ptr<DungeonBaseData>> GetDungeonBaseDataById(std::string) override {
        return engine::Task<std::shared_ptr<DungeonBaseData>>::FromResult(std::shared_ptr<DungeonBaseData>{});
    }
    engine::Task<std::shared_ptr<NpcCharacter>> GetNpcByCategoryAndId(std::string, std::string) override {
        return engine::Task<std::shared_ptr<NpcCharacter>>::FromResult(std::shared_ptr<NpcCharacter>{});
    }
    // Carries an empty list, so callers that walk the categories do nothing, whereas the lookup of
    // a single category gives null.
    engine::Task<std::vector<std::shared_ptr<NpcCategory>>> GetNpcCategories() override {
        return engine::Task<std::vector<std::shared_ptr<NpcCategory>>>::FromResult(
            std::vector<std::shared_ptr<NpcCategory>>{});
    }
    engine::Task<std::shared_ptr<NpcCategory>> GetNpcCategoryById(std::string) override {
        return engine::Task<std::shared_ptr<NpcCategory>>::FromResult(std::shared_ptr<NpcCategory>{});
    }
    engine::Task<std::vector<std::shared_ptr<QuestBranch>>> GetQuestBranches() override {
        return engine::Task<std::vector<std::shared_ptr<QuestBranch>>>::FromResult(
            std::vector<std::shared_ptr<QuestBranch>>{});
    }
    engine::Task<std::vector<std::shared_ptr<QuestingAuthoredDrop>>> GetQuestingAuthoredDrops() override {
        return engine::Task<std::vector<std::shared_ptr<QuestingAuthoredDrop>>>::FromResult(
            std::vector<std::shared_ptr<QuestingAuthoredDrop>>{});
    }
    engine::Task<std::vector<std::shared_ptr<NpcBaseData>>> GetNpcBaseDatas() override {
        return engine::Task<std::vector<std::shared_ptr<NpcBaseData>>>::FromResult(
            std::vector<std::shared_ptr<NpcBaseData>>{});
    }
    engine::Task<std::shared_ptr<NpcBaseData>> GetNpcBaseDataById(std::string) override {
        return engine::Task<std::shared_ptr<NpcBaseData>>::FromResult(std::shared_ptr<NpcBaseData>{});
    }
    engine::Task<std::shared_ptr<DropTable>> GetDropTableById(std::string) override {
        return engine::Task<std::shared_ptr<DropTable>>::FromResult(std::shared_ptr<DropTable>{});
    }
    engine::Task<std::vector<std::shared_ptr<DropTable>>> GetDropTables() override {
        return engine::Task<std::vector<std::shared_ptr<DropTable>>>::FromResult(
            std::vector<std::shared_ptr<DropTable>>{});
    }
    engine::Task<std::shared_ptr<DropTable>> GetCategoryDropTableById(std::string, std::string) override {
        return engine::Task<std::shared_ptr<DropTable>>::FromResult(std::shared_ptr<DropTable>{});
    }
    // A read that is recorded as well, unlike the other getters. It shows up in the log between
    // the saves, so a test that compares the whole list has to count it in when the code under
    // test asks for the settings.
    std::shared_ptr<VaultreachPlayerSettings> GetPlayerSettings() override {
        Record("GetPlayerSettings");
        // Returns shared ownership of the test's own object: a change made through the result is
        // visible to the test, and to the next caller.
        return playerSettings;
    }
    engine::Task<std::shared_ptr<DungeonKey>> GetDungeonKeyById(std::string) override {
        return engine::Task<std::shared_ptr<DungeonKey>>::FromResult(std::shared_ptr<DungeonKey>{});
    }
    void LoadIAPProducts() override {}
    engine::Task<void> GetMilestones() override { return engine::CompletedTask(); }
    engine::Task<void> GetCollectibles() override { return engine::CompletedTask(); }
    engine::Task<void> GetMotivationCollectibles() override { return engine::CompletedTask(); }
    engine::Task<void> GetCollectibleSets() override { return engine::CompletedTask(); }
    engine::Task<void> GetHunts() override { return engine::CompletedTask(); }
    // Tier 0 for any streak, since the arguments are not read.
    engine::Task<int> GetDailyRollTierByStreak(int, int) override {
        return engine::Task<int>::FromResult(int{});
    }
    engine::Task<std::shared_ptr<DailyRollDropTable>> GetDailyRollTableByStreak(int, int) override {
        return engine::Task<std::shared_ptr<DailyRollDropTable>>::FromResult(
            std::shared_ptr<DailyRollDropTable>{});
    }
    engine::Task<std::shared_ptr<DailyRollConfig>> LoadDailyRollConfig() override {
        return engine::Task<std::shared_ptr<DailyRollConfig>>::FromResult(std::shared_ptr<DailyRollConfig>{});
    }
    engine::Task<void> GetRewardMilestones() override { return engine::CompletedTask(); }
    engine::Task<void> GetTilesets() override { return engine::CompletedTask(); }
    engine::Task<void> GetAllPartyMoves() override { return engine::CompletedTask(); }
    engine::Task<void> GetSpecialPowers() override { return engine::CompletedTask(); }
    engine::Task<void> GetTowerDropTables() override { return engine::CompletedTask(); }
    engine::Task<void> GetTributeTables() override { return engine::CompletedTask(); }
    engine::Task<void> GetTowerLandings() override { return engine::CompletedTask(); }
    engine::Task<void> GetAllTowerTreasure() override { return engine::CompletedTask(); }
    engine::Task<void> GetAllAdPermBenefit() override { return engine::CompletedTask(); }
    engine::Task<void> GetAllVrcMessages() override { return engine::CompletedTask(); }
    engine::Task<void> GetAllDungeonalities() override { return engine::CompletedTask(); }
    engine::Task<void> GetSlottedGear() override { return engine::CompletedTask(); }
    engine::Task<std::shared_ptr<EnhancedDropTable>> GetEnhancedDropTableById(std::string) override {
        return engine::Task<std::shared_ptr<EnhancedDropTable>>::FromResult(
            std::shared_ptr<EnhancedDropTable>{});
    }
    std::vector<std::shared_ptr<PurchasedChest>> GetGachaChests() override { return {}; }
    void SaveGachaChests() override {}
    engine::Task<std::shared_ptr<DungeonEvent>> GetDungeonEventById(std::string) override {
        return engine::Task<std::shared_ptr<DungeonEvent>>::FromResult(std::shared_ptr<DungeonEvent>{});
    }
    engine::Task<void> GetDungeonEvents() override { return engine::CompletedTask(); }
    engine::Task<std::shared_ptr<EventCollectibleSet>> GetEventCollectibleSetById(std::string) override {
        return engine::Task<std::shared_ptr<EventCollectibleSet>>::FromResult(
            std::shared_ptr<EventCollectibleSet>{});
    }
    engine::Task<void> GetPlayerEventStatus() override { return engine::CompletedTask(); }
    // The balance is not tracked, and false tells the caller that the update did not go through.
    engine::Task<bool> UpdateEventKeyBalance(std::int64_t, bool) override {
        return engine::Task<bool>::FromResult(bool{});
    }
    std::shared_ptr<InstancedEventDungeon> LoadCurrentEventDungeon(bool) override { return {}; }
    void RemoveCurrentEventDungeon() override {}
    engine::Task<void> GetCurrentEventDungeonData() override { return engine::CompletedTask(); }
    // Starting an event dungeon reports false, so a test using this fake can only follow the path
    // on which the start is refused.
    engine::Task<bool> StartEventDungeon(std::shared_ptr<PlayerEventDungeon>) override {
        return engine::Task<bool>::FromResult(bool{});
    }
    engine::Task<bool> UpdateEventDungeon(std::shared_ptr<PlayerEventDungeon>) override {
        return engine::Task<bool>::FromResult(bool{});
    }
    void GetPlayerEventCollectibles() override {}
    void SavePlayerEventCollectibles(const std::shared_ptr<InstancedEventCollectibles>&) override {}
    engine::Task<bool> UpdatePlayerEventCollectRewards(std::shared_ptr<PlayerEvent>) override {
        return engine::Task<bool>::FromResult(bool{});
    }
    void UpdatePlayerEventBoosts(const std::shared_ptr<PlayerEvent>&) override {}
    engine::Task<void> GetDungeonSets() override { return engine::CompletedTask(); }
    engine::Task<void> GetDungeonChains() override { return engine::CompletedTask(); }
    engine::Task<void> GetDailyAchievements() override { return engine::CompletedTask(); }
    engine::Task<void> GetAchievements() override { return engine::CompletedTask(); }
    engine::Task<void> GetHistoryMetrics() override { return engine::CompletedTask(); }
    engine::Task<void> GetCharacterBoosts() override { return engine::CompletedTask(); }
    // Opens a group that lasts as long as the returned handle. Copies of the handle share one
    // count, so the group closes once, when the last copy goes. Two separate calls give openGroups
    // 2, and each handle takes back its own one.
    std::shared_ptr<void> GroupSaves() override {
        ++openGroups;
        // The pointer refers to the fake without owning it: the deleter lowers the counter instead
        // of freeing the object. It does touch the fake, so the handle has to be released before
        // the fake is destroyed.
        return std::shared_ptr<void>(this, [](FakeDataSource* self) { --self->openGroups; });
    }
    // Answers true each time, which the caller reads as a successful write. It does not close a
    // group: openGroups stays as it was until the handle is released.
    bool WriteHeldSaves() override {
        ++heldSavesWritten;
        return true;
    }

private:
    // Spelled out because the text is compared literally; a bool turned into a number would give 1
    // or 0 in the entries.
    static std::string Flag(bool b) { return b ? "true" : "false"; }
    // The single way into the log. The entry is added before the hook runs, so a hook that throws
    // still leaves the attempt recorded, and a hook that looks at calls finds the current one
    // last.
    void Record(const std::string& call) {
        calls.push_back(call);
        // Calling an empty std::function throws std::bad_function_call, so tests that set no hook
        // depend on this check.
        if (onCall) {
            onCall(call);
        }
    }
};

}  // namespace vr::test
