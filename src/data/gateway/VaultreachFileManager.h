#pragma once

// The player-state file store: the only code that reads, writes and deletes
// the player's files under the persistent data folder.
//
// Guarantees:
// - every kind of file has its own re-entrant lock; the character load takes
//   the boost lock while it holds the character lock, never the reverse;
// - every save is atomic (temporary file in the target's folder, flushed,
//   renamed): after a crash at any moment a file holds its previous or its
//   new content, whole. Character, hero, boost, party, dungeon, reward and
//   message files also keep their previous content as "<file>.backup", made
//   only by the replace step;
// - the saves made while a GroupSaves handle lives are written together: a
//   journal of them all is written first, and a start that finds it writes
//   them again, so no kill leaves half of a group on the disk. The first use
//   of a data folder also removes the temporary files of cut-short saves;
// - a missing or damaged file never throws to the caller: the holder keeps
//   its value, a fresh record is made (party, settings) or the file is
//   restored from its backup, and the damage goes to the crash reports with
//   the signed-in user's id as the data key. For the files with a backup an
//   empty file is damage too; a damaged file is kept beside it as
//   "<file>.corrupt" (numbered when taken), never copied over the backup;
// - numbers out of their range (a negative level, gold, XP or count) are
//   reported and read as the nearest value in range;
// - a record key that would name a path outside its folder (a separator,
//   "..", or any character but letters, digits, "_", "-" and ".") is refused
//   with a log line; nothing is read or written for it.
// Main thread only; the locks keep loads, saves and removals of one kind apart.

#include "framework/Variables.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vr::cloud {
class CrashReports;
}

namespace vr {

struct AdLadderStatus;
struct CharacterParty;
struct GachaChests;
struct InstancedDungeon;
struct InstancedEventCollectibles;
struct InstancedEventDungeon;
struct MessageHistory;
struct PartyChests;
struct PartyDungeons;
struct PlayerAchievements;
struct PlayerCharacter;
struct PlayerDailies;
struct PlayerHistory;
struct RewardHistory;
struct TowerCombatStatus;
struct VaultreachPlayerSettings;

using InstancedDungeonVariable = ValueVariable<std::shared_ptr<InstancedDungeon>>;
using InstancedEventDungeonVariable = ValueVariable<std::shared_ptr<InstancedEventDungeon>>;
using TowerCombatStatusVariable = RecordVariable<TowerCombatStatus>;

class VaultreachFileManager {
public:
    using Path = std::filesystem::path;

    static VaultreachFileManager& Instance();

    VaultreachFileManager();
    VaultreachFileManager(const VaultreachFileManager&) = delete;
    VaultreachFileManager& operator=(const VaultreachFileManager&) = delete;

    // Where the files live: the app's persistent data folder and its temporary
    // cache folder, taken from the running app unless set here.
    void SetFolders(Path persistentDataFolder, Path temporaryFolder);
    // Where damage reports go; none logs them only.
    void SetCrashReports(cloud::CrashReports* crashReports) { crashReports_ = crashReports; }
    cloud::CrashReports* CrashReports() const { return crashReports_; }
    // Logs a damage report with the user's id and hands it to the crash reports.
    void Report(const std::exception& report, const std::string& userId) const;

    Path CharacterFolder() const;
    Path HeroFolder() const;
    Path SettingsFolder() const;
    // "Rewards.json" of the daily roll, in "DlyRwd" of the data folder.
    Path DailyRewardHistoryPath() const;

    // Whether a key taken from a file or the cloud may name a file.
    static bool IsSafeKey(std::string_view key);

    void LoadPlayerSettings(PlayerSettingsVariable& holder, const std::string& userId);
    void LoadCharacterParty(CharacterPartyVariable& holder, const std::string& userId);
    std::shared_ptr<PlayerCharacter> LoadPlayerCharacter(const Path& path, const std::string& userId);
    void LoadPlayerCharacterBoosts(PlayerCharacter& pc, const std::string& userId);
    void LoadPartyChests(PartyChestsVariable& holder, const std::string& userId);
    void LoadGachaChests(GachaChestsVariable& holder, const std::string& userId);
    void LoadAdLadderStatus(AdLadderStatusVariable& holder, const std::string& userId);
    void LoadPartyDungeons(PartyDungeonsVariable& holder, const std::string& userId);
    void LoadCurrentDungeon(InstancedDungeonVariable& holder, const std::string& userId);
    void LoadTowerCombatStatus(TowerCombatStatusVariable& holder, const std::string& userId);
    void LoadRewardHistory(RewardHistoryVariable& holder, const std::string& userId);
    // Reads the history held to `cap` records by the cap's rule, so the records
    // the cap drops are never made; the number of records the file held, or
    // none when the holder kept its value.
    std::optional<std::size_t> LoadRewardHistoryHeldToCap(RewardHistoryVariable& holder,
                                                          const std::string& userId, std::size_t cap);
    void LoadMessageHistory(MessageHistoryVariable& holder, const std::string& userId);
    void LoadDailyRewardHistory(RewardHistoryVariable& holder, const std::string& userId);
    void LoadCurrentEventDungeon(InstancedEventDungeonVariable& holder, const std::string& userId);
    void LoadInstancedEventCollectibles(std::vector<std::shared_ptr<InstancedEventCollectibles>>& values,
                                        const std::string& userId);
    void LoadPlayerDailyAchievements(PlayerDailiesVariable& holder, const std::string& userId);
    void LoadPlayerAchievements(PlayerAchievementsVariable& holder, const std::string& userId);
    void LoadPlayerHistory(PlayerHistoryVariable& holder, const std::string& userId);

