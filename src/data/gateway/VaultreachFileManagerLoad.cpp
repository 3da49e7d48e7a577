/*
 * Reads the player's JSON files back into the records the game holds, each kind of file under its
 * own lock. Files with a backup go through the shared backed-read helpers, which are handed a
 * callback that turns a read error into a damage report carrying the user's id. Where a record has
 * number ranges to keep, a clamp helper then corrects it in memory, and a correction leads to a
 * report without an exception. Settings and party fall back to a fresh record that is also written
 * out, while a character that cannot be read comes back as null. Two loads also move data over
 * from older file locations, and there the new file is written before the old one is removed.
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
#include <cmath>
#include <cctype>
#include <cstddef>
#include <exception>
#include <functional>
#include <limits>
#include <optional>
#include <stdexcept>
#include <utility>


namespace vr {

using namespace playerfiles;

namespace {

// Doubles as the KeyId of a fresh party, so renaming the file also changes the key that new
// parties are saved with.
constexpr const char* kPartyFile = "PlayerCharacterParty.json";
constexpr const char* kSettingsFile = "PlayerSettings.json";

// each with a log line; true when any was.
template <class Number>
bool ClampAtLeast(Number& value, Number least, const char* what, const Path& path) {
    // The bound itself is allowed: with a least of 0, a count of 0 passes untouched and -2 becomes
    // 0.
    if (value >= least) {
        return false;
    }
    // Logged before the assignment, so the line still shows the damaged number beside its
    // replacement.
    Debug::LogErrorFormat("{0} holds {1} {2}; it is read as {3}", path.filename().string(), what, value, least);
    value = least;
    return true;
}

// The big-number form of the clamp: the sign alone decides, so zero and every positive amount pass
// whatever their size.
bool ClampNotNegative(QMBigInteger& value, const char* what, const Path& path) {
    if (value.Value().Sign() >= 0) {
        return false;
    }
    Debug::LogErrorFormat("{0} holds {1} {2}; it is read as 0", path.filename().string(), what, value.ToString());
    value.SetValue(BigInteger(0));
    return true;
}

// Corrects the record in place and tells whether anything changed. The results are joined with |=,
// which evaluates its right side each time, so one bad number does not stop the later ones from
// being checked; a chain of || would stop at the first. A level of -4 passes the < 0 test and
// becomes 1, while a level of 0 never reaches the clamp, which would have raised it to 1.
bool ClampCharacter(PlayerCharacter& pc, const Path& path) {
    // A level of 0 is a record never given one, which the tracker sets; a
    // negative one is damage.
    bool clamped = pc.CurrentLevel < 0 && ClampAtLeast(pc.CurrentLevel, std::int32_t{1}, "the level", path);
    clamped |= ClampAtLeast(pc.PPBalance, std::int64_t{0}, "the prestige points", path);
    clamped |= ClampNotNegative(pc.goldEarned, "the gold earned", path);
    clamped |= ClampNotNegative(pc.goldSpent, "the gold spent", path);
    clamped |= ClampNotNegative(pc.xPEarned, "the XP earned", path);
    clamped |= ClampNotNegative(pc.xpSpent, "the XP spent", path);
    return clamped;
}

bool ClampDungeons(PartyDungeons& dungeons, const Path& path) {
    bool clamped = false;
    for (const auto& record : dungeons.dungeonInfo) {
        // A null entry in the list has no counts to correct; it is stepped over and stays in the
        // list.
        if (!record) {
            continue;
        }
        clamped |= ClampAtLeast(record->TimesCompleted, std::int32_t{0}, "a completion count", path);
        clamped |= ClampAtLeast(record->TimesFled, std::int32_t{0}, "a flight count", path);
        clamped |= ClampAtLeast(record->TimesFailed, std::int32_t{0}, "a failure count", path);
        clamped |= ClampAtLeast(record->LastRoomFailedIn, std::int32_t{0}, "a room number", path);
        clamped |= ClampAtLeast(record->HighestRoomReached, std::int32_t{0}, "a room number", path);
    }
    return clamped;
}


// A saved run's room and elite marks: -1 is before the first room, less is damage.
bool ClampRun(DungeonRunState& run, const Path& path) {
    // The lower bounds differ on purpose: a room index or last elite room of -1 is kept and -2
    // becomes -1, but the next elite room may not go below 0.
    bool clamped = ClampAtLeast(run.CurrentRoomIndex, std::int32_t{-1}, "a room index", path);
    clamped |= ClampAtLeast(run.LastEliteEncountered, std::int32_t{-1}, "an elite room", path);
    clamped |= ClampAtLeast(run.NextEliteEncounter, std::int32_t{0}, "an elite room", path);
    // The finite test is needed beside the comparison: NaN compares false with everything, so "<=
    // 0" alone would let it through, and positive infinity as well.
    if (!std::isfinite(run.CurrentRoomNumberMod) || run.CurrentRoomNumberMod <= 0.0f) {
        Debug::LogErrorFormat("{0} holds the room factor {1}; it is read as 1", path.filename().string(),
                              run.CurrentRoomNumberMod);
        run.CurrentRoomNumberMod = 1.0f;
        clamped = true;
    }
    return clamped;
}

bool ClampClimb(TowerCombatStatus& status, const Path& path) {
    // A status without an encounter is a normal state, not damage, so it counts as unchanged and
    // leads to no report.
    if (!status.currentEncounter) {
        return false;
    }
    // A reference into the held status, so the corrections land in the record the caller keeps.
    TowerEncounter& encounter = *status.currentEncounter;
    bool clamped = ClampAtLeast(encounter.Landing, std::int32_t{0}, "a landing", path);
    clamped |= ClampAtLeast(encounter.Floor, std::int32_t{0}, "a floor", path);
    clamped |= ClampAtLeast(encounter.EncounterNumber, std::int32_t{0}, "an encounter number", path);
    return clamped;
}

bool ClampLadder(AdLadderStatus& status, const Path& path) {
    bool clamped = ClampAtLeast(status.TotalAdsWatched, std::int32_t{0}, "a video count", path);
    clamped |= ClampAtLeast(status.BoostExpires, std::int64_t{0}, "a boost end", path);
    return clamped;
}

}  // namespace

// Settings have no backup, so there are three ways to the fresh record at the end: no file, a file
// that parses to no record, and a file that is not valid JSON. Only a parsed record returns early.
void VaultreachFileManager::LoadPlayerSettings(PlayerSettingsVariable& holder, const std::string& userId) {
    const Guard guard(_PlayerSettingsFileLock);
    Files::CreateFolders(SettingsFolder());
    const Path path = SettingsFolder() / kSettingsFile;
    if (Files::FileExists(path)) {
        const std::string text = Files::ReadText(path);
        try {
            if (auto settings = RecordJson::FromJsonShared<VaultreachPlayerSettings>(text)) {
                holder.Value = std::move(settings);
                return;
            }
            // Reached when parsing succeeded but gave no record, so there is no exception to
            // attach. The file is not set aside in this case; the fresh settings replace it.
            Report(InvalidJsonFileException(kSettingsFile, userId), userId);
        } catch (const engine::InvalidJsonError&) {
            // The exception is captured inside the handler, where it is still current. Setting the
            // file aside has to come before the write below, which would otherwise replace the
            // damaged text.
            Report(InvalidJsonFileException(kSettingsFile, userId, std::current_exception()), userId);
            KeepAside(path);
        }
    }
    auto fresh = std::make_shared<VaultreachPlayerSettings>();
    fresh->CurrentDifficulty = DebugDifficulty::Normal;
    holder.Value = fresh;
    // The holder is filled first, so the game has settings even if this write fails. Going through
    // Write means an open group of saves holds this one back like the others.
    Write(path, RecordJson::ToJson(*fresh), false);
}

// Tries the file and its backup, and makes a new party only when neither gives a record. The
// caller therefore has a party in the holder after a normal return.
void VaultreachFileManager::LoadCharacterParty(CharacterPartyVariable& holder, const std::string& userId) {
    const Guard guard(_CharacterPartyFileLock);
    Files::CreateFolders(CharacterFolder());
    const Path path = CharacterFolder() / kPartyFile;
    // The previous save knows the party's characters and active one.
    if (auto party = ReportedBackedRead<CharacterParty>(path, [&](std::exception_ptr e) {
            Report(InvalidCharacterPartyException(userId, e), userId);
        })) {
        holder.Value = std::move(party);
        return;
    }
    auto fresh = std::make_shared<CharacterParty>();
    fresh->KeyId = kPartyFile;
    fresh->elementEarned = QMBigInteger(10);
    holder.Value = fresh;
    // Written without the backup step, so the starting party does not turn what the main file held
    // into the backup.
    Write(path, RecordJson::ToJson(*fresh), false);
}

// Gives the character with its boosts, or null when neither the file nor its backup holds a usable
// record. If both are simply missing there is no error to report and the null comes back silently,
// so callers have to check for it.
std::shared_ptr<PlayerCharacter> VaultreachFileManager::LoadPlayerCharacter(const Path& path,
                                                                            const std::string& userId) {
    const Guard guard(_PlayerCharacterFileLock);
    const std::string fileName = path.filename().string();
    // A damaged character left in place is tried again at the next start.
    BackedReadResult<PlayerCharacter> read = BackedRead<PlayerCharacter>(path, HoldsNoRecord, true);
    if (!read.record) {
        // The backup's report carries the backup's own error, or the file's error when the backup
        // gave none. With a damaged file and no error from the backup, two reports go out with the
        // same cause: one names the backup path, the other the file. With an error from the backup
        // alone, only the first goes out.
        if (read.fileError || read.backupError) {
            Report(InvalidPlayerCharacterException(Files::BackupPathOf(path).string(), userId,
                                                   read.backupError ? read.backupError : read.fileError),
                   userId);
        }
        if (read.fileError) {
            Report(InvalidPlayerCharacterException(fileName, userId, read.fileError), userId);
        }
        return nullptr;
    }
    // Corrects the record in memory only; nothing is written here, so the file keeps its old
    // numbers until the character is saved again.
    if (ClampCharacter(*read.record, path)) {
        Report(InvalidPlayerCharacterException(fileName, userId), userId);
    }
    // Called while the character lock is still held. This fixes the lock order as character, then
    // boost; code that took them the other way round could deadlock with it.
    LoadPlayerCharacterBoosts(*read.record, userId);
    // The record is a member of a local object, which a plain return would copy rather than move,
    // hence the explicit move.
    return std::move(read.record);
}

// The key comes out of a file and becomes part of a file name, so it is checked before a path is
// built. A key of "hero1" leads to "Bst/hero1_bst.json", while "../hero1" is refused and the
// character keeps the boosts it has. The same happens when no boosts can be read.
void VaultreachFileManager::LoadPlayerCharacterBoosts(PlayerCharacter& pc, const std::string& userId) {
    if (!IsSafeKey(pc.KeyId)) {
        Debug::LogErrorFormat("Refused boosts of a character with the key \"{0}\"", pc.KeyId);
        return;
    }
    const Guard guard(_CharacterBoostFileLock);
    const std::string fileName = pc.KeyId + "_bst.json";
    const Path path = engine::SafePath::Join(CharacterFolder(), {"Bst", fileName});
    if (auto boosts = ReportedBackedRead<PlayerCharacterBoosts>(path, [&](std::exception_ptr e) {
            Report(InvalidJsonFileException(fileName, userId, e), userId);
        })) {
        pc.Boosts = std::move(boosts);
    }
}

// Loads the current chest file and folds in the royal chests of an older, doubly suffixed one. The
// older file is read first, but it is used and removed only if the current one also gives a
// record.
void VaultreachFileManager::LoadPartyChests(PartyChestsVariable& holder, const std::string& userId) {
    const Guard guard(_PartyChestsFileLock);
    const Path folder = CharacterFolder() / "pcs";
    const Path current = folder / "pcs.json";
    const Path older = folder / "pcs.json.json";
    const auto report = [&](std::exception_ptr e) { Report(InvalidPartyChestsException(userId, e), userId); };
    std::shared_ptr<PartyChests> olderChests;
    // The older file is read directly, without a backup. If it is damaged, the report is made, the
    // pointer stays null and the file stays on the disk, while the current chests still load.
    if (Files::FileExists(older)) {
        try {
            olderChests = RecordJson::FromJsonShared<PartyChests>(Files::ReadText(older));
        } catch (const std::exception&) {
            report(std::current_exception());
        }
    }
    auto chests = ReportedBackedRead<PartyChests>(current, report);
    // With no current record there is nothing to merge into: the holder keeps its value and the
    // older file waits for a later load.
    if (!chests) {
        return;
    }
    holder.SetValue(chests);
    if (olderChests) {
        auto& royal = chests->RoyalChests();
        // Current chests keep their places and the older ones follow: three current and two older
        // give five. Only the royal chests are carried over; whatever else the older file holds
        // goes with it.
        royal.insert(royal.end(), olderChests->RoyalChests().begin(), olderChests->RoyalChests().end());
        // The merged pool is safely written before the older file goes.
        Write(current, RecordJson::ToJson(*chests), true);
        Remove(older);
    }
}

// The plain form of a backed load: lock, path, holder and report callback go to the helper, and no
// range check follows.
void VaultreachFileManager::LoadGachaChests(GachaChestsVariable& holder, const std::string& userId) {
    BackedLoad<GachaChests>(
        _GachaChestsFileLock, CharacterFolder() / "evt" / "gcs.json", holder,
        [&](std::exception_ptr e) { Report(InvalidGachaChestsException(userId, e), userId); });
}

void VaultreachFileManager::LoadAdLadderStatus(AdLadderStatusVariable& holder, const std::string& userId) {
    const Path path = CharacterFolder() / "AdLadderStatus.json";
    BackedLoad<AdLadderStatus>(_AdLadderFileLock, path, holder, [&](std::exception_ptr e) {
        Report(InvalidAdLadderStatusException(userId, e), userId);
    });
    // Checks whatever the holder has after the load, so a value it kept because the file gave none
    // is checked too. An empty holder is skipped.
    if (holder.Value() && ClampLadder(*holder.Value(), path)) {
        Report(InvalidAdLadderStatusException(userId), userId);
    }
}

void VaultreachFileManager::LoadPartyDungeons(PartyDungeonsVariable& holder, const std::string& userId) {
    const Path path = CharacterFolder() / "PartyDungeons.json";
    BackedLoad<PartyDungeons>(_PartyDungeonsFileLock, path, holder, [&](std::exception_ptr e) {
        Report(InvalidPartyDungeonsException("PartyDungeons", userId, e), userId);
    });
    // Uses the same test after the load as the ad ladder; one report covers the whole record,
    // however many counts were corrected, and the log has a line for each.
    if (holder.Value() && ClampDungeons(*holder.Value(), path)) {
        Report(InvalidPartyDungeonsException("PartyDungeons", userId), userId);
    }
}

// Builds the report callback for files reported by name. It captures by reference and uses Report
// and userId, so it fits only inside member functions with a userId in scope, and the callback
// must not outlive the call it is passed to.
#define VR_JSON_REPORT(name) \
    [&](std::exception_ptr e) { Report(InvalidJsonFileException(name, userId, e), userId); }

void VaultreachFileManager::LoadCurrentDungeon(InstancedDungeonVariable& holder, const std::string& userId) {
    const Path path = CharacterFolder() / "CurrentDungeon.json";
    BackedLoad<InstancedDungeon>(_CurrentDungeonFileLock, path, holder, VR_JSON_REPORT("CurrentDungeon.json"));
    // Value is a plain field on this kind of holder, not a method as on the record holders, so the
    // null test reads the pointer directly.
    if (holder.Value && ClampRun(*holder.Value, path)) {
        Report(InvalidJsonFileException("CurrentDungeon.json", userId), userId);
    }
}

void VaultreachFileManager::LoadTowerCombatStatus(TowerCombatStatusVariable& holder,
                                                  const std::string& userId) {
    // A torn climb file is read from its backup, so a climb is not lost to a crash while it saved.
    const Path path = CharacterFolder() / "TowerCombatStatus.json";
    BackedLoad<TowerCombatStatus>(_TowerCombatStatusFileLock, path, holder, VR_JSON_REPORT("TowerCombatStatus.json"));
    // The climb is corrected inside the held status after the load, and the report is made only if
    // a landing, floor or encounter number was below 0.
    if (holder.Value() && ClampClimb(*holder.Value(), path)) {
        Report(InvalidJsonFileException("TowerCombatStatus.json", userId), userId);
    }
}

void VaultreachFileManager::LoadRewardHistory(RewardHistoryVariable& holder, const std::string& userId) {
    // The largest possible cap means no history can exceed it, so every record is kept; the
    // returned count is not needed here.
    LoadRewardHistoryHeldToCap(holder, userId, std::numeric_limits<std::size_t>::max());
}

// Parses the file into its saved form first and builds the held history from that. The return
// value is the file's own count, not the held one: a file of 250 records with a cap of 200 returns
// 250, which tells the caller that records were dropped.
std::optional<std::size_t> VaultreachFileManager::LoadRewardHistoryHeldToCap(RewardHistoryVariable& holder,
                                                                             const std::string& userId,
                                                                             std::size_t cap) {
    const Guard guard(_RewardHistoryFileLock);
    std::shared_ptr<SavedRewardHistory> saved = ReportedBackedRead<SavedRewardHistory>(
        CharacterFolder() / "RewardHistory" / "Rewards.json", VR_JSON_REPORT("Rewards.json"));
    if (!saved) {
        return std::nullopt;
    }
    // Taken before the next line moves the saved history away, after which its size could no
    // longer be relied on.
    const std::size_t count = saved->historyItems.size();
    holder.SetValue(HeldToCap(std::move(*saved), cap));
    return count;
}

// Three cases: a file at the current place is loaded from there; one only at the earlier place is
// loaded, saved to the current place and then handed to the holder; with neither, the holder is
// left alone.
void VaultreachFileManager::LoadDailyRewardHistory(RewardHistoryVariable& holder, const std::string& userId) {
    // Held across the whole move, although BackedLoad and Save are given the same lock again
    // below. That works only because the lock is re-entrant.
    const Guard guard(_DailyRewardHistoryFileLock);
    const Path path = DailyRewardHistoryPath();
    // Earlier versions kept the file in the character folder: read there once, it moves, and the
    // older copy goes only once the moved one is written.
    const Path earlier = CharacterFolder() / "DlyRwd" / "Rewards.json";
    // A backup alone counts as existing, since a load can still restore the history from it.
    const auto exists = [](const Path& file) {
        return Files::FileExists(file) || Files::FileExists(Files::BackupPathOf(file));
    };
    const bool moved = exists(path);
    if (!moved && exists(earlier)) {
        // Read into a temporary holder, so an unreadable earlier file neither touches the caller's
        // value nor leads to a save; the early return then leaves the earlier files where they
        // are.
        RewardHistoryVariable read;
        BackedLoad<RewardHistory>(_DailyRewardHistoryFileLock, earlier, read, VR_JSON_REPORT("Rewards.json"));
        if (!read.HasValue()) {
            return;
        }
        // The two flags ask for a backup and for the folder to be made, as the new folder may not
        // exist yet.
        Save(_DailyRewardHistoryFileLock, path, RecordJson::ToJson(*read.Value()), true, true);
        holder.SetValue(read.Value());
    } else if (moved) {
        BackedLoad<RewardHistory>(_DailyRewardHistoryFileLock, path, holder, VR_JSON_REPORT("Rewards.json"));
    }
    // Asks the disk again instead of relying on the save above. While a group of saves is open the
    // moved file is only held in memory, so the earlier copy stays, and a later load that finds
    // both removes it.
    if (exists(earlier) && exists(path)) {
        Remove(Files::BackupPathOf(earlier));
        Remove(earlier);
    }
}

void VaultreachFileManager::LoadCurrentEventDungeon(InstancedEventDungeonVariable& holder,
                                                    const std::string& userId) {
    // A torn run file is read from its backup, as the dungeon run's is.
    const Path path = CharacterFolder() / "CurrentEventDungeon.json";
    BackedLoad<InstancedEventDungeon>(_CurrentEventDungeonFileLock, path, holder,
                                      VR_JSON_REPORT("CurrentEventDungeon.json"));
    // Shares the run check with the ordinary dungeon, so the same bounds hold for both kinds of
    // run: a room index of -2 becomes -1, and a factor of 0 becomes 1.
    if (holder.Value && ClampRun(*holder.Value, path)) {
        Report(InvalidJsonFileException("CurrentEventDungeon.json", userId), userId);
    }
}

// Like the achievement and history loads after it, this adds no range check; what the backed load
// puts in the holder stands as read.
void VaultreachFileManager::LoadPlayerDailyAchievements(PlayerDailiesVariable& holder,
                                                        const std::string& userId) {
    BackedLoad<PlayerDailies>(_PlayerDailyAchievementsFileLock, CharacterFolder() / "DailyAch.json", holder,
                             VR_JSON_REPORT("DailyAch.json"));
}

void VaultreachFileManager::LoadPlayerAchievements(PlayerAchievementsVariable& holder,
                                                   const std::string& userId) {
    BackedLoad<PlayerAchievements>(_PlayerAchievementsFileLock, CharacterFolder() / "GlblAch.json", holder,
                                  VR_JSON_REPORT("GlblAch.json"));
}

void VaultreachFileManager::LoadPlayerHistory(PlayerHistoryVariable& holder, const std::string& userId) {
    BackedLoad<PlayerHistory>(_PlayerHistoryFileLock, CharacterFolder() / "HistMet.json", holder,
                             VR_JSON_REPORT("HistMet.json"));
}

void VaultreachFileManager::LoadMessageHistory(MessageHistoryVariable& holder, const std::string& userId) {
    // The message list is replaced; the held record stays. The unsubscribed
    // lists are filled by nothing in the game, so the held ones would write
    // the file's away on the next save: an empty held list takes the file's.
    ValueVariable<std::shared_ptr<MessageHistory>> parsed;
    BackedLoad<MessageHistory>(_MessageHistoryFileLock, CharacterFolder() / "MessageHistory" / "Messages.json",
                               parsed, VR_JSON_REPORT("Messages.json"));
    if (parsed.Value) {
        // The holder must already have a record when the file gives one, because the parsed lists
        // are moved into it and it is not replaced.
        MessageHistory& held = *holder.Value();
        held.messages = std::move(parsed.Value->messages);
        // The lists are not merged: a held list of one category stays as it is even if the file
        // names others, and only an empty one takes the file's.
        if (held.unsubscribedCategories.empty()) {
            held.unsubscribedCategories = std::move(parsed.Value->unsubscribedCategories);
        }
        if (held.unsubscribedIds.empty()) {
            held.unsubscribedIds = std::move(parsed.Value->unsubscribedIds);
        }
    }
}

#undef VR_JSON_REPORT

// Works in two passes: the folder listing gives the set ids, then each id is loaded from its file
// or backup. The caller's list is cleared only after the listing, and a set that cannot be read is
// left out of it.
void VaultreachFileManager::LoadInstancedEventCollectibles(
    std::vector<std::shared_ptr<InstancedEventCollectibles>>& values, const std::string& userId) {
    const Guard guard(_InstancedEventCollectiblesFileLock);
    const Path folder = CharacterFolder() / "evt" / "cols";
    Files::CreateFolders(folder);
    // One set per id, whether its file or only its backup is left; damaged
    // copies set aside and temporary files are not sets.
    std::vector<std::string> ids;
    for (const std::string& name : Files::ListFiles(folder)) {
        std::string id;
        // The size tests demand at least one character before the suffix. "gala.json" and
        // "gala.json.backup" both give "gala" (9 - 5 and 16 - 12 characters); a name with another
        // ending leaves the id empty, which the check below refuses.
        if (name.size() > 5 && name.ends_with(".json")) {
            id = name.substr(0, name.size() - 5);
        } else if (name.size() > 12 && name.ends_with(".json.backup")) {
            id = name.substr(0, name.size() - 12);
        }
        if (IsEventFileId(id) && std::find(ids.begin(), ids.end(), id) == ids.end()) {
            ids.push_back(id);
        }
    }
    // Sorting makes the order of the sets depend on their ids and not on the order in which the
    // folder lists its files.
    std::sort(ids.begin(), ids.end());
    values.clear();
    for (const std::string& id : ids) {
        const Path file = folder / (id + ".json");
        // An empty file holds no finds; it is passed over, not reported.
        if (Files::FileExists(file) && IsBlank(Files::ReadText(file))) {
            continue;
        }
        if (auto set = ReportedBackedRead<InstancedEventCollectibles>(file, [&](std::exception_ptr e) {
                Report(InvalidJsonFileException(id, userId, e), userId);
            })) {
            values.push_back(std::move(set));
        }
    }
}

// Refusing the dot keeps ids apart from suffixes: a file "gala.json.json" would give the id
// "gala.json", which is not accepted. An empty id is refused too, and the listing relies on that.
bool VaultreachFileManager::IsEventFileId(std::string_view id) {
    // The backup carries the longest name made from the id.
    return !id.empty() && engine::SafePath::IsValidComponent(std::string(id) + ".json.backup") &&
           std::all_of(id.begin(), id.end(), [](unsigned char c) {
               // The parameter is unsigned because isalnum is undefined for negative values, which
               // a plain char can have for bytes above 127.
               return std::isalnum(c) != 0 || c == '_' || c == '-';
           });
}

}  // namespace vr
