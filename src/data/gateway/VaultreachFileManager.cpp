#include "data/gateway/VaultreachFileManager.h"

#include "app/records/VaultreachPlayerSettings.h"
#include "characters/records/CharacterParty.h"
#include "characters/records/PlayerCharacter.h"
#include "chests/records/GachaChests.h"
#include "chests/records/PartyChests.h"
#include "common/Debug.h"
#include "data/catalogue/records/InvalidJsonFileException.h"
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

namespace {

using engine::Files;
using engine::RecordJson;
using Path = std::filesystem::path;
using Guard = std::lock_guard<std::recursive_mutex>;
using ReportFn = std::function<void(std::exception_ptr inner)>;

constexpr const char* kPartyFile = "PlayerCharacterParty.json";
constexpr const char* kSettingsFile = "PlayerSettings.json";

bool IsBlank(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

// Blank text, or an object without a single key: a character file that
// holds no character.
bool HoldsNoRecord(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) {
        return true;
    }
    const auto last = text.find_last_not_of(" \t\r\n");
    const std::string_view trimmed = text.substr(first, last - first + 1);
    if (trimmed.size() < 2 || trimmed.front() != '{' || trimmed.back() != '}') {
        return false;
    }
    return IsBlank(trimmed.substr(1, trimmed.size() - 2));
}

template <class T>
void Assign(RecordVariable<T>& holder, std::shared_ptr<T> value) {
    holder.SetValue(std::move(value));
}

template <class T>
void Assign(ValueVariable<std::shared_ptr<T>>& holder, std::shared_ptr<T> value) {
    holder.Value = std::move(value);
}

// The plain load: a missing or empty file keeps the holder's value; a damaged
// one is reported and keeps it too. True when the file was damaged.
template <class T, class Holder>
bool PlainLoad(std::recursive_mutex& lock, const Path& path, Holder& holder, const ReportFn& report) {
    const Guard guard(lock);
    if (!Files::FileExists(path)) {
        return false;
    }
    try {
        std::shared_ptr<T> record = RecordJson::FromJsonShared<T>(Files::ReadText(path));
        if (record) {
            Assign(holder, std::move(record));
        }
        return false;
    } catch (const std::exception&) {
        Debug::LogErrorFormat("Damaged player file {0}", path.string());
        report(std::current_exception());
        return true;
    }
}

// What a file of a kind that keeps a backup holds when it holds nothing:
// blank text for every kind, and for a character an object without a key too.
using EmptinessTest = bool (*)(std::string_view text);

template <class T>
std::shared_ptr<T> ReadWhole(const Path& path, EmptinessTest holdsNothing) {
    const std::string text = Files::ReadText(path);
    if (holdsNothing(text)) {
        throw engine::InvalidJsonError("the file " + path.filename().string() + " holds no record");
    }
    return RecordJson::FromJsonShared<T>(text);
}

// "<file>.corrupt" beside the file, numbered when taken: every damaged copy
// stays in the data folder for support.
Path AsidePathOf(const Path& path) {
    Path aside(path.string() + ".corrupt");
    for (int n = 2; Files::Exists(aside); ++n) {
        aside = Path(path.string() + ".corrupt-" + std::to_string(n));
    }
    return aside;
}

// A damaged file that a fresh record is about to replace, kept for support.
void KeepAside(const Path& path) {
    const Path aside = AsidePathOf(path);
    Files::Move(path, aside);
    Debug::LogFormat("Kept the damaged file {0} as {1}", path.string(), aside.string());
}

// What BackedRead found: the record (none when nothing could be read), and
// the damage of the file and of its backup, when there was any.
template <class T>
struct BackedReadResult {
    std::shared_ptr<T> record;
    std::exception_ptr fileError;
    std::exception_ptr backupError;
};

// Reads a file that keeps its previous save as a backup. A damaged file is
// set aside and its backup takes its place and is read, so the next save
// never copies the damage over the backup; a backup found without its file
// (a restore or removal cut short) is read the same way. A file or backup
// that cannot be read either is set aside too, unless keepDamaged asks to
// leave it in place for the next attempt. Never throws.
template <class T>
BackedReadResult<T> BackedRead(const Path& path, EmptinessTest holdsNothing, bool keepDamaged = false) {
    BackedReadResult<T> result;
    const Path backup = Files::BackupPathOf(path);
    try {
        if (Files::FileExists(path)) {
            try {
                result.record = ReadWhole<T>(path, holdsNothing);
                return result;
            } catch (const std::exception&) {
                Debug::LogErrorFormat("Damaged player file {0}", path.string());
                result.fileError = std::current_exception();
            }
        } else if (Files::FileExists(backup)) {
            Debug::LogErrorFormat("{0} is missing but its backup is there; the backup is read", path.string());
        } else {
            return result;
        }
        const Path aside = AsidePathOf(path);
        if (!Files::RestoreFromBackup(path, aside)) {
            if (!keepDamaged) {
                KeepAside(path);
            }
            return result;
        }
        if (result.fileError) {
            Debug::LogFormat("Kept the damaged file {0} as {1}", path.string(), aside.string());
        }
        try {
            result.record = ReadWhole<T>(path, holdsNothing);
            Debug::LogFormat("Read {0} from its backup", path.string());
        } catch (const std::exception&) {
            Debug::LogErrorFormat("The backup of {0} is damaged too; nothing was read", path.string());
            result.backupError = std::current_exception();
            if (!keepDamaged) {
                KeepAside(path);
            }
        }
    } catch (const std::exception& error) {
        Debug::LogErrorFormat("{0} could not be restored from its backup: {1}", path.string(), error.what());
        if (!result.fileError) {
            result.fileError = std::current_exception();
        }
        result.record = nullptr;
    }
    return result;
}

// BackedRead for the kinds whose damage is reported whether or not the backup
// could be read.
template <class T>
std::shared_ptr<T> ReportedBackedRead(const Path& path, const ReportFn& report) {
    BackedReadResult<T> read = BackedRead<T>(path, IsBlank);
    if (read.fileError || read.backupError) {
        report(read.fileError ? read.fileError : read.backupError);
    }
    return std::move(read.record);
}

template <class T, class Holder>
void BackedLoad(std::recursive_mutex& lock, const Path& path, Holder& holder, const ReportFn& report) {
    const Guard guard(lock);
    if (std::shared_ptr<T> record = ReportedBackedRead<T>(path, report)) {
        Assign(holder, std::move(record));
    }
}

// Out-of-range numbers of a loaded record are brought back into their range,
// each with a log line; true when any was.
template <class Number>
bool ClampAtLeast(Number& value, Number least, const char* what, const Path& path) {
    if (value >= least) {
        return false;
    }
    Debug::LogErrorFormat("{0} holds {1} {2}; it is read as {3}", path.filename().string(), what, value, least);
    value = least;
    return true;
}

bool ClampNotNegative(QMBigInteger& value, const char* what, const Path& path) {
    if (value.Value().Sign() >= 0) {
        return false;
    }
    Debug::LogErrorFormat("{0} holds {1} {2}; it is read as 0", path.filename().string(), what, value.ToString());
    value.SetValue(BigInteger(0));
    return true;
}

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

}  // namespace

