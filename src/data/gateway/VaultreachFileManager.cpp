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

// As the plain load, and a damaged file is read from its backup (the
// previous save) instead; the damaged file stays for support.
template <class T, class Holder>
void BackedLoad(std::recursive_mutex& lock, const Path& path, Holder& holder, const ReportFn& report) {
    if (!PlainLoad<T>(lock, path, holder, report)) {
        return;
    }
    const Guard guard(lock);
    const Path backup = Files::BackupPathOf(path);
    if (!Files::FileExists(backup)) {
        return;
    }
    try {
        if (std::shared_ptr<T> record = RecordJson::FromJsonShared<T>(Files::ReadText(backup))) {
            Assign(holder, std::move(record));
            Debug::LogFormat("Read {0} from its backup", path.string());
        }
    } catch (const std::exception&) {
        Debug::LogErrorFormat("The backup of {0} is damaged too; nothing was read", path.string());
    }
}

// A write through a temporary file that keeps the previous save as the backup.
template <class T>
void BackedSave(std::recursive_mutex& lock, const Path& path, const std::shared_ptr<T>& record) {
    if (!record) {
        return;
    }
    const std::string text = RecordJson::ToJson(*record, false);
    const Guard guard(lock);
    Files::CreateFolders(path.parent_path());
    Files::ReplaceWithBackup(path, text);
}

template <class T>
void AtomicSave(std::recursive_mutex& lock, const Path& path, const std::shared_ptr<T>& record,
                bool makeFolder, bool indented = false) {
    if (!record) {
        return;
    }
    const std::string text = RecordJson::ToJson(*record, indented);
    const Guard guard(lock);
    if (makeFolder) {
        Files::CreateFolders(path.parent_path());
    }
    Files::WriteAtomic(path, text);
}

// A damaged file that a fresh record is about to replace, kept for support
// as "<file>.corrupt".
void KeepAside(const Path& path) {
    const Path aside(path.string() + ".corrupt");
    Files::Move(path, aside);
    Debug::LogFormat("Kept the damaged file {0} as {1}", path.string(), aside.string());
}

void RemoveFile(std::recursive_mutex& lock, const Path& path) {
    const Guard guard(lock);
    Files::DeleteFile(path);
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
    return DataFolder() / "Character";
}
VaultreachFileManager::Path VaultreachFileManager::HeroFolder() const {
    return CharacterFolder() / "Heroes";
}
VaultreachFileManager::Path VaultreachFileManager::SettingsFolder() const {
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
    Files::WriteAtomic(path, RecordJson::ToJson(*fresh));
}

void VaultreachFileManager::LoadCharacterParty(CharacterPartyVariable& holder, const std::string& userId) {
    const Guard guard(_CharacterPartyFileLock);
    Files::CreateFolders(CharacterFolder());
    const Path path = CharacterFolder() / kPartyFile;
    const auto read = [&path]() -> std::shared_ptr<CharacterParty> {
        const std::string text = Files::ReadText(path);
        return IsBlank(text) ? nullptr : RecordJson::FromJsonShared<CharacterParty>(text);
    };
    if (Files::FileExists(path)) {
        try {
            if ((holder.Value = read())) {
                return;
            }
        } catch (const engine::InvalidJsonError&) {
            Report(InvalidCharacterPartyException(userId, std::current_exception()), userId);
            // The previous save knows the party's characters and active one.
            if (Files::FileExists(Files::BackupPathOf(path))) {
                const Path aside = Files::CreateUniqueFile(TemporaryFolder(), ".damaged");
                Files::RestoreFromBackup(path, aside);
                Debug::LogFormat("Restored {0} from its backup; the damaged file is kept as {1}",
                                 path.string(), aside.string());
                try {
                    if ((holder.Value = read())) {
                        return;
                    }
                } catch (const engine::InvalidJsonError&) {
                    Report(InvalidCharacterPartyException(userId, std::current_exception()), userId);
                }
            }
            // Kept for support: the fresh party below replaces the file.
            if (Files::FileExists(path)) {
                KeepAside(path);
            }
        }
    }
    auto fresh = std::make_shared<CharacterParty>();
    fresh->KeyId = kPartyFile;
    fresh->elementEarned = QMBigInteger(10);
    holder.Value = fresh;
    Files::WriteAtomic(path, RecordJson::ToJson(*fresh));
}