    void SavePlayerSettings(const std::shared_ptr<VaultreachPlayerSettings>& settings);
    void SaveCharacterParty(const std::shared_ptr<CharacterParty>& party);
    void SavePlayerCharacter(const std::shared_ptr<PlayerCharacter>& pc);
    void SavePlayerCharacterBoosts(const std::shared_ptr<PlayerCharacter>& pc, const std::string& userId);
    void SavePartyChests(const std::shared_ptr<PartyChests>& chests);
    void SaveGachaChests(const std::shared_ptr<GachaChests>& chests);
    void SaveAdLadderStatus(const std::shared_ptr<AdLadderStatus>& status);
    void SavePartyDungeons(const std::shared_ptr<PartyDungeons>& dungeons);
    void SaveCurrentDungeon(const std::shared_ptr<InstancedDungeon>& dungeon);
    void SaveTowerCombatStatus(const std::shared_ptr<TowerCombatStatus>& status);
    void SaveRewardHistory(const std::shared_ptr<RewardHistory>& history);
    void SaveMessageHistory(const std::shared_ptr<MessageHistory>& history);
    void SaveDailyRollRewardHistory(const std::shared_ptr<RewardHistory>& history);
    void SaveCurrentEventDungeon(const std::shared_ptr<InstancedEventDungeon>& dungeon);
    // Set ids that name event collectible files: letters, digits, '_' and '-'.
    static bool IsEventFileId(std::string_view id);
    void SaveInstancedEventCollectibles(const std::shared_ptr<InstancedEventCollectibles>& collectibles);
    void SavePlayerDailyAchievements(const std::shared_ptr<PlayerDailies>& dailies);
    void SavePlayerAchievements(const std::shared_ptr<PlayerAchievements>& achievements);
    void SavePlayerHistory(const std::shared_ptr<PlayerHistory>& history);

    // Removes the character's file and its backup.
    void RemovePlayerCharacter(const std::shared_ptr<PlayerCharacter>& pc);
    void RemoveCurrentDungeon();
    void RemoveRewardHistory();
    void RemoveDailyRollRewardHistory();
    void RemoveCurrentEventDungeon();

    // Holds the saves back until the last handle goes, then writes them as
    // one group (see above). Handles nest. A group that fails part-way is
    // finished from its journal before any later write, so no later save is
    // ever rolled back by it.
    std::shared_ptr<void> GroupSaves();
    // Writes the saves an open group holds now, as one group (the pause and
    // the end of a session must not leave them in memory only); the group
    // goes on holding later saves. Throws what a write throws.
    void WriteHeldSaves();
    // Whether saves wait in memory or in an unfinished group.
    bool HoldsSaves() const;

    // The one writer and remover of player files, which a group holds back.
    void Write(const Path& path, std::string text, bool keepBackup);
    void Remove(const Path& path);

private:
    using Lock = std::recursive_mutex;
    struct StagedWrite {
        Path path;
        std::string text;
        bool keepBackup = false;
        bool remove = false;
    };

    void Save(std::recursive_mutex& lock, const Path& path, std::string text, bool keepBackup, bool makeFolder);
    void Stage(StagedWrite write);
    void EndGroup();
    void StageOrWrite(StagedWrite write);
    // Writes them and empties the list once they are safe (written, or in the journal).
    void CommitTogether(std::vector<StagedWrite>& writes);
    void FinishUnfinishedGroup();
    void ReplayJournal(const Path& folder, const Path& journalPath);
    static void DeleteJournal(const Path& journalPath);
    // Once per data folder, before its first file is touched.
    void EnsureRecovered() const;
    void RecoverCutShortSaves(const Path& folder);

    Path DataFolder() const;
    Path TemporaryFolder() const;
    Path CharacterPath(const PlayerCharacter& pc) const;

    Path persistentDataFolder_;
    Path temporaryFolder_;
    cloud::CrashReports* crashReports_ = nullptr;
    int groupDepth_ = 0;
    std::vector<StagedWrite> staged_;
    // A group's journal is on the disk and not all of its files are written.
    bool unfinishedGroup_ = false;
    mutable std::optional<Path> recoveredFor_;

    Lock _PlayerSettingsFileLock;
    Lock _CharacterPartyFileLock;
    Lock _PlayerCharacterFileLock;
    Lock _CharacterBoostFileLock;
    Lock _PartyChestsFileLock;
    Lock _GachaChestsFileLock;
    Lock _AdLadderFileLock;
    Lock _PartyDungeonsFileLock;
    Lock _CurrentDungeonFileLock;
    Lock _TowerCombatStatusFileLock;
    Lock _RewardHistoryFileLock;
    Lock _MessageHistoryFileLock;
    Lock _DailyRewardHistoryFileLock;
    Lock _CurrentEventDungeonFileLock;
    Lock _InstancedEventCollectiblesFileLock;
    Lock _PlayerDailyAchievementsFileLock;
    Lock _PlayerAchievementsFileLock;
    Lock _PlayerHistoryFileLock;
};

}  // namespace vr
