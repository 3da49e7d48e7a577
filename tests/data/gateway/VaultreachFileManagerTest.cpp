/*
 * Saves and loads the player's files through a file manager working in a temporary folder, and
 * checks what is on the disk afterwards. A plain save replaces the file atomically and, for many
 * records, keeps the previous text as a backup. Saves made while a group is open are held in
 * memory; at its end, two or more changed files go through a journal, which is written first and
 * deleted last, so that a later save or the next start can finish a group that was cut short.
 * Tests of a start make a second manager on the same folders, since left-over files and journals
 * are dealt with when a manager first uses its folder. File identities (inodes) show whether a
 * file was really rewritten.
 */
#include "data/gateway/VaultreachFileManager.h"

#include "app/records/VaultreachPlayerSettings.h"
#include "characters/records/CharacterParty.h"
#include "characters/records/PlayerCharacter.h"
#include "chests/records/PartyChests.h"
#include "data/gateway/PlayerFileTestSupport.h"
#include "dungeons/records/InstancedDungeon.h"
#include "dungeons/records/PartyDungeons.h"
#include "events/records/InstancedEventDungeon.h"
#include "store/records/AdLadderStatus.h"
#include "tower/records/TowerCombatStatus.h"
#include "events/records/InstancedEventCollectibles.h"
#include "messages/records/MessageHistory.h"
#include "platform/engine/Files.h"
#include "platform/engine/RecordJson.h"
#include "platform/engine/SafePath.h"
#include "progress/records/PlayerAchievements.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