std::shared_ptr<PlayerCharacter> VaultreachFileManager::LoadPlayerCharacter(const Path& path,
                                                                            const std::string& userId) {
    const Guard guard(_PlayerCharacterFileLock);
    if (!Files::FileExists(path)) {
        return nullptr;
    }
    const std::string fileName = path.filename().string();
    auto attempt = [&path](std::exception_ptr& error) -> std::shared_ptr<PlayerCharacter> {
        const std::string text = Files::ReadText(path);
        if (HoldsNoRecord(text)) {
            error = std::make_exception_ptr(engine::InvalidJsonError("the file holds no character"));
            return nullptr;
        }
        try {
            return RecordJson::FromJsonShared<PlayerCharacter>(text);
        } catch (const engine::InvalidJsonError&) {
            error = std::current_exception();
            return nullptr;
        }
    };

    std::exception_ptr firstError;
    if (auto pc = attempt(firstError)) {
        Debug::LogFormat("Returning player characte {0}", path.string());
        LoadPlayerCharacterBoosts(*pc, userId);
        return pc;
    }
    Debug::LogFormat("Failed to load file: {0}", path.string());
    if (Files::FileExists(Files::BackupPathOf(path))) {
        const Path aside = Files::CreateUniqueFile(TemporaryFolder(), ".damaged");
        Files::RestoreFromBackup(path, aside);
        Debug::LogFormat("Restored {0} from its backup; the damaged file is kept as {1}", path.string(),
                         aside.string());
    }
    std::exception_ptr secondError;
    if (auto pc = attempt(secondError)) {
        LoadPlayerCharacterBoosts(*pc, userId);
        return pc;
    }
    Report(InvalidPlayerCharacterException(Files::BackupPathOf(path).string(), userId, secondError), userId);
    Report(InvalidPlayerCharacterException(fileName, userId, firstError), userId);
    return nullptr;
}