VaultreachFileManager& VaultreachFileManager::Instance() {
    static VaultreachFileManager instance;
    return instance;
}

VaultreachFileManager::VaultreachFileManager() = default;

void VaultreachFileManager::SetFolders(Path persistentDataFolder, Path temporaryFolder) {
    persistentDataFolder_ = std::move(persistentDataFolder);
    temporaryFolder_ = std::move(temporaryFolder);
}

VaultreachFileManager::Path VaultreachFileManager::DataFolder() const {
    return persistentDataFolder_.empty() ? engine::App::Current().PersistentDataFolder()
                                         : persistentDataFolder_;
}

VaultreachFileManager::Path VaultreachFileManager::TemporaryFolder() const {
    return temporaryFolder_.empty() ? engine::App::Current().TemporaryCacheFolder() : temporaryFolder_;
}

VaultreachFileManager::Path VaultreachFileManager::CharacterFolder() const {
    EnsureRecovered();
    return DataFolder() / "Character";
}
VaultreachFileManager::Path VaultreachFileManager::DailyRewardHistoryPath() const {
    EnsureRecovered();
    return DataFolder() / "DlyRwd" / "Rewards.json";
}
VaultreachFileManager::Path VaultreachFileManager::HeroFolder() const {
    return CharacterFolder() / "Heroes";
}
VaultreachFileManager::Path VaultreachFileManager::SettingsFolder() const {
    EnsureRecovered();
    return DataFolder() / "Settings";
}