namespace vr {
namespace {

using engine::Files;
using engine::RecordJson;
using testing::PlayerFilesFixture;

// The key becomes the file's name, as in PlayerCharacter1.json, and the hero flag chooses the
// folder it goes to.
std::shared_ptr<PlayerCharacter> Character(const std::string& key, const std::string& name,
                                           bool hero = false) {
    auto pc = std::make_shared<PlayerCharacter>();
    pc->KeyId = key;
    pc->DisplayName = name;
    pc->IsHero = hero;
    return pc;
}

using FileStoreTest = PlayerFilesFixture;
using Path = std::filesystem::path;

TEST_F(FileStoreTest, SavingACharacterTwiceKeepsThePreviousAsBackup) {
    files.SavePlayerCharacter(Character("PlayerCharacter1", "first"));
    files.SavePlayerCharacter(Character("PlayerCharacter1", "second"));
    // The first save has no older text to keep; the second moves "first" into the backup and puts
    // "second" in the file itself.
    const auto path = CharacterFolder() / "PlayerCharacter1.json";
    EXPECT_EQ(RecordJson::FromJson<PlayerCharacter>(Files::ReadText(path))->DisplayName, "second");
    EXPECT_EQ(RecordJson::FromJson<PlayerCharacter>(Files::ReadText(Files::BackupPathOf(path)))->DisplayName,
              "first");
    EXPECT_EQ(files.LoadPlayerCharacter(path, user)->DisplayName, "second");
}

// The file's identity on the device: an atomic write puts a new file in place.
ino_t FileId(const Path& path) {
    struct stat info {};
    // Zero stands for a file that is not there, so callers must rule it out before they take two
    // equal results as proof of an untouched file.
    return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

TEST_F(FileStoreTest, SettingsSavedAgainUnchangedAreNotRewritten) {
    auto settings = std::make_shared<VaultreachPlayerSettings>();
    files.SavePlayerSettings(settings);
    const Path path = files.SettingsFolder() / "PlayerSettings.json";
    const ino_t first = FileId(path);
    // Without this, a save that wrote nothing at all would pass the next comparison as 0 equal to
    // 0.
    ASSERT_NE(first, 0u);
    files.SavePlayerSettings(settings);
    EXPECT_EQ(FileId(path), first);
    settings->MusicVolume = 0.25f;
    files.SavePlayerSettings(settings);
    EXPECT_NE(FileId(path), first) << "a change is written";
    // 0.25 is exact in binary floating point, so its text can be searched for without rounding
    // digits.
    EXPECT_NE(Files::ReadText(path).find("0.25"), std::string::npos);
}

// Its backup keeps the previous text until a save of the same text again,
// exactly as when every save was written; only then is nothing left to write.
TEST_F(FileStoreTest, ACharacterSavedAgainUnchangedIsWrittenOnlyUntilItsBackupHoldsItToo) {
    auto pc = Character("PlayerCharacter1", "first");
    files.SavePlayerCharacter(pc);
    pc->DisplayName = "second";
    files.SavePlayerCharacter(pc);
    const Path path = CharacterFolder() / "PlayerCharacter1.json";
    const Path backup = Files::BackupPathOf(path);
    EXPECT_EQ(RecordJson::FromJson<PlayerCharacter>(Files::ReadText(backup))->DisplayName, "first");
    // Traced save by save: the first leaves the file "first"; the second leaves file "second" and
    // backup "first"; this third one brings the backup to "second" as well; the fourth, below,
    // finds both equal and writes neither.
    files.SavePlayerCharacter(pc);
    EXPECT_EQ(RecordJson::FromJson<PlayerCharacter>(Files::ReadText(backup))->DisplayName, "second");
    // Taken after the third save, because up to then a write is still expected.
    const ino_t file = FileId(path);
    const ino_t copy = FileId(backup);
    files.SavePlayerCharacter(pc);
    EXPECT_EQ(FileId(path), file);
    EXPECT_EQ(FileId(backup), copy);
    EXPECT_EQ(files.LoadPlayerCharacter(path, user)->DisplayName, "second");
}

TEST_F(FileStoreTest, HeroFilesGoToTheHeroesFolder) {
    files.SavePlayerCharacter(Character("Hero1", "a", true));
    // Saved twice so that the backup, too, is made and can be looked for in the heroes folder.
    files.SavePlayerCharacter(Character("Hero1", "b", true));
    EXPECT_TRUE(Files::FileExists(files.HeroFolder() / "Hero1.json"));
    EXPECT_TRUE(Files::FileExists(files.HeroFolder() / "Hero1.json.backup"));
    EXPECT_FALSE(Files::FileExists(CharacterFolder() / "Hero1.json"));
}

TEST_F(FileStoreTest, RemovingACharacterRemovesItsBackupToo) {
    auto pc = Character("PlayerCharacter2", "x");
    files.SavePlayerCharacter(pc);
    // The second save creates the backup; without it the test would show no more than the removal
    // of one file.
    files.SavePlayerCharacter(pc);
    files.RemovePlayerCharacter(pc);
    EXPECT_TRUE(Files::ListFiles(CharacterFolder()).empty());
}

TEST_F(FileStoreTest, CharacterLoadBringsItsBoosts) {
    auto pc = Character("PlayerCharacter0", "x");
    pc->Boosts = std::make_shared<PlayerCharacterBoosts>();
    pc->Boosts->items.push_back(std::make_shared<PlayerCharacterBoost>());
    pc->Boosts->items[0]->IdKey = "B1";
    pc->Boosts->items[0]->CurrentLevel = 3;
    files.SavePlayerCharacter(pc);
    // The boosts live in a file of their own under Bst and need this separate call, while loading
    // the character brings them along.
    files.SavePlayerCharacterBoosts(pc, user);
    // Compared as exact text, so a change to the names, their order or the spacing of the saved
    // form shows up here.
    EXPECT_EQ(Files::ReadText(CharacterFolder() / "Bst" / "PlayerCharacter0_bst.json"),
              R"({"items":[{"IdKey":"B1","CurrentLevel":3}]})");
    const auto back = files.LoadPlayerCharacter(CharacterFolder() / "PlayerCharacter0.json", user);
    ASSERT_TRUE(back && back->Boosts);
    EXPECT_EQ(back->Boosts->items.at(0)->CurrentLevel, 3);
}

// The fixture already is a gtest test class, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class UnsafeKeyTest : public PlayerFilesFixture, public ::testing::WithParamInterface<const char*> {};

TEST_P(UnsafeKeyTest, KeyThatCouldLeaveItsFolderIsRefusedAndNothingIsWritten) {
    auto pc = Character(GetParam(), "x");
    pc->Boosts = std::make_shared<PlayerCharacterBoosts>();
    files.SavePlayerCharacter(pc);
    files.SavePlayerCharacterBoosts(pc, user);
    auto set = std::make_shared<InstancedEventCollectibles>();
    set->SetIdKey = GetParam();
    files.SaveInstancedEventCollectibles(set);
    // Looks for the whole data folder, not for single files: a refused key must not even cause a
    // folder to be made.
    EXPECT_FALSE(Files::Exists(data.Path() / "data")) << "something was written for " << GetParam();
    EXPECT_FALSE(Files::Exists(data.Path() / "evil.json"));
}

// Two dots are refused even inside a name, as in x..y, where no folder could be left. Both kinds
// of slash, a space, a line break, a colon and letters outside ASCII are refused as well.
INSTANTIATE_TEST_SUITE_P(Keys, UnsafeKeyTest,
                         ::testing::Values("../evil", "a/b", "a\\b", "..", "x..y", "sp ace",
                                           "PlayerCharacter1\n", "C:evil", "\xC3\xA9t\xC3\xA9"));

TEST_F(FileStoreTest, KeyTooLongForAFileNameIsRefusedWithoutAnError) {
    // Over NAME_MAX, and short of it but too long for the backup's temporary name.
    for (std::size_t length : {300u, 240u}) {
        // With 240 letters, the .json file name has 245 bytes and fits a limit of 255. The
        // backup's temporary name adds a dot in front, .backup, another dot, a guid of 36
        // characters and .tmp, which makes 294 and does not fit.
        auto pc = Character(std::string(length, 'k'), "x");
        pc->Boosts = std::make_shared<PlayerCharacterBoosts>();
        auto set = std::make_shared<InstancedEventCollectibles>();
        set->SetIdKey = pc->KeyId;
        // Repeated because a backup is first needed when a file is saved a second time.
        for (int save = 0; save < 2; ++save) {
            EXPECT_NO_THROW(files.SavePlayerCharacter(pc)) << length;
            EXPECT_NO_THROW(files.SavePlayerCharacterBoosts(pc, user)) << length;
            EXPECT_NO_THROW(files.SaveInstancedEventCollectibles(set)) << length;
        }
        // Removal has to take a refused key quietly too, since such a character can exist in
        // memory without a file.
        EXPECT_NO_THROW(files.RemovePlayerCharacter(pc)) << length;
        EXPECT_TRUE(Files::ListFiles(CharacterFolder()).empty()) << length;
    }
}

TEST_F(FileStoreTest, LongestAcceptedKeyKeepsItsBackupAndBoosts) {
    // The boost file's ending has nine characters against five for .json, so it sets the limit: a
    // key may be nine bytes shorter than the longest accepted name.
    const std::string key(engine::SafePath::kMaxComponentBytes - std::string("_bst.json").size(), 'k');
    ASSERT_TRUE(VaultreachFileManager::IsSafeKey(key));
    auto pc = Character(key, "first");
    pc->Boosts = std::make_shared<PlayerCharacterBoosts>();
    files.SavePlayerCharacter(pc);
    files.SavePlayerCharacterBoosts(pc, user);
    pc->DisplayName = "second";
    files.SavePlayerCharacter(pc);
    files.SavePlayerCharacterBoosts(pc, user);
    const auto path = CharacterFolder() / (key + ".json");
    EXPECT_EQ(RecordJson::FromJson<PlayerCharacter>(Files::ReadText(Files::BackupPathOf(path)))->DisplayName,
              "first");
    // The backup's name is longer than the accepted name it is made from and must still fit on the
    // device.
    EXPECT_TRUE(Files::FileExists(CharacterFolder() / "Bst" / (key + "_bst.json.backup")));
    files.RemovePlayerCharacter(pc);
    EXPECT_FALSE(Files::Exists(path));
}

TEST(SafeKey, OrdinaryKeysAreAccepted) {
    // Letters, digits, hyphens, underscores and single dots pass, which covers a hero key that
    // ends in a guid.
    for (const char* key : {"PlayerCharacter0", "Hero6f9619ff-8b86-d011-b42d-00c04fc964ff", "set_1.v2"}) {
        EXPECT_TRUE(VaultreachFileManager::IsSafeKey(key)) << key;
    }
    EXPECT_FALSE(VaultreachFileManager::IsSafeKey(""));
}

TEST_F(FileStoreTest, FirstStartWritesAFreshPartyAndFreshSettings) {
    CharacterPartyVariable party;
    PlayerSettingsVariable settings;
    // Loading writes the defaults when the file is missing, so the variables and the disk agree
    // from the first start on.
    files.LoadCharacterParty(party, user);
    files.LoadPlayerSettings(settings, user);
    ASSERT_TRUE(party.Value && settings.Value);
    // The party's key carries the .json ending itself, unlike a character's key.
    EXPECT_EQ(party.Value->KeyId, "PlayerCharacterParty.json");
    EXPECT_EQ(party.Value->elementEarned.Value().ToString(), "10");
    EXPECT_EQ(settings.Value->CurrentDifficulty, DebugDifficulty::Normal);
    EXPECT_TRUE(Files::FileExists(CharacterFolder() / "PlayerCharacterParty.json"));
    EXPECT_TRUE(Files::FileExists(files.SettingsFolder() / "PlayerSettings.json"));
    // A missing file is the normal state of a first start and must not be reported as damage.
    EXPECT_TRUE(reports.messages.empty());
}

TEST_F(FileStoreTest, SavingSettingsMakesTheSettingsFolder) {
    auto settings = std::make_shared<VaultreachPlayerSettings>();
    // The settings folder does not exist yet here; the save has to make it, and the value read
    // back proves that it did.
    settings->TargetFrameRate = 30;
    files.SavePlayerSettings(settings);
    PlayerSettingsVariable back;
    files.LoadPlayerSettings(back, user);
    EXPECT_EQ(back.Value->TargetFrameRate, 30);
}

TEST_F(FileStoreTest, EmptyListsOfDungeonsAndAchievementsAreNotSaved) {
    CharacterPartyVariable party;
    files.LoadCharacterParty(party, user);
    auto dungeons = std::make_shared<PartyDungeons>();
    dungeons->dungeonInfo.push_back(std::make_shared<PartyDungeonInfo>());
    dungeons->dungeonInfo[0]->DungeonIdKey = "D1";
    files.SavePartyDungeons(dungeons);
    // An empty list is skipped, not written, so it cannot wipe out the D1 saved just before it.
    files.SavePartyDungeons(std::make_shared<PartyDungeons>());
    files.SavePlayerAchievements(std::make_shared<PlayerAchievements>());
    PartyDungeonsVariable back;
    files.LoadPartyDungeons(back, user);
    EXPECT_EQ(back.Value()->dungeonInfo.at(0)->DungeonIdKey, "D1");
    EXPECT_FALSE(Files::FileExists(CharacterFolder() / "GlblAch.json"));
}

// A pause can come before the first load has made the character folder.
TEST_F(FileStoreTest, RunFilesSavedBeforeTheCharacterFolderExistsMakeIt) {
    auto dungeons = std::make_shared<PartyDungeons>();
    // One entry is needed here, because a list without entries would not be saved and no file
    // would appear.
    dungeons->dungeonInfo.push_back(std::make_shared<PartyDungeonInfo>());
    const std::vector<std::pair<const char*, std::function<void()>>> saves = {
        {"TowerCombatStatus.json",
         [&] { files.SaveTowerCombatStatus(std::make_shared<TowerCombatStatus>()); }},
        {"CurrentDungeon.json", [&] { files.SaveCurrentDungeon(std::make_shared<InstancedDungeon>()); }},
        {"CurrentEventDungeon.json",
         [&] { files.SaveCurrentEventDungeon(std::make_shared<InstancedEventDungeon>()); }},
        {"PartyDungeons.json", [&] { files.SavePartyDungeons(dungeons); }},
        {"AdLadderStatus.json", [&] { files.SaveAdLadderStatus(std::make_shared<AdLadderStatus>()); }},
    };
    for (const auto& [name, save] : saves) {
        // Removed before each save, so that none can profit from the folder made by the one
        // before.
        std::filesystem::remove_all(CharacterFolder());
        EXPECT_NO_THROW(save()) << name;
        EXPECT_TRUE(Files::FileExists(CharacterFolder() / name)) << name;
    }
}

TEST_F(FileStoreTest, OlderPartyChestFileIsMergedOnlyIntoAnExistingCurrentFile) {
    const auto folder = CharacterFolder() / "pcs";
    PartyChests older;
    older.purchasedChests.push_back(std::make_shared<PurchasedChest>());
    older.purchasedChests[0]->DropTableId = "old";
    Files::CreateFolders(folder);
    // The older file is known by its doubled ending; the current one is written by
    // SavePartyChests.
    Files::WriteText(folder / "pcs.json.json", RecordJson::ToJson(older));
    PartyChestsVariable holder;
    files.LoadPartyChests(holder, user);
    EXPECT_TRUE(Files::FileExists(folder / "pcs.json.json")) << "no current file: the older one stays";

    auto current = std::make_shared<PartyChests>();
    current->purchasedChests.push_back(std::make_shared<PurchasedChest>());
    current->purchasedChests[0]->DropTableId = "new";
    files.SavePartyChests(current);
    files.LoadPartyChests(holder, user);
    // The current file's chests come first and the older ones follow: "new" at 0, "old" at 1.
    ASSERT_EQ(holder.Value()->RoyalChests().size(), 2u);
    EXPECT_EQ(holder.Value()->RoyalChests()[1]->DropTableId, "old");
    EXPECT_FALSE(Files::FileExists(folder / "pcs.json.json"));
    PartyChestsVariable reread;
    files.LoadPartyChests(reread, user);
    // A second holder reads from the disk, which shows that the merged list was saved before the
    // older file was deleted.
    EXPECT_EQ(reread.Value()->RoyalChests().size(), 2u);
}

TEST_F(FileStoreTest, MessageLoadReplacesOnlyTheMessageList) {
    auto saved = std::make_shared<MessageHistory>();
    saved->messages.push_back(std::make_shared<InstancedMessage>());
    saved->messages[0]->IdKey = "M1";
    saved->unsubscribedIds = {"from-file"};
    files.SaveMessageHistory(saved);
    EXPECT_NE(Files::ReadText(CharacterFolder() / "MessageHistory" / "Messages.json").find('\n'),
              std::string::npos)
        << "the message history is written indented";
    MessageHistoryVariable holder;
    // Gives the holder a different list from the file's, so it is visible which of the two the
    // load leaves in place.
    holder.Value()->unsubscribedIds = {"held"};
    files.LoadMessageHistory(holder, user);
    EXPECT_EQ(holder.Value()->messages.at(0)->IdKey, "M1");
    EXPECT_EQ(holder.Value()->unsubscribedIds, std::vector<std::string>{"held"});
}

TEST_F(FileStoreTest, EventCollectibleSetsLoadOnePerFileAndSkipADamagedOne) {
    for (const char* id : {"SetA", "SetB"}) {
        auto set = std::make_shared<InstancedEventCollectibles>();
        set->SetIdKey = id;
        files.SaveInstancedEventCollectibles(set);
    }
    // Cut off in the middle of its list, as JSON that cannot be parsed.
    Files::WriteText(CharacterFolder() / "evt" / "cols" / "SetC.json", "{\"items\":[");
    std::vector<std::shared_ptr<InstancedEventCollectibles>> sets;
    files.LoadInstancedEventCollectibles(sets, user);
    ASSERT_EQ(sets.size(), 2u);
    EXPECT_EQ(sets[0]->SetIdKey, "SetA");
    ASSERT_EQ(reports.messages.size(), 1u);
    // The report names the file without its ending and then the user, so the damaged set can be
    // found.
    EXPECT_EQ(reports.messages[0], "Invalid Json File SetC. user-1");
}

TEST_F(FileStoreTest, NumbersBelowTheirRangeAreReportedAndReadAtItsEdge) {
    auto pc = Character("PlayerCharacter7", "x");
    // Saving lets these values through; the limits are applied when the file is read.
    pc->CurrentLevel = -1;
    pc->PPBalance = -5;
    pc->goldEarned = QMBigInteger(-1);
    pc->xPEarned = QMBigInteger(-1);
    files.SavePlayerCharacter(pc);
    const auto back = files.LoadPlayerCharacter(CharacterFolder() / "PlayerCharacter7.json", user);
    ASSERT_NE(back, nullptr);
    // The lowest level is 1, while balances and earnings start at 0, so the edge depends on the
    // field.
    EXPECT_EQ(back->CurrentLevel, 1);
    EXPECT_EQ(back->PPBalance, 0);
    EXPECT_EQ(back->goldEarned.Value().ToString(), "0");
    EXPECT_EQ(back->xPEarned.Value().ToString(), "0");
    // Four values were out of range, yet there is one report for the file, not one for each value.
    EXPECT_EQ(reports.messages.size(), 1u);

    auto dungeons = std::make_shared<PartyDungeons>();
    dungeons->dungeonInfo.push_back(std::make_shared<PartyDungeonInfo>());
    dungeons->dungeonInfo[0]->DungeonIdKey = "DG_A";
    dungeons->dungeonInfo[0]->TimesCompleted = -1;
    dungeons->dungeonInfo[0]->TimesFailed = 3;
    files.SavePartyDungeons(dungeons);
    PartyDungeonsVariable holder;
    files.LoadPartyDungeons(holder, user);
    EXPECT_EQ(holder.Value()->dungeonInfo.at(0)->TimesCompleted, 0);
    EXPECT_EQ(holder.Value()->dungeonInfo.at(0)->TimesFailed, 3) << "a value in range stays";
    // One report from the character's file above and one from this file make two.
    EXPECT_EQ(reports.messages.size(), 2u);
}

TEST_F(FileStoreTest, TemporaryFilesOfCutShortSavesGoAtTheFirstUseOfTheFolder) {
    // Built by hand and not asked of the manager, because asking a manager for its character
    // folder already counts as a first use, which is what the journal tests below rely on.
    const auto folder = data.Path() / "data" / "Character";
    Files::CreateFolders(folder / "Bst");
    const std::string guid = "0a1b2c3d-0000-4000-8000-00000000abcd";
    const auto leftOver = folder / (".PartyDungeons.json." + guid + ".tmp");
    const auto nested = folder / "Bst" / (".P_bst.json." + guid + ".tmp");
    Files::WriteText(leftOver, "{\"dungeonInfo\":[");
    Files::WriteText(nested, "");
    // Ends in .tmp but has neither the leading dot nor the guid, so the clean-up must leave it
    // alone.
    Files::WriteText(folder / "Notes.tmp", "kept");
    // A temporary file is named ".<target>.<guid>.tmp", and the journal itself starts with a dot.
    const auto journalLeftOver = data.Path() / "data" / ("..saves-in-progress.json." + guid + ".tmp");
    Files::WriteText(journalLeftOver, "{\"files\":[");
    // The daily roll's prizes and the purchase ledger live beside the character folder.
    const auto rollLeftOver = data.Path() / "data" / "DlyRwd" / (".Rewards.json." + guid + ".tmp");
    // A backup is written by way of a temporary file as well, so .backup stands in front of the
    // guid.
    const auto ledgerLeftOver = data.Path() / "data" / "Purchases" / (".Granted.json.backup." + guid + ".tmp");
    for (const auto& path : {rollLeftOver, ledgerLeftOver}) {
        Files::CreateFolders(path.parent_path());
        Files::WriteText(path, "{");
    }
    // A new manager, since the clean-up belongs to the first use of a folder; loading the dungeons
    // is that use.
    VaultreachFileManager next;
    next.SetFolders(data.Path() / "data", data.Path() / "tmp");
    PartyDungeonsVariable holder;
    next.LoadPartyDungeons(holder, user);
    EXPECT_FALSE(Files::Exists(leftOver));
    EXPECT_FALSE(Files::Exists(nested));
    EXPECT_FALSE(Files::Exists(journalLeftOver));
    EXPECT_FALSE(Files::Exists(rollLeftOver));
    EXPECT_FALSE(Files::Exists(ledgerLeftOver));
    EXPECT_TRUE(Files::Exists(folder / "Notes.tmp")) << "only the saves' own temporary names go";
}

TEST_F(FileStoreTest, SavesOfAGroupWaitForItsEndAndLeaveNoJournal) {
    auto pc = Character("PlayerCharacter1", "before");
    files.SavePlayerCharacter(pc);
    const auto path = CharacterFolder() / "PlayerCharacter1.json";
    {
        // The guard needs a name: an unnamed one would be destroyed at the end of its own
        // statement and close the group before the first save.
        const auto group = files.GroupSaves();
        pc->DisplayName = "paid";
        files.SavePlayerCharacter(pc);
        auto dungeons = std::make_shared<PartyDungeons>();
        dungeons->dungeonInfo.push_back(std::make_shared<PartyDungeonInfo>());
        files.SavePartyDungeons(dungeons);
        // Removals belong to the group in the same way as saves, even with no such file present.
        files.RemoveCurrentDungeon();
        // A load reads the disk and does not look at held saves, so code inside a group still sees
        // the state from before it.
        EXPECT_EQ(files.LoadPlayerCharacter(path, user)->DisplayName, "before") << "held back";
        EXPECT_FALSE(Files::Exists(CharacterFolder() / "PartyDungeons.json"));
    }
    EXPECT_EQ(files.LoadPlayerCharacter(path, user)->DisplayName, "paid");
    EXPECT_TRUE(Files::Exists(CharacterFolder() / "PartyDungeons.json"));
    EXPECT_FALSE(Files::Exists(data.Path() / "data" / ".saves-in-progress.json"));
}

// Turns a record's JSON into a JSON string, so that it can be stored as text within the journal.
// Quotes and backslashes are escaped and nothing else, so the text must not contain line breaks or
// other control characters. The five characters {"a" with a closing brace become a quoted string
// with a backslash before both inner quotes.
std::string Quoted(const std::string& text) {
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
        }
        quoted += c;
    }
    return quoted + "\"";
}

// As a kill right after a group's journal was written leaves the folder.
TEST_F(FileStoreTest, AGroupCutShortAfterItsJournalIsWrittenWholeAtTheNextStart) {
    auto pc = Character("PlayerCharacter1", "before");
    files.SavePlayerCharacter(pc);
    Files::WriteText(CharacterFolder() / "CurrentDungeon.json", R"({"DungeonIdKey":"DG_A"})");
    // Changed in memory without a save: the new name exists only in the journal, so finding it
    // later proves the replay.
    pc->DisplayName = "paid";
    const std::string paid = RecordJson::ToJson(*pc);
    // An entry holds a path relative to the data folder, the full text, whether to keep a backup,
    // and whether to remove the file instead of writing it.
    std::string journal = R"({"files":[{"path":"Character/PlayerCharacter1.json","text":)";
    journal += Quoted(paid) + R"(,"keepBackup":true,"remove":false},)";
    journal += R"({"path":"Character/CurrentDungeon.json","text":"","keepBackup":false,"remove":true},)";
    // Would land beside the data folder. It is skipped, and the two entries before it are still
    // carried out.
    journal += R"({"path":"../outside.json","text":"{}","keepBackup":false,"remove":false}]})";
    Files::WriteText(data.Path() / "data" / ".saves-in-progress.json", journal);

    VaultreachFileManager next;
    next.SetFolders(data.Path() / "data", data.Path() / "tmp");
    const auto back = next.LoadPlayerCharacter(next.CharacterFolder() / "PlayerCharacter1.json", user);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->DisplayName, "paid");
    EXPECT_FALSE(Files::Exists(CharacterFolder() / "CurrentDungeon.json"));
    EXPECT_FALSE(Files::Exists(data.Path() / "outside.json")) << "a path outside the folder is left out";
    EXPECT_FALSE(Files::Exists(data.Path() / "data" / ".saves-in-progress.json"));
    const auto backup = Files::ReadText(Files::BackupPathOf(CharacterFolder() / "PlayerCharacter1.json"));
    // keepBackup has the same effect in a replay as in a direct save: the replaced text moves to
    // the backup.
    EXPECT_NE(backup.find("before"), std::string::npos) << "the backup is the save before the group";
}

