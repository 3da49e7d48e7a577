/*
 * Writes each kind of player record to its own JSON file below the data folder, and removes some
 * of them again. A save ignores a null record, turns the record into text, then takes the lock of
 * that kind, creates the folder if asked and hands the text to Write. The folder helpers call
 * EnsureRecovered before they give out a path. Keys that become file names are checked first, and
 * a removal deletes the backup before the file, under the lock its save uses.
 */
#include "data/gateway/VaultreachFileManager.h"

#include "app/records/VaultreachPlayerSettings.h"
#include "characters/records/CharacterParty.h"
#include "characters/records/PlayerCharacter.h"
#include "chests/records/GachaChests.h"
#include "chests/records/PartyChests.h"
#include "common/Debug.h"
#include "data/catalogue/records/InvalidJsonFileException.h"
#include "data/gateway/PlayerFileReads.h"
#include "data/gateway/PlayerFileReports.h"
#include "dungeons/records/InstancedDungeon.h"
#include "dungeons/records/PartyDungeons.h"
#include "events/records/InstancedEventCollectibles.h"
#include "events/records/InstancedEventDungeon.h"
#include "loot/records/RewardHistory.h"
#include "messages/records/MessageHistory.h"
#include "platform/cloud/CrashReports.h"
#include "platform/engine/App.h"
#include "platform/engine/Files.h"
#include "platform/engine/RecordJson.h"
#include "platform/engine/SafePath.h"
#include "progress/records/PlayerAchievements.h"
#include "progress/records/PlayerDailies.h"
#include "progress/records/PlayerHistory.h"
#include "store/records/AdLadderStatus.h"
#include "tower/records/TowerCombatStatus.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <functional>
#include <stdexcept>
#include <utility>