bool VaultreachFileManager::IsSafeKey(std::string_view key) {
    if (key.empty() || key.find("..") != std::string_view::npos) {
        return false;
    }
    // The boosts file carries the longest name made from a key.
    if (!engine::SafePath::IsValidComponent(std::string(key) + "_bst.json")) {
        return false;
    }
    return std::all_of(key.begin(), key.end(), [](unsigned char c) {
        return std::isalnum(c) != 0 || c == '_' || c == '-' || c == '.';
    });
}

void VaultreachFileManager::Report(const std::exception& report, const std::string& userId) const {
    Debug::LogErrorFormat("{0} (user {1})", report.what(), userId);
    if (crashReports_) {
        crashReports_->LogException(report);
    }
}

VaultreachFileManager::Path VaultreachFileManager::CharacterPath(const PlayerCharacter& pc) const {
    return engine::SafePath::Join(pc.IsHero ? HeroFolder() : CharacterFolder(), {pc.KeyId + ".json"});
}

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
            Report(InvalidJsonFileException(kSettingsFile, userId), userId);
        } catch (const engine::InvalidJsonError&) {
            Report(InvalidJsonFileException(kSettingsFile, userId, std::current_exception()), userId);
            KeepAside(path);
        }
    }
    auto fresh = std::make_shared<VaultreachPlayerSettings>();
    fresh->CurrentDifficulty = DebugDifficulty::Normal;
    holder.Value = fresh;
    Write(path, RecordJson::ToJson(*fresh), false);
}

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
    Write(path, RecordJson::ToJson(*fresh), false);
}