// Makes a list with one entry, because an empty one would be skipped by the save.
std::shared_ptr<PartyDungeons> Dungeons(const std::string& id) {
    auto dungeons = std::make_shared<PartyDungeons>();
    dungeons->dungeonInfo.push_back(std::make_shared<PartyDungeonInfo>());
    dungeons->dungeonInfo[0]->DungeonIdKey = id;
    return dungeons;
}

// A character saved once ("before"), for groups of saves to change.
class GroupStoreTest : public PlayerFilesFixture {
protected:
    // pc is set by its initialiser below before this body runs, so it can be saved here.
    GroupStoreTest() { files.SavePlayerCharacter(pc); }
    Path Journal() const { return data.Path() / "data" / ".saves-in-progress.json"; }
    Path DungeonsPath() const { return CharacterFolder() / "PartyDungeons.json"; }
    // Takes the manager as a parameter, so the running one and a freshly started one can be asked
    // the same question. A failed load gives an empty name, which matches none of the names in
    // use.
    std::string LoadedName(VaultreachFileManager& store) {
        const auto back = store.LoadPlayerCharacter(store.CharacterFolder() / "PlayerCharacter1.json", user);
        return back ? back->DisplayName : "";
    }
    std::shared_ptr<PlayerCharacter> pc = Character("PlayerCharacter1", "before");
};