namespace vr {

using namespace playerfiles;

namespace {

constexpr const char* kPartyFile = "PlayerCharacterParty.json";
constexpr const char* kSettingsFile = "PlayerSettings.json";

}  // namespace

// Built on the first call; C++ makes that first construction happen once even when several threads
// arrive together.
VaultreachFileManager& VaultreachFileManager::Instance() {
    static VaultreachFileManager instance;
    return instance;
}

VaultreachFileManager::VaultreachFileManager() = default;

// An empty path means "use the App's folder". Paths are put together anew on each request, so a
// change here affects later calls but moves no existing file.
void VaultreachFileManager::SetFolders(Path persistentDataFolder, Path temporaryFolder) {
    persistentDataFolder_ = std::move(persistentDataFolder);
    temporaryFolder_ = std::move(temporaryFolder);
}

VaultreachFileManager::Path VaultreachFileManager::DataFolder() const {
    // The App is asked only when no folder was set, so with one set this works without a running
    // App.
    return persistentDataFolder_.empty() ? engine::App::Current().PersistentDataFolder()
                                         : persistentDataFolder_;
}

VaultreachFileManager::Path VaultreachFileManager::TemporaryFolder() const {
    return temporaryFolder_.empty() ? engine::App::Current().TemporaryCacheFolder() : temporaryFolder_;
}

VaultreachFileManager::Path VaultreachFileManager::CharacterFolder() const {
    // Comes before the path is given out, so a caller cannot reach a file through it any earlier.
    // HeroFolder gets the same by going through CharacterFolder.
    EnsureRecovered();
    return DataFolder() / "Character";
}
VaultreachFileManager::Path VaultreachFileManager::DailyRewardHistoryPath() const {
    EnsureRecovered();
    // This folder lies beside "Character", not inside it.
    return DataFolder() / "DlyRwd" / "Rewards.json";
}
VaultreachFileManager::Path VaultreachFileManager::HeroFolder() const {
    return CharacterFolder() / "Heroes";
}
VaultreachFileManager::Path VaultreachFileManager::SettingsFolder() const {
    EnsureRecovered();
    return DataFolder() / "Settings";
}

// Decides whether a key may become part of a file name. "hero_01" and "a.b" pass; "", "a..b",
// "a/b" and "a b" do not.
bool VaultreachFileManager::IsSafeKey(std::string_view key) {
    if (key.empty() || key.find("..") != std::string_view::npos) {
        return false;
    }
    // The boosts file carries the longest name made from a key.
    if (!engine::SafePath::IsValidComponent(std::string(key) + "_bst.json")) {
        return false;
    }
    // The parameter is unsigned because std::isalnum is undefined for negative values, which a
    // plain char above 127 may have.
    return std::all_of(key.begin(), key.end(), [](unsigned char c) {
        return std::isalnum(c) != 0 || c == '_' || c == '-' || c == '.';
    });
}

void VaultreachFileManager::Report(const std::exception& report, const std::string& userId) const {
    Debug::LogErrorFormat("{0} (user {1})", report.what(), userId);
    // The log line is written either way; the crash report is made only when a receiver is set.
    if (crashReports_) {
        crashReports_->LogException(report);
    }
}

VaultreachFileManager::Path VaultreachFileManager::CharacterPath(const PlayerCharacter& pc) const {
    // IsHero chooses the folder: key "k1" is "Character/Heroes/k1.json" for a hero and
    // "Character/k1.json" otherwise. The flag must be the same at removal as at the save, or the
    // removal looks in the other folder. The key must have passed IsSafeKey.
    return engine::SafePath::Join(pc.IsHero ? HeroFolder() : CharacterFolder(), {pc.KeyId + ".json"});
}


namespace {

template <class T>
std::string TextOf(const std::shared_ptr<T>& record, bool indented = false) {
    // The record is dereferenced untested, so the caller must rule out null first.
    return RecordJson::ToJson(*record, indented);
}

}  // namespace

// The text arrives ready made, so the lock covers just the folder and the write. It is recursive,
// so a thread that already holds it can save without blocking itself. With makeFolder false, no
// folder is created here.
void VaultreachFileManager::Save(std::recursive_mutex& lock, const Path& path, std::string text, bool keepBackup,
                                 bool makeFolder) {
    const Guard guard(lock);
    if (makeFolder) {
        Files::CreateFolders(path.parent_path());
    }
    Write(path, std::move(text), keepBackup);
}

void VaultreachFileManager::SavePlayerSettings(const std::shared_ptr<VaultreachPlayerSettings>& settings) {
    if (settings) {
        // The one save here that keeps no backup.
        Save(_PlayerSettingsFileLock, SettingsFolder() / kSettingsFile, TextOf(settings), false, true);
    }
}

void VaultreachFileManager::SaveCharacterParty(const std::shared_ptr<CharacterParty>& party) {
    // No folder is created for the party: until "Character" exists, the save is skipped without a
    // log line.
    if (!party || !Files::FolderExists(CharacterFolder())) {
        return;
    }
    // The previous file stays as the backup a damaged party is restored from.
    Save(_CharacterPartyFileLock, CharacterFolder() / kPartyFile, TextOf(party), true, false);
}

void VaultreachFileManager::SavePlayerCharacter(const std::shared_ptr<PlayerCharacter>& pc) {
    // A blank key is dropped quietly. It is tested before IsSafeKey, which would refuse it too but
    // with an error in the log.
    if (!pc || IsBlank(pc->KeyId)) {
        return;
    }
    if (!IsSafeKey(pc->KeyId)) {
        Debug::LogErrorFormat("Refused to save a character with the key \"{0}\"", pc->KeyId);
        return;
    }
    Save(_PlayerCharacterFileLock, CharacterPath(*pc), TextOf(pc), true, true);
}

// The unnamed argument is not used; the file name comes from the character's key alone. Heroes and
// other characters share the "Bst" folder, so key "k1" is "Bst/k1_bst.json" for both.
void VaultreachFileManager::SavePlayerCharacterBoosts(const std::shared_ptr<PlayerCharacter>& pc,
                                                      const std::string&) {
    if (!pc || !pc->Boosts) {
        return;
    }
    if (!IsSafeKey(pc->KeyId)) {
        Debug::LogErrorFormat("Refused to save boosts of a character with the key \"{0}\"", pc->KeyId);
        return;
    }
    Save(_CharacterBoostFileLock, engine::SafePath::Join(CharacterFolder(), {"Bst", pc->KeyId + "_bst.json"}),
         TextOf(pc->Boosts), true, true);
}

void VaultreachFileManager::SavePartyChests(const std::shared_ptr<PartyChests>& chests) {
    if (chests) {
        Save(_PartyChestsFileLock, CharacterFolder() / "pcs" / "pcs.json", TextOf(chests), true, true);
    }
}

void VaultreachFileManager::SaveGachaChests(const std::shared_ptr<GachaChests>& chests) {
    if (chests) {
        Save(_GachaChestsFileLock, CharacterFolder() / "evt" / "gcs.json", TextOf(chests), true, true);
    }
}

void VaultreachFileManager::SaveAdLadderStatus(const std::shared_ptr<AdLadderStatus>& status) {
    if (status) {
        Save(_AdLadderFileLock, CharacterFolder() / "AdLadderStatus.json", TextOf(status), true, true);
    }
}

void VaultreachFileManager::SavePartyDungeons(const std::shared_ptr<PartyDungeons>& dungeons) {
    // An empty list is not written, so a file saved earlier stays as it is instead of being
    // emptied.
    if (!dungeons || dungeons->dungeonInfo.empty()) {
        return;
    }
    Save(_PartyDungeonsFileLock, CharacterFolder() / "PartyDungeons.json", TextOf(dungeons), true, true);
}

void VaultreachFileManager::SaveCurrentDungeon(const std::shared_ptr<InstancedDungeon>& dungeon) {
    if (dungeon) {
        Save(_CurrentDungeonFileLock, CharacterFolder() / "CurrentDungeon.json", TextOf(dungeon), true, true);
    }
}

void VaultreachFileManager::SaveTowerCombatStatus(const std::shared_ptr<TowerCombatStatus>& status) {
    if (status) {
        Save(_TowerCombatStatusFileLock, CharacterFolder() / "TowerCombatStatus.json", TextOf(status), true, true);
    }
}

void VaultreachFileManager::SaveRewardHistory(const std::shared_ptr<RewardHistory>& history) {
    if (history) {
        Save(_RewardHistoryFileLock, CharacterFolder() / "RewardHistory" / "Rewards.json", TextOf(history), true,
             true);
    }
}

void VaultreachFileManager::SaveMessageHistory(const std::shared_ptr<MessageHistory>& history) {
    if (history) {
        Save(_MessageHistoryFileLock, CharacterFolder() / "MessageHistory" / "Messages.json",
             TextOf(history, true), true, true);
    }
}

void VaultreachFileManager::SaveDailyRollRewardHistory(const std::shared_ptr<RewardHistory>& history) {
    if (history) {
        Save(_DailyRewardHistoryFileLock, DailyRewardHistoryPath(), TextOf(history), true, true);
    }
}

void VaultreachFileManager::SaveCurrentEventDungeon(const std::shared_ptr<InstancedEventDungeon>& dungeon) {
    if (dungeon) {
        Save(_CurrentEventDungeonFileLock, CharacterFolder() / "CurrentEventDungeon.json", TextOf(dungeon), true,
             true);
    }
}

void VaultreachFileManager::SaveInstancedEventCollectibles(
    const std::shared_ptr<InstancedEventCollectibles>& collectibles) {
    if (!collectibles) {
        return;
    }
    // The set's id becomes the file name, one file for each set, so it is checked before the path
    // is built: "s1" is saved as "evt/cols/s1.json".
    if (!IsEventFileId(collectibles->SetIdKey)) {
        Debug::LogErrorFormat("Refused to save event collectibles of the set \"{0}\"",
                              collectibles->SetIdKey);
        return;
    }
    // Kept with a backup, as the other player files: a damaged file falls back on it.
    Save(_InstancedEventCollectiblesFileLock,
         engine::SafePath::Join(CharacterFolder(), {"evt", "cols", collectibles->SetIdKey + ".json"}),
         TextOf(collectibles), true, true);
}

void VaultreachFileManager::SavePlayerDailyAchievements(const std::shared_ptr<PlayerDailies>& dailies) {
    // Without entries nothing is written, so the stored dailies remain. The save also creates no
    // folder.
    if (!dailies || dailies->dailies.empty()) {
        return;
    }
    Save(_PlayerDailyAchievementsFileLock, CharacterFolder() / "DailyAch.json", TextOf(dailies), true, false);
}

void VaultreachFileManager::SavePlayerAchievements(const std::shared_ptr<PlayerAchievements>& achievements) {
    // As for the dailies, an empty record leaves the stored file alone.
    if (!achievements || achievements->achieves.empty()) {
        return;
    }
    Save(_PlayerAchievementsFileLock, CharacterFolder() / "GlblAch.json", TextOf(achievements), true, false);
}

void VaultreachFileManager::SavePlayerHistory(const std::shared_ptr<PlayerHistory>& history) {
    // Unlike the achievements, the history is written even when it holds nothing; just null is
    // skipped.
    if (history) {
        Save(_PlayerHistoryFileLock, CharacterFolder() / "HistMet.json", TextOf(history), true, false);
    }
}

void VaultreachFileManager::RemovePlayerCharacter(const std::shared_ptr<PlayerCharacter>& pc) {
    if (!pc || !IsSafeKey(pc->KeyId)) {
        if (pc) {
            Debug::LogErrorFormat("Refused to remove a character with the key \"{0}\"", pc->KeyId);
        }
        return;
    }
    {
        // This block ends before the boosts lock is taken, so the two locks are not held together
        // here and their order cannot cause a deadlock.
        const Guard guard(_PlayerCharacterFileLock);
        const Path path = CharacterPath(*pc);
        // If the removal stops between the two steps, the file is left without a backup. The other
        // order could leave a lone backup, which BackedRead would restore, bringing the character
        // back.
        Remove(Files::BackupPathOf(path));
        Remove(path);
    }
    // A later character given the same key must not inherit these boosts.
    const Guard guard(_CharacterBoostFileLock);
    const Path boosts = engine::SafePath::Join(CharacterFolder(), {"Bst", pc->KeyId + "_bst.json"});
    Remove(Files::BackupPathOf(boosts));
    Remove(boosts);
}

void VaultreachFileManager::RemoveCurrentDungeon() {
    // The backup goes too, and first: an ended run must never be read back
    // from it, and a backup found without its file is read as the file.
    const Guard guard(_CurrentDungeonFileLock);
    const Path path = CharacterFolder() / "CurrentDungeon.json";
    Remove(Files::BackupPathOf(path));
    Remove(path);
}

void VaultreachFileManager::RemoveRewardHistory() {
    const Guard guard(_RewardHistoryFileLock);
    const Path path = CharacterFolder() / "RewardHistory" / "Rewards.json";
    // The backup goes first here too, so a removal cut short leaves no lone backup to be read as
    // the history.
    Remove(Files::BackupPathOf(path));
    Remove(path);
}

void VaultreachFileManager::RemoveDailyRollRewardHistory() {
    const Guard guard(_DailyRewardHistoryFileLock);
    // The save writes to the first place only, but a history may also lie inside "Character". Both
    // are cleared under the one lock, each with its backup first.
    for (const Path& path : {DailyRewardHistoryPath(), CharacterFolder() / "DlyRwd" / "Rewards.json"}) {
        Remove(Files::BackupPathOf(path));
        Remove(path);
    }
}

void VaultreachFileManager::RemoveCurrentEventDungeon() {
    // As for a dungeon run: the backup first, so an ended run is never read back from it.
    const Guard guard(_CurrentEventDungeonFileLock);
    const Path path = CharacterFolder() / "CurrentEventDungeon.json";
    Remove(Files::BackupPathOf(path));
    Remove(path);
}

}  // namespace vr