std::shared_ptr<PlayerCharacter> VaultreachFileManager::LoadPlayerCharacter(const Path& path,
                                                                            const std::string& userId) {
    const Guard guard(_PlayerCharacterFileLock);
    const std::string fileName = path.filename().string();
    // A damaged character left in place is tried again at the next start.
    BackedReadResult<PlayerCharacter> read = BackedRead<PlayerCharacter>(path, HoldsNoRecord, true);
    if (!read.record) {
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
    if (ClampCharacter(*read.record, path)) {
        Report(InvalidPlayerCharacterException(fileName, userId), userId);
    }
    LoadPlayerCharacterBoosts(*read.record, userId);
    return std::move(read.record);
}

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

void VaultreachFileManager::LoadPartyChests(PartyChestsVariable& holder, const std::string& userId) {
    const Guard guard(_PartyChestsFileLock);
    const Path folder = CharacterFolder() / "pcs";
    const Path current = folder / "pcs.json";
    const Path older = folder / "pcs.json.json";
    std::shared_ptr<PartyChests> olderChests;
    if (Files::FileExists(older)) {
        try {
            olderChests = RecordJson::FromJsonShared<PartyChests>(Files::ReadText(older));
        } catch (const std::exception&) {
            Report(InvalidPartyChestsException(userId, std::current_exception()), userId);
        }
    }
    if (!Files::FileExists(current)) {
        return;
    }
    try {
        auto chests = RecordJson::FromJsonShared<PartyChests>(Files::ReadText(current));
        if (!chests) {
            return;
        }
        holder.SetValue(chests);
        if (olderChests) {
            auto& royal = chests->RoyalChests();
            royal.insert(royal.end(), olderChests->RoyalChests().begin(), olderChests->RoyalChests().end());
            // The merged pool is safely written before the older file goes.
            Write(current, RecordJson::ToJson(*chests), false);
            Remove(older);
        }
    } catch (const std::exception&) {
        Report(InvalidPartyChestsException(userId, std::current_exception()), userId);
    }
}

void VaultreachFileManager::LoadGachaChests(GachaChestsVariable& holder, const std::string& userId) {
    PlainLoad<GachaChests>(
        _GachaChestsFileLock, CharacterFolder() / "evt" / "gcs.json", holder,
        [&](std::exception_ptr e) { Report(InvalidGachaChestsException(userId, e), userId); });
}

void VaultreachFileManager::LoadAdLadderStatus(AdLadderStatusVariable& holder, const std::string& userId) {
    PlainLoad<AdLadderStatus>(
        _AdLadderFileLock, CharacterFolder() / "AdLadderStatus.json", holder,
        [&](std::exception_ptr e) { Report(InvalidAdLadderStatusException(userId, e), userId); });
}

void VaultreachFileManager::LoadPartyDungeons(PartyDungeonsVariable& holder, const std::string& userId) {
    const Path path = CharacterFolder() / "PartyDungeons.json";
    BackedLoad<PartyDungeons>(_PartyDungeonsFileLock, path, holder, [&](std::exception_ptr e) {
        Report(InvalidPartyDungeonsException("PartyDungeons", userId, e), userId);
    });
    if (holder.Value() && ClampDungeons(*holder.Value(), path)) {
        Report(InvalidPartyDungeonsException("PartyDungeons", userId), userId);
    }
}

#define VR_JSON_REPORT(name) \
    [&](std::exception_ptr e) { Report(InvalidJsonFileException(name, userId, e), userId); }

void VaultreachFileManager::LoadCurrentDungeon(InstancedDungeonVariable& holder, const std::string& userId) {
    BackedLoad<InstancedDungeon>(_CurrentDungeonFileLock, CharacterFolder() / "CurrentDungeon.json", holder,
                                VR_JSON_REPORT("CurrentDungeon.json"));
}

void VaultreachFileManager::LoadTowerCombatStatus(TowerCombatStatusVariable& holder,
                                                  const std::string& userId) {
    // A torn climb file is read from its backup, so a climb is not lost to a crash while it saved.
    BackedLoad<TowerCombatStatus>(_TowerCombatStatusFileLock, CharacterFolder() / "TowerCombatStatus.json", holder,
                                  VR_JSON_REPORT("TowerCombatStatus.json"));
}

void VaultreachFileManager::LoadRewardHistory(RewardHistoryVariable& holder, const std::string& userId) {
    BackedLoad<RewardHistory>(_RewardHistoryFileLock, CharacterFolder() / "RewardHistory" / "Rewards.json",
                              holder, VR_JSON_REPORT("Rewards.json"));
}

void VaultreachFileManager::LoadDailyRewardHistory(RewardHistoryVariable& holder, const std::string& userId) {
    const Guard guard(_DailyRewardHistoryFileLock);
    const Path path = DailyRewardHistoryPath();
    // Earlier versions kept the file in the character folder: read there once, it moves, and the
    // older copy goes only once the moved one is written.
    const Path earlier = CharacterFolder() / "DlyRwd" / "Rewards.json";
    const auto exists = [](const Path& file) {
        return Files::FileExists(file) || Files::FileExists(Files::BackupPathOf(file));
    };
    const bool moved = exists(path);
    if (!moved && exists(earlier)) {
        RewardHistoryVariable read;
        BackedLoad<RewardHistory>(_DailyRewardHistoryFileLock, earlier, read, VR_JSON_REPORT("Rewards.json"));
        if (!read.HasValue()) {
            return;
        }
        Save(_DailyRewardHistoryFileLock, path, RecordJson::ToJson(*read.Value()), true, true);
        holder.SetValue(read.Value());
    } else if (moved) {
        BackedLoad<RewardHistory>(_DailyRewardHistoryFileLock, path, holder, VR_JSON_REPORT("Rewards.json"));
    }
    if (exists(earlier) && exists(path)) {
        Remove(Files::BackupPathOf(earlier));
        Remove(earlier);
    }
}

void VaultreachFileManager::LoadCurrentEventDungeon(InstancedEventDungeonVariable& holder,
                                                    const std::string& userId) {
    // A torn run file is read from its backup, as the dungeon run's is.
    BackedLoad<InstancedEventDungeon>(_CurrentEventDungeonFileLock, CharacterFolder() / "CurrentEventDungeon.json",
                                      holder, VR_JSON_REPORT("CurrentEventDungeon.json"));
}

void VaultreachFileManager::LoadPlayerDailyAchievements(PlayerDailiesVariable& holder,
                                                        const std::string& userId) {
    PlainLoad<PlayerDailies>(_PlayerDailyAchievementsFileLock, CharacterFolder() / "DailyAch.json", holder,
                             VR_JSON_REPORT("DailyAch.json"));
}

void VaultreachFileManager::LoadPlayerAchievements(PlayerAchievementsVariable& holder,
                                                   const std::string& userId) {
    PlainLoad<PlayerAchievements>(_PlayerAchievementsFileLock, CharacterFolder() / "GlblAch.json", holder,
                                  VR_JSON_REPORT("GlblAch.json"));
}

void VaultreachFileManager::LoadPlayerHistory(PlayerHistoryVariable& holder, const std::string& userId) {
    PlainLoad<PlayerHistory>(_PlayerHistoryFileLock, CharacterFolder() / "HistMet.json", holder,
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
        MessageHistory& held = *holder.Value();
        held.messages = std::move(parsed.Value->messages);
        if (held.unsubscribedCategories.empty()) {
            held.unsubscribedCategories = std::move(parsed.Value->unsubscribedCategories);
        }
        if (held.unsubscribedIds.empty()) {
            held.unsubscribedIds = std::move(parsed.Value->unsubscribedIds);
        }
    }
}

#undef VR_JSON_REPORT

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
        if (name.size() > 5 && name.ends_with(".json")) {
            id = name.substr(0, name.size() - 5);
        } else if (name.size() > 12 && name.ends_with(".json.backup")) {
            id = name.substr(0, name.size() - 12);
        }
        if (IsEventFileId(id) && std::find(ids.begin(), ids.end(), id) == ids.end()) {
            ids.push_back(id);
        }
    }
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