// A folder where a file of a group should go makes the group fail part-way,
// after its journal and its first file were written.
class FailedGroupTest : public GroupStoreTest, public ::testing::WithParamInterface<bool> {
protected:
    void FailAGroup() {
        // The folder has content, so the dungeon file cannot be put in its place. The character is
        // saved first and therefore gets through.
        std::filesystem::create_directories(DungeonsPath() / "in-the-way");
        {
            const auto group = files.GroupSaves();
            pc->DisplayName = "paid";
            files.SavePlayerCharacter(pc);
            files.SavePartyDungeons(Dungeons("DG_Paid"));
        }
        // The end of the group raised no error; the journal left on the disk is the sign that it
        // failed. In a helper, a failed ASSERT leaves the helper but not the test.
        ASSERT_TRUE(Files::Exists(Journal()));
        // Clears the way, so that the next attempt to finish the group can succeed.
        std::filesystem::remove_all(DungeonsPath());
    }
    // The later save: one file, or a group of two (as the parameter says).
    void SaveLater() {
        pc->DisplayName = "later";
        if (GetParam()) {
            const auto group = files.GroupSaves();
            files.SavePlayerCharacter(pc);
            files.SaveAdLadderStatus(std::make_shared<AdLadderStatus>());
        } else {
            files.SavePlayerCharacter(pc);
        }
    }
};