void VaultreachFileManager::LoadPlayerCharacterBoosts(PlayerCharacter& pc, const std::string& userId) {
    if (!IsSafeKey(pc.KeyId)) {
        Debug::LogErrorFormat("Refused boosts of a character with the key \"{0}\"", pc.KeyId);
        return;
    }
    const Guard guard(_CharacterBoostFileLock);
    const std::string fileName = pc.KeyId + "_bst.json";
    const Path path = engine::SafePath::Join(CharacterFolder(), {"Bst", fileName});
    if (!Files::FileExists(path)) {
        return;
    }
    const std::string text = Files::ReadText(path);
    try {
        if (auto boosts = RecordJson::FromJsonShared<PlayerCharacterBoosts>(text)) {
            pc.Boosts = std::move(boosts);
        }
    } catch (const engine::InvalidJsonError&) {
        Report(InvalidJsonFileException(fileName, userId, std::current_exception()), userId);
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
            Files::WriteAtomic(current, RecordJson::ToJson(*chests));
            Files::DeleteFile(older);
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
    BackedLoad<PartyDungeons>(_PartyDungeonsFileLock, CharacterFolder() / "PartyDungeons.json", holder,
                             [&](std::exception_ptr e) {
                                 Report(InvalidPartyDungeonsException("PartyDungeons", userId, e), userId);
                             });
}

#define VR_JSON_REPORT(name) \
    [&](std::exception_ptr e) { Report(InvalidJsonFileException(name, userId, e), userId); }

void VaultreachFileManager::LoadCurrentDungeon(InstancedDungeonVariable& holder, const std::string& userId) {
    BackedLoad<InstancedDungeon>(_CurrentDungeonFileLock, CharacterFolder() / "CurrentDungeon.json", holder,
                                VR_JSON_REPORT("CurrentDungeon.json"));
}

void VaultreachFileManager::LoadTowerCombatStatus(TowerCombatStatusVariable& holder,
                                                  const std::string& userId) {
    PlainLoad<TowerCombatStatus>(_TowerCombatStatusFileLock, CharacterFolder() / "TowerCombatStatus.json",
                                 holder, VR_JSON_REPORT("TowerCombatStatus.json"));
}

void VaultreachFileManager::LoadRewardHistory(RewardHistoryVariable& holder, const std::string& userId) {
    PlainLoad<RewardHistory>(_RewardHistoryFileLock, CharacterFolder() / "RewardHistory" / "Rewards.json",
                             holder, VR_JSON_REPORT("Rewards.json"));
}

void VaultreachFileManager::LoadDailyRewardHistory(RewardHistoryVariable& holder, const std::string& userId) {
    PlainLoad<RewardHistory>(_DailyRewardHistoryFileLock, CharacterFolder() / "DlyRwd" / "Rewards.json",
                             holder, VR_JSON_REPORT("Rewards.json"));
}

void VaultreachFileManager::LoadCurrentEventDungeon(InstancedEventDungeonVariable& holder,
                                                    const std::string& userId) {
    PlainLoad<InstancedEventDungeon>(_CurrentEventDungeonFileLock,
                                     CharacterFolder() / "CurrentEventDungeon.json", holder,
                                     VR_JSON_REPORT("CurrentEventDungeon.json"));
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
    PlainLoad<MessageHistory>(_MessageHistoryFileLock, CharacterFolder() / "MessageHistory" / "Messages.json",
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
    const std::vector<std::string> names = Files::ListFiles(folder);
    values.clear();
    for (const std::string& name : names) {
        try {
            if (auto set =
                    RecordJson::FromJsonShared<InstancedEventCollectibles>(Files::ReadText(folder / name))) {
                values.push_back(std::move(set));
            }
        } catch (const std::exception&) {
            Report(InvalidJsonFileException(Path(name).stem().string(), userId, std::current_exception()),
                   userId);
        }
    }
}

void VaultreachFileManager::SavePlayerSettings(const std::shared_ptr<VaultreachPlayerSettings>& settings) {
    AtomicSave(_PlayerSettingsFileLock, SettingsFolder() / kSettingsFile, settings, true);
}

void VaultreachFileManager::SaveCharacterParty(const std::shared_ptr<CharacterParty>& party) {
    if (!party || !Files::FolderExists(CharacterFolder())) {
        return;
    }
    // The previous file stays as the backup a damaged party is restored from.
    const std::string text = RecordJson::ToJson(*party);
    const Guard guard(_CharacterPartyFileLock);
    Files::ReplaceWithBackup(CharacterFolder() / kPartyFile, text);
}

void VaultreachFileManager::SavePlayerCharacter(const std::shared_ptr<PlayerCharacter>& pc) {
    if (!pc || IsBlank(pc->KeyId)) {
        return;
    }
    if (!IsSafeKey(pc->KeyId)) {
        Debug::LogErrorFormat("Refused to save a character with the key \"{0}\"", pc->KeyId);
        return;
    }
    const std::string text = RecordJson::ToJson(*pc);
    const Guard guard(_PlayerCharacterFileLock);
    const Path path = CharacterPath(*pc);
    Files::CreateFolders(path.parent_path());
    Files::ReplaceWithBackup(path, text, [](const Path& tempPath) {
        Debug::LogFormat("SAVING AT tempPath {0}", tempPath.string());
    });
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
    const std::string text = RecordJson::ToJson(*pc->Boosts);
    const Guard guard(_CharacterBoostFileLock);
    const Path path = engine::SafePath::Join(CharacterFolder(), {"Bst", pc->KeyId + "_bst.json"});
    Files::CreateFolders(path.parent_path());
    Files::ReplaceWithBackup(path, text, [](const Path& tempPath) {
        Debug::LogFormat("SAVING AT tempPath {0}", tempPath.string());
    });
}

void VaultreachFileManager::SavePartyChests(const std::shared_ptr<PartyChests>& chests) {
    AtomicSave(_PartyChestsFileLock, CharacterFolder() / "pcs" / "pcs.json", chests, true);
}

void VaultreachFileManager::SaveGachaChests(const std::shared_ptr<GachaChests>& chests) {
    AtomicSave(_GachaChestsFileLock, CharacterFolder() / "evt" / "gcs.json", chests, true);
}

void VaultreachFileManager::SaveAdLadderStatus(const std::shared_ptr<AdLadderStatus>& status) {
    AtomicSave(_AdLadderFileLock, CharacterFolder() / "AdLadderStatus.json", status, true);
}

void VaultreachFileManager::SavePartyDungeons(const std::shared_ptr<PartyDungeons>& dungeons) {
    if (!dungeons || dungeons->dungeonInfo.empty()) {
        return;
    }
    BackedSave(_PartyDungeonsFileLock, CharacterFolder() / "PartyDungeons.json", dungeons);
}

void VaultreachFileManager::SaveCurrentDungeon(const std::shared_ptr<InstancedDungeon>& dungeon) {
    BackedSave(_CurrentDungeonFileLock, CharacterFolder() / "CurrentDungeon.json", dungeon);
}

void VaultreachFileManager::SaveTowerCombatStatus(const std::shared_ptr<TowerCombatStatus>& status) {
    AtomicSave(_TowerCombatStatusFileLock, CharacterFolder() / "TowerCombatStatus.json", status, true);
}

void VaultreachFileManager::SaveRewardHistory(const std::shared_ptr<RewardHistory>& history) {
    AtomicSave(_RewardHistoryFileLock, CharacterFolder() / "RewardHistory" / "Rewards.json", history, true);
}

void VaultreachFileManager::SaveMessageHistory(const std::shared_ptr<MessageHistory>& history) {
    AtomicSave(_MessageHistoryFileLock, CharacterFolder() / "MessageHistory" / "Messages.json", history, true,
               true);
}

void VaultreachFileManager::SaveDailyRollRewardHistory(const std::shared_ptr<RewardHistory>& history) {
    AtomicSave(_DailyRewardHistoryFileLock, CharacterFolder() / "DlyRwd" / "Rewards.json", history, true);
}

void VaultreachFileManager::SaveCurrentEventDungeon(const std::shared_ptr<InstancedEventDungeon>& dungeon) {
    AtomicSave(_CurrentEventDungeonFileLock, CharacterFolder() / "CurrentEventDungeon.json", dungeon, true);
}

void VaultreachFileManager::SaveInstancedEventCollectibles(
    const std::shared_ptr<InstancedEventCollectibles>& collectibles) {
    if (!collectibles) {
        return;
    }
    if (!IsSafeKey(collectibles->SetIdKey)) {
        Debug::LogErrorFormat("Refused to save event collectibles of the set \"{0}\"",
                              collectibles->SetIdKey);
        return;
    }
    AtomicSave(_InstancedEventCollectiblesFileLock,
               engine::SafePath::Join(CharacterFolder(), {"evt", "cols", collectibles->SetIdKey + ".json"}),
               collectibles, true);
}

void VaultreachFileManager::SavePlayerDailyAchievements(const std::shared_ptr<PlayerDailies>& dailies) {
    if (!dailies || dailies->dailies.empty()) {
        return;
    }
    AtomicSave(_PlayerDailyAchievementsFileLock, CharacterFolder() / "DailyAch.json", dailies, false);
}

void VaultreachFileManager::SavePlayerAchievements(const std::shared_ptr<PlayerAchievements>& achievements) {
    if (!achievements || achievements->achieves.empty()) {
        return;
    }
    AtomicSave(_PlayerAchievementsFileLock, CharacterFolder() / "GlblAch.json", achievements, false);
}

void VaultreachFileManager::SavePlayerHistory(const std::shared_ptr<PlayerHistory>& history) {
    AtomicSave(_PlayerHistoryFileLock, CharacterFolder() / "HistMet.json", history, false);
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
        Files::DeleteFile(path);
        Files::DeleteFile(Files::BackupPathOf(path));
    }
    // A later character given the same key must not inherit these boosts.
    const Guard guard(_CharacterBoostFileLock);
    const Path boosts = engine::SafePath::Join(CharacterFolder(), {"Bst", pc->KeyId + "_bst.json"});
    Files::DeleteFile(boosts);
    Files::DeleteFile(Files::BackupPathOf(boosts));
}

void VaultreachFileManager::RemoveCurrentDungeon() {
    // The backup goes too: an ended run must never be read back from it.
    RemoveFile(_CurrentDungeonFileLock, CharacterFolder() / "CurrentDungeon.json");
    RemoveFile(_CurrentDungeonFileLock, Files::BackupPathOf(CharacterFolder() / "CurrentDungeon.json"));
}

void VaultreachFileManager::RemoveRewardHistory() {
    RemoveFile(_RewardHistoryFileLock, CharacterFolder() / "RewardHistory" / "Rewards.json");
}

void VaultreachFileManager::RemoveDailyRollRewardHistory() {
    RemoveFile(_DailyRewardHistoryFileLock, CharacterFolder() / "DlyRwd" / "Rewards.json");
}

void VaultreachFileManager::RemoveCurrentEventDungeon() {
    RemoveFile(_CurrentEventDungeonFileLock, CharacterFolder() / "CurrentEventDungeon.json");
}

}  // namespace vr