bool VaultreachFileManager::IsEventFileId(std::string_view id) {
    // The backup carries the longest name made from the id.
    return !id.empty() && engine::SafePath::IsValidComponent(std::string(id) + ".json.backup") &&
           std::all_of(id.begin(), id.end(), [](unsigned char c) {
               return std::isalnum(c) != 0 || c == '_' || c == '-';
           });
}

namespace {

template <class T>
std::string TextOf(const std::shared_ptr<T>& record, bool indented = false) {
    return RecordJson::ToJson(*record, indented);
}

}  // namespace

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
        Save(_PlayerSettingsFileLock, SettingsFolder() / kSettingsFile, TextOf(settings), false, true);
    }
}

void VaultreachFileManager::SaveCharacterParty(const std::shared_ptr<CharacterParty>& party) {
    if (!party || !Files::FolderExists(CharacterFolder())) {
        return;
    }
    // The previous file stays as the backup a damaged party is restored from.
    Save(_CharacterPartyFileLock, CharacterFolder() / kPartyFile, TextOf(party), true, false);
}

void VaultreachFileManager::SavePlayerCharacter(const std::shared_ptr<PlayerCharacter>& pc) {
    if (!pc || IsBlank(pc->KeyId)) {
        return;
    }
    if (!IsSafeKey(pc->KeyId)) {
        Debug::LogErrorFormat("Refused to save a character with the key \"{0}\"", pc->KeyId);
        return;
    }
    Save(_PlayerCharacterFileLock, CharacterPath(*pc), TextOf(pc), true, true);
}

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
        Save(_PartyChestsFileLock, CharacterFolder() / "pcs" / "pcs.json", TextOf(chests), false, true);
    }
}

void VaultreachFileManager::SaveGachaChests(const std::shared_ptr<GachaChests>& chests) {
    if (chests) {
        Save(_GachaChestsFileLock, CharacterFolder() / "evt" / "gcs.json", TextOf(chests), false, true);
    }
}

void VaultreachFileManager::SaveAdLadderStatus(const std::shared_ptr<AdLadderStatus>& status) {
    if (status) {
        Save(_AdLadderFileLock, CharacterFolder() / "AdLadderStatus.json", TextOf(status), false, true);
    }
}

void VaultreachFileManager::SavePartyDungeons(const std::shared_ptr<PartyDungeons>& dungeons) {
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
    if (!dailies || dailies->dailies.empty()) {
        return;
    }
    Save(_PlayerDailyAchievementsFileLock, CharacterFolder() / "DailyAch.json", TextOf(dailies), false, false);
}

void VaultreachFileManager::SavePlayerAchievements(const std::shared_ptr<PlayerAchievements>& achievements) {
    if (!achievements || achievements->achieves.empty()) {
        return;
    }
    Save(_PlayerAchievementsFileLock, CharacterFolder() / "GlblAch.json", TextOf(achievements), false, false);
}