TEST_P(FailedGroupTest, IsFinishedBeforeALaterSaveWhichNoLaterStartRollsBack) {
    FailAGroup();
    SaveLater();
    // The order is what counts. Had "later" been written while the journal still existed, the next
    // start would replay the journal and put "paid" back over it.
    EXPECT_FALSE(Files::Exists(Journal()));
    PartyDungeonsVariable dungeons;
    files.LoadPartyDungeons(dungeons, user);
    ASSERT_EQ(dungeons.Value()->dungeonInfo.size(), 1u) << "the failed group's other file is written";
    EXPECT_EQ(dungeons.Value()->dungeonInfo[0]->DungeonIdKey, "DG_Paid");
    EXPECT_EQ(LoadedName(files), "later");

    VaultreachFileManager next;
    next.SetFolders(data.Path() / "data", data.Path() / "tmp");
    EXPECT_EQ(LoadedName(next), "later") << "the next start rolls nothing back";
}

TEST_P(FailedGroupTest, ALaterSaveWaitsWhileTheFailedGroupStillCannotBeFinished) {
    FailAGroup();
    // FailAGroup has cleared the way, so it is blocked again to make the later save's attempt to
    // finish the group fail too.
    std::filesystem::create_directories(DungeonsPath() / "in-the-way");
    // A single save reports the failure to its caller by throwing, whereas a group ends without an
    // error and keeps its saves held.
    if (GetParam()) {
        SaveLater();
    } else {
        EXPECT_THROW(SaveLater(), engine::FileError);
    }
    // The failed group wrote the character before it reached the blocked file, and "later" was not
    // allowed to go past it.
    EXPECT_EQ(LoadedName(files), "paid") << "the group's own save stands";
    EXPECT_TRUE(Files::Exists(Journal()));
    std::filesystem::remove_all(DungeonsPath());

    VaultreachFileManager next;
    next.SetFolders(data.Path() / "data", data.Path() / "tmp");
    // The new manager knows just the disk and the journal, so it ends with the group's state and
    // not with the name still waiting in the first manager.
    EXPECT_EQ(LoadedName(next), "paid");
    EXPECT_TRUE(Files::Exists(DungeonsPath())) << "the next start finishes the group";
    EXPECT_FALSE(Files::Exists(Journal()));
}