void VaultreachFileManager::SavePlayerHistory(const std::shared_ptr<PlayerHistory>& history) {
    if (history) {
        Save(_PlayerHistoryFileLock, CharacterFolder() / "HistMet.json", TextOf(history), false, false);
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
        const Guard guard(_PlayerCharacterFileLock);
        const Path path = CharacterPath(*pc);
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
    Remove(Files::BackupPathOf(path));
    Remove(path);
}

void VaultreachFileManager::RemoveDailyRollRewardHistory() {
    const Guard guard(_DailyRewardHistoryFileLock);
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

// ---- Writes, groups of writes and the recovery at start --------------------

namespace {

constexpr const char* kJournalFile = ".saves-in-progress.json";

// One file of a group of saves: its new text, or its removal.
struct JournalEntry {
    std::string path;
    std::string text;
    bool keepBackup = false;
    bool remove = false;

    template <class V>
    void Fields(V& v) {
        v("path", path);
        v("text", text);
        v("keepBackup", keepBackup);
        v("remove", remove);
    }
};

struct Journal {
    std::vector<JournalEntry> files;

    template <class V>
    void Fields(V& v) {
        v("files", files);
    }
};

// A write of a group whose target already holds its text changes nothing, so
// the backup keeps the save before it; nor does the removal of a missing file.
bool ChangesNothing(const Path& path, const std::string& text, bool remove) {
    return remove ? !Files::Exists(path) : Files::Holds(path, text);
}

void Apply(const Path& path, const JournalEntry& entry) {
    if (ChangesNothing(path, entry.text, entry.remove)) {
        return;
    }
    if (entry.remove) {
        Files::DeleteFile(path);
        return;
    }
    Files::CreateFolders(path.parent_path());
    if (entry.keepBackup) {
        Files::ReplaceWithBackup(path, entry.text);
    } else {
        Files::WriteAtomic(path, entry.text);
    }
}

}  // namespace

void VaultreachFileManager::Write(const Path& path, std::string text, bool keepBackup) {
    if (groupDepth_ > 0 || !staged_.empty()) {
        StageOrWrite({path, std::move(text), keepBackup, false});
        return;
    }
    FinishUnfinishedGroup();
    // The same text again, with a backup that holds it too, would leave every
    // byte as it is: only the device flushes would happen.
    if (Files::Holds(path, text) && (!keepBackup || Files::Holds(Files::BackupPathOf(path), text))) {
        return;
    }
    if (keepBackup) {
        Files::ReplaceWithBackup(path, text);
    } else {
        Files::WriteAtomic(path, text);
    }
}

void VaultreachFileManager::Remove(const Path& path) {
    if (groupDepth_ > 0 || !staged_.empty()) {
        StageOrWrite({path, {}, false, true});
        return;
    }
    FinishUnfinishedGroup();
    Files::DeleteFile(path);
}

void VaultreachFileManager::StageOrWrite(StagedWrite write) {
    Stage(std::move(write));
    // Outside a group, saves still held by a group that could not be written
    // go with this one, so the newest text of each file wins.
    if (groupDepth_ == 0) {
        WriteHeldSaves();
    }
}

void VaultreachFileManager::Stage(StagedWrite write) {
    // The last write of a file stands for all of the group's writes of it.
    const auto same = std::find_if(staged_.begin(), staged_.end(),
                                   [&](const StagedWrite& w) { return w.path == write.path; });
    if (same != staged_.end()) {
        staged_.erase(same);
    }
    staged_.push_back(std::move(write));
}

std::shared_ptr<void> VaultreachFileManager::GroupSaves() {
    ++groupDepth_;
    return std::shared_ptr<void>(this, [](VaultreachFileManager* files) { files->EndGroup(); });
}

void VaultreachFileManager::EndGroup() {
    if (groupDepth_ == 0 || --groupDepth_ > 0) {
        return;
    }
    try {
        WriteHeldSaves();
    } catch (const std::exception& error) {
        Debug::LogErrorFormat("A group of saves was not written: {0}", error.what());
    }
}

bool VaultreachFileManager::HoldsSaves() const {
    return !staged_.empty() || unfinishedGroup_;
}

void VaultreachFileManager::WriteHeldSaves() {
    FinishUnfinishedGroup();
    CommitTogether(staged_);
}

void VaultreachFileManager::CommitTogether(std::vector<StagedWrite>& writes) {
    // What would change nothing needs no place in the journal, and a group left
    // with one file needs no journal at all.
    std::erase_if(writes, [](const StagedWrite& w) { return ChangesNothing(w.path, w.text, w.remove); });
    if (writes.empty()) {
        return;
    }
    const Path folder = DataFolder();
    Journal journal;
    std::vector<Path> paths;
    for (const StagedWrite& w : writes) {
        journal.files.push_back({w.path.lexically_relative(folder).generic_string(), w.text, w.keepBackup, w.remove});
        paths.push_back(w.path);
    }
    const bool several = writes.size() > 1;
    // The journal is the moment the group is saved: a start that finds it
    // writes every file of it again, so the files never hold half a group.
    if (several) {
        Files::WriteAtomic(folder / kJournalFile, RecordJson::ToJson(journal));
        // From here the journal holds the saves: until they are all written
        // it is finished before anything else is.
        unfinishedGroup_ = true;
        writes.clear();
    }
    for (std::size_t i = 0; i < journal.files.size(); ++i) {
        Apply(paths[i], journal.files[i]);
    }
    writes.clear();
    if (several) {
        DeleteJournal(folder / kJournalFile);
        unfinishedGroup_ = false;
    }
}

void VaultreachFileManager::FinishUnfinishedGroup() {
    if (!unfinishedGroup_) {
        return;
    }
    const Path folder = DataFolder();
    ReplayJournal(folder, folder / kJournalFile);
    unfinishedGroup_ = false;
    Debug::Log("Finished a group of saves that had failed part-way");
}

void VaultreachFileManager::ReplayJournal(const Path& folder, const Path& journalPath) {
    const auto journal = RecordJson::FromJsonShared<Journal>(Files::ReadText(journalPath));
    for (const JournalEntry& entry : journal ? journal->files : std::vector<JournalEntry>{}) {
        const Path relative(entry.path);
        const bool inside = !relative.empty() && relative.is_relative() &&
                            std::none_of(relative.begin(), relative.end(),
                                         [](const Path& part) { return part == ".."; });
        if (!inside) {
            Debug::LogErrorFormat("A cut-short group of saves names \"{0}\"; it is left out", entry.path);
            continue;
        }
        Apply(folder / relative, entry);
    }
    Debug::LogFormat("Finished a group of saves cut short ({0} files)", journal ? journal->files.size() : 0u);
    DeleteJournal(journalPath);
}

void VaultreachFileManager::DeleteJournal(const Path& journalPath) {
    Files::DeleteFile(journalPath);
    // Until the deletion is durable a crash could bring the journal back, and
    // its replay would write older text over later saves.
    Files::FlushFolderOf(journalPath);
}

void VaultreachFileManager::EnsureRecovered() const {
    const Path folder = DataFolder();
    if (recoveredFor_ && *recoveredFor_ == folder) {
        return;
    }
    recoveredFor_ = folder;
    const_cast<VaultreachFileManager*>(this)->RecoverCutShortSaves(folder);
}

void VaultreachFileManager::RecoverCutShortSaves(const Path& folder) {
    const Path journalPath = folder / kJournalFile;
    if (Files::FileExists(journalPath)) {
        bool parses = false;
        try {
            RecordJson::FromJsonShared<Journal>(Files::ReadText(journalPath));
            parses = true;
            ReplayJournal(folder, journalPath);
        } catch (const std::exception& error) {
            Debug::LogErrorFormat("A cut-short group of saves could not be finished: {0}", error.what());
            Report(std::runtime_error(std::string("A cut-short group of saves could not be finished: ") +
                                      error.what()),
                   "");
            if (!parses) {
                // Nothing of it can be written; kept for support.
                try {
                    KeepAside(journalPath);
                } catch (const std::exception& moveError) {
                    Debug::LogErrorFormat("The journal stays in place: {0}", moveError.what());
                }
            } else {
                // Tried again before the next save, and at the next start.
                unfinishedGroup_ = true;
            }
        }
    }
    // Temporary files of saves cut short: the file they were to replace is whole.
    // The journal's own, beside it; the rest of the folder is not the player files'.
    std::vector<Path> leftovers = Files::LeftoverTemporariesOf(journalPath);
    for (const char* sub : {"Character", "Settings"}) {
        std::error_code error;
        for (auto it = std::filesystem::recursive_directory_iterator(folder / sub, error);
             !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
            if (Files::IsTemporaryName(it->path().filename().string()) && Files::FileExists(it->path())) {
                leftovers.push_back(it->path());
            }
        }
    }
    for (const Path& leftover : leftovers) {
        Debug::LogFormat("Removed {0}, left by a save cut short", leftover.string());
        std::error_code error;
        std::filesystem::remove(leftover, error);
    }
}

}  // namespace vr