// Bool gives false and then true, so the later save runs once as Single and once as Grouped.
INSTANTIATE_TEST_SUITE_P(LaterSaves, FailedGroupTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Grouped" : "Single"; });

TEST_F(FileStoreTest, AJournalWhoseReplayFailsAtStartStaysForTheNextStartAndIsReported) {
    const Path journal = data.Path() / "data" / ".saves-in-progress.json";
    Files::CreateFolders(CharacterFolder());
    const Path blocked = CharacterFolder() / "PartyDungeons.json";
    // The journal itself is sound; it is the target that cannot be written, which sets this case
    // apart from a journal that does not parse.
    std::filesystem::create_directories(blocked / "in-the-way");
    std::string text = R"({"files":[{"path":"Character/PartyDungeons.json","text":)";
    text += Quoted(RecordJson::ToJson(*Dungeons("DG_Paid"))) + R"(,"keepBackup":true,"remove":false}]})";
    Files::WriteText(journal, text);
    {
        VaultreachFileManager next;
        next.SetFolders(data.Path() / "data", data.Path() / "tmp");
        // Set before the first use of the folder, because the replay and its report happen during
        // that use.
        next.SetCrashReports(&reports);
        next.CharacterFolder();
    }
    EXPECT_TRUE(Files::Exists(journal)) << "left to be tried again";
    // Setting the journal aside would give up the group. That is done for unreadable text, not for
    // a write that may succeed later.
    EXPECT_FALSE(Files::Exists(Path(journal.string() + ".corrupt")));
    EXPECT_EQ(reports.messages.size(), 1u);

    std::filesystem::remove_all(blocked);
    VaultreachFileManager later;
    later.SetFolders(data.Path() / "data", data.Path() / "tmp");
    PartyDungeonsVariable dungeons;
    later.LoadPartyDungeons(dungeons, user);
    ASSERT_EQ(dungeons.Value()->dungeonInfo.size(), 1u);
    EXPECT_EQ(dungeons.Value()->dungeonInfo[0]->DungeonIdKey, "DG_Paid");
    EXPECT_FALSE(Files::Exists(journal));
}

TEST_F(FileStoreTest, AJournalThatDoesNotParseIsKeptAsideAtStart) {
    const Path journal = data.Path() / "data" / ".saves-in-progress.json";
    Files::CreateFolders(data.Path() / "data");
    // Cut off before its first path, so no entry can be recovered and trying again would not help.
    Files::WriteText(journal, R"({"files":[{"path":)");
    VaultreachFileManager next;
    next.SetFolders(data.Path() / "data", data.Path() / "tmp");
    // Asking for the folder is enough to make the manager look for a journal.
    next.CharacterFolder();
    EXPECT_FALSE(Files::Exists(journal));
    EXPECT_TRUE(Files::Exists(Path(journal.string() + ".corrupt")));
}

TEST_F(GroupStoreTest, AGroupWritesOnlyTheFilesItChangesAndLeavesNoJournal) {
    const Path path = CharacterFolder() / "PlayerCharacter1.json";
    // Remembered to show that the unchanged character is not even rewritten with the same text.
    const ino_t character = FileId(path);
    {
        const auto group = files.GroupSaves();
        files.SavePlayerCharacter(pc);  // as saved before
        files.SavePartyDungeons(Dungeons("DG_Paid"));
        files.RemoveCurrentDungeon();  // nothing to remove
    }
    EXPECT_EQ(FileId(path), character);
    EXPECT_EQ(LoadedName(files), "before");
    PartyDungeonsVariable dungeons;
    files.LoadPartyDungeons(dungeons, user);
    ASSERT_EQ(dungeons.Value()->dungeonInfo.size(), 1u);
    EXPECT_EQ(dungeons.Value()->dungeonInfo[0]->DungeonIdKey, "DG_Paid");
    EXPECT_FALSE(Files::Exists(Journal()));
    // Saves that change nothing are dropped at the end of the group as well, so nothing is left
    // waiting.
    EXPECT_FALSE(files.HoldsSaves());
}

// One file left to change is written atomically on its own: no journal, and a
// write that fails stays held for the next try.
TEST_F(GroupStoreTest, AGroupLeftWithOneChangedFileWritesNoJournal) {
    std::filesystem::create_directories(DungeonsPath() / "in-the-way");
    {
        const auto group = files.GroupSaves();
        files.SavePlayerCharacter(pc);  // as saved before
        // The one real change in this group. FailAGroup blocks the same file but changes the
        // character too, and there the journal is written.
        files.SavePartyDungeons(Dungeons("DG_Paid"));
    }
    EXPECT_FALSE(Files::Exists(Journal()));
    EXPECT_TRUE(files.HoldsSaves());
    std::filesystem::remove_all(DungeonsPath());
    // With the way clear, the held save is written on request, without a new group and without
    // saving again.
    files.WriteHeldSaves();
    EXPECT_FALSE(files.HoldsSaves());
    EXPECT_TRUE(Files::Exists(DungeonsPath()));
}

TEST_F(GroupStoreTest, HeldSavesOfAnOpenGroupAreWrittenOnRequestAndTheGroupHoldsLaterOnes) {
    // Stays open to the end of the test, so whatever reaches the disk before that is the work of
    // WriteHeldSaves.
    const auto group = files.GroupSaves();
    pc->DisplayName = "paid";
    files.SavePlayerCharacter(pc);
    files.SavePartyDungeons(Dungeons("DG_Paid"));
    EXPECT_TRUE(files.HoldsSaves());
    files.WriteHeldSaves();
    EXPECT_FALSE(files.HoldsSaves());
    EXPECT_EQ(LoadedName(files), "paid");
    EXPECT_TRUE(Files::Exists(DungeonsPath()));
    pc->DisplayName = "later";
    files.SavePlayerCharacter(pc);
    // "later" was saved after the request and is held again: writing the held saves empties the
    // group but does not close it.
    EXPECT_EQ(LoadedName(files), "paid") << "the group still holds";
}

}  // namespace
}  // namespace vr
