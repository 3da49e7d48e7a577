// The player-state operations: loads and saves of the player's files through
// the file store, and the preparation of what was loaded (catalogue links,
// base special powers, typed rewards, missing unique ids, the move of the
// party's old chests). Local and synchronous; nothing here raises an event.

#include "data/gateway/JsonMixedSODataSource.h"
#include "data/gateway/CloudMarks.h"
#include "data/gateway/VaultreachFileManager.h"

#include "app/records/VaultreachPlayerSettings.h"
#include "buffs/records/CharacterBoost.h"
#include "characters/records/CharacterClass.h"
#include "characters/records/CharacterParty.h"
#include "characters/records/PlayerCharacter.h"
#include "characters/records/Race.h"
#include "chests/records/GachaChests.h"
#include "chests/records/PartyChests.h"
#include "common/DateTimeOffset.h"
#include "common/Debug.h"
#include "common/Lifetime.h"
#include "data/catalogue/records/JsonHelper.h"
#include "data/catalogue/records/VersionConfig.h"
#include "data/gateway/FirebaseAuth.h"
#include "data/gateway/FirebasePlayerDataVariable.h"
#include "data/gateway/PlayerFileReports.h"
#include "dungeons/records/InstancedDungeon.h"
#include "dungeons/records/KeyReward.h"
#include "dungeons/records/PartyDungeons.h"
#include "events/records/EventCollectibleReward.h"
#include "forge/records/PlayerCharacterSpecialPowers.h"
#include "gear/records/GearLootTableItem.h"
#include "hunts/records/CollectibleReward.h"
#include "loot/records/DirtyRewards.h"
#include "loot/records/RewardHistory.h"
#include "loot/records/TypedRewardReader.h"
#include "loot/records/TypedRewards.h"
#include "messages/records/MessageHistory.h"
#include "platform/engine/Files.h"
#include "platform/engine/Random.h"
#include "platform/engine/RecordJson.h"
#include "questing/records/WYWAExtensionReward.h"
#include "store/records/AdLadderStatus.h"
#include "tower/records/TowerCombatStatus.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <optional>
#include <regex>
#include <set>
#include <string_view>

namespace vr {

namespace {

// Keys carry one digit, so ten characters at most.
constexpr int kMaxCharacterNumber = 9;

// Anchored: backups, the party file and two-digit keys never match.
const std::regex& CharacterFileName() {
    // The pattern holds no anchors of its own; the whole-name match comes from std::regex_match,
    // which both users call. With regex_search, PlayerCharacter3.json.backup would pass too. The
    // static is built once, on first use, since compiling a regex is costly.
    static const std::regex name("PlayerCharacter[0-9]\\.json");
    return name;
}

// Empty text counts as blank, because all_of is true for an empty range. The unsigned char
// parameter matters: std::isspace is undefined for negative values, which a plain char can hold
// for non-ASCII bytes.
bool IsBlank(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

// The typed reward of a stored kind; none for the kinds typed elsewhere
// (tower treasures are made when first read) and for unknown kinds.
std::optional<std::shared_ptr<IReward>> ReadStoredReward(RewardType type, const std::string& json) {
    if (type == RewardType::TowerTreasure) {
        return std::nullopt;
    }
    // Invalid JSON leaves this function as an exception; the two callers catch
    // engine::InvalidJsonError and turn it into a skipped reward.
    auto reward = ReadTypedReward(type, json);
    // A null from the reader becomes nullopt, so an optional with a value never holds a null
    // pointer. Both callers flatten the two cases again with value_or(nullptr).
    if (!reward) {
        return std::nullopt;
    }
    return reward;
}

// Each save method that stores chests runs this before it hands the data to the file store, so the
// stored text is brought up to date before it is written. Null chests are passed over.
void SerializeDirtyChestRewards(const std::vector<std::shared_ptr<PurchasedChest>>& chests) {
    for (const auto& chest : chests) {
        if (chest) {
            SerializeDirtyRewards(chest->rewards);
        }
    }
}

// Every reward list a character file holds: its chests and its questing payouts.
void SerializeDirtyCharacterRewards(const PlayerCharacter& pc) {
    SerializeDirtyChestRewards(pc.purchasedChests);
    for (const auto& payout : pc.earnedAuthoredDrops) {
        if (payout) {
            SerializeDirtyRewards(payout->rewards);
        }
    }
}

// The number comes from a stored file and may lie outside the enum, so it is checked as an int: 15
// passes, 16 and -1 do not. The tower kind lies apart from the range test because it is excluded
// wherever it falls.
bool TypedForAdLadder(RewardType type) {
    const int value = static_cast<int>(type);
    return value >= 0 && value <= 15 && type != RewardType::TowerTreasure;
}

}  // namespace

// The strings are the field names by which the binder finds each asset, so renaming a member means
// keeping its string in step with the asset data. This must run before the load and save methods,
// which dereference these pointers without a null check.
void JsonMixedSODataSource::BindPlayerState(engine::AssetBinder& binder) {
    binder.Field("SO_CharacterParty", SO_CharacterParty);
    binder.Field("SO_PartyChests", SO_PartyChests);
    binder.Field("SO_GachaChests", SO_GachaChests);
    binder.Field("SO_AdLadderStatus", SO_AdLadderStatus);
    binder.Field("SO_PartyDungeons", SO_PartyDungeons);
    binder.Field("SO_CurrentDungeon", SO_CurrentDungeon);
    binder.Field("SO_TowerCombatStatus", SO_TowerCombatStatus);
    binder.Field("SO_RewardHistory", SO_RewardHistory);
    binder.Field("SO_MessageHistory", SO_MessageHistory);
    binder.Field("SO_DailyRollRewardHistory", SO_DailyRollRewardHistory);
    binder.Field("SO_PlayerSettings", SO_PlayerSettings);
}

// The file operations below reach the store through here instead of keeping a reference, because
// each call also refreshes where crash reports go and checks that cloud marks have a writer. An
// injected fileManager_ wins over the process-wide instance.
VaultreachFileManager& JsonMixedSODataSource::PlayerFiles() const {
    VaultreachFileManager& files = fileManager_ ? *fileManager_ : VaultreachFileManager::Instance();
    if (!fileManager_) {
        // The process-wide store reports to the client signed in now, and never
        // to one of an earlier sign-in that may be gone.
        FirebaseAuth* auth = currentFirebaseAuth.Get();
        // With nobody signed in the reporter is set to null, which also drops the pointer to an
        // earlier client. An injected store is left alone, as its owner decides where it reports.
        files.SetCrashReports(auth ? &auth->Client().GetCrashReports() : nullptr);
    }
    CloudMarks& marks = CloudMarks::Of(files);
    // The writer is set once per marks object. Comparing addresses makes repeated calls cheap, yet
    // wires the marks again if the store behind them changes.
    if (marksWiredTo_ != &marks) {
        marksWiredTo_ = &marks;
        // The marks object may outlive this data source, so the lambda carries a weak_ptr to
        // alive_ beside the raw this. The raw pointer may be used only after that weak_ptr has
        // been checked, which WriteCloudMark does.
        marks.SetWriter([this, alive = std::weak_ptr<bool>(alive_)](std::string path, std::string value) {
            return WriteCloudMark(alive, this, std::move(path), std::move(value));
        });
    }
    return files;
}

// The parameters are taken by value because this is a coroutine: copies live in its frame across
// the suspension, while references to the caller's strings could dangle.
engine::Task<void> JsonMixedSODataSource::WriteCloudMark(std::weak_ptr<bool> alive, const JsonMixedSODataSource* self,
                                                         std::string path, std::string valueJson) {
    // The liveness test must come first, since self may point to a destroyed object. If it fails,
    // database is null and the short-circuit in the next condition keeps SignedInUserId from being
    // called on self.
    cloud::Database* database = IsAlive(alive) ? self->GetDatabase() : nullptr;
    if (!database || self->SignedInUserId().empty()) {
        // Thrown inside a coroutine body, this goes to the task's promise and does not unwind
        // directly into the code that made the call.
        throw std::runtime_error("nobody is signed in");
    }
    // Nothing touches self after this await, so the single liveness check above is enough even if
    // the data source is destroyed while the write is under way.
    co_await database->GetReference(path).SetRawJsonValueAsync(std::move(valueJson));
}


// An empty id means that nobody is signed in, whether the auth object is absent or merely has no
// user. WriteCloudMark relies on this to refuse a write.
std::string JsonMixedSODataSource::SignedInUserId() const {
    const FirebaseAuth* auth = currentFirebaseAuth.Get();
    return auth && auth->User ? auth->User->UserId() : std::string();
}

// Going through PlayerFiles first points the process-wide store at the current client's crash
// reports, so the message is not sent through a stale one.
void JsonMixedSODataSource::ReportPlayerState(const std::string& message) const {
    PlayerFiles().Report(PlayerFileReport(message), SignedInUserId());
}

// Without the player-data asset the result is the earliest DateTimeOffset, not the device clock,
// so a character made then gets that time as its LastActivatedDate.
std::int64_t JsonMixedSODataSource::RealNowUnixSeconds() const {
    return SO_FirebasePlayerData ? SO_FirebasePlayerData->RealCurrentTime().ToUnixTimeSeconds()
                                 : DateTimeOffset::MinValue().ToUnixTimeSeconds();
}

// Builds the list in a fixed order: class innate power, race innate power, then class moves. If
// class and race share an innate power, the result is one entry at level 2; if they differ, two
// entries at level 1. A null character gives an empty set, never null. CharClass and CharRace must
// be linked beforehand, because the powers are read from them.
std::shared_ptr<PlayerCharacterSpecialPowers> JsonMixedSODataSource::GetBaseSpecialPowers(
    const std::shared_ptr<PlayerCharacter>& pc) {
    auto result = std::make_shared<PlayerCharacterSpecialPowers>();
    if (!pc) {
        return result;
    }
    result->PlayerCharacterId = pc->KeyId;
    auto& powers = result->Powers();
    const auto add = [&powers](const std::string& id, std::shared_ptr<SpecialPower> special, int baseLevel) {
        auto power = std::make_shared<InstancedSpecialPower>();
        power->SpecialIdKey = id;
        power->Special = std::move(special);
        power->BaseLevel = baseLevel;
        powers.push_back(std::move(power));
    };
    const ICharacterClass* charClass = pc->CharClass.get();
    if (charClass) {
        add(charClass->CCInnateSpecialId(), charClass->CCInnateSpecial(), 1);
    }
    if (const Race* race = pc->CharRace.get()) {
        // The powers list holds at most the class innate entry at this point, so this search
        // really asks whether the race grants the same power as the class.
        auto same = std::find_if(powers.begin(), powers.end(),
                                 [race](const auto& p) { return p->SpecialIdKey == race->InnateSpecialId; });
        if (same != powers.end()) {
            ++(*same)->BaseLevel;
        } else {
            add(race->InnateSpecialId, race->InnateSpecial, 1);
        }
    }
    if (charClass) {
        for (const auto& move : charClass->CCMoves()) {
            // A move without a power id cannot be matched against the others or saved under a key,
            // so it is left out.
            if (!move || IsBlank(move->SpecialPowerId)) {
                continue;
            }
            // The search covers the moves added in earlier turns of this loop as well as the
            // innate powers. A move listed twice is added once, and a move that repeats an innate
            // power does not lower its level.
            const bool held = std::any_of(powers.begin(), powers.end(), [&move](const auto& p) {
                return p->SpecialIdKey == move->SpecialPowerId;
            });
            if (!held) {
                // Moves start at base level 0: they are listed for the character but, unlike
                // innate powers, bring no level of their own.
                add(move->SpecialPowerId, move->SpecialPower, 0);
            }
        }
    }
    return result;
}

// Turns the stored JSON of one reward into its typed object, in place. Every failure handled here
// ends in a plain return with the item still holding its text, so one bad record does not stop the
// loop that called this or lose what was stored.
void JsonMixedSODataSource::ParseRewardHistoryItem(const std::shared_ptr<RewardHistoryItem>& item) {
    if (!item) {
        return;
    }
    const RewardType type = item->RewardType;
    // The stored number is bounded on both sides before it is used as a kind: anything below 0 or
    // above EventCollectible is left untyped, without a log line or report. Tower treasures leave
    // here for the same early return.
    if (type == RewardType::TowerTreasure || static_cast<int>(type) < 0 ||
        static_cast<int>(type) > static_cast<int>(RewardType::EventCollectible)) {
        return;
    }
    // A reward without JSON has nothing to type; its record stays as stored.
    if (IsBlank(item->RewardJson)) {
        Debug::LogErrorFormat("Skipped a stored reward of type {0} from {1}: it holds no reward",
                              static_cast<int>(type), item->SourceId);
        ReportPlayerState("Stored reward without JSON, type " + std::to_string(static_cast<int>(type)));
        return;
    }
    std::shared_ptr<IReward> reward;
    try {
        // value_or(nullptr) folds a kind with no reader and a reader that found nothing into one
        // null, which is tested below. Only invalid JSON is caught; any other exception goes on to
        // the caller.
        reward = ReadStoredReward(type, item->RewardJson).value_or(nullptr);
    } catch (const engine::InvalidJsonError& error) {
        Debug::LogErrorFormat("Skipped a stored reward of type {0}: {1}", static_cast<int>(type),
                              error.what());
        ReportPlayerState(std::string("Stored reward with invalid JSON: ") + error.what());
        return;
    }
    if (!reward) {
        return;
    }
    // The item and the local pointer share one object, so the gear link made below also shows in
    // the item.
    item->SetRewardItem(reward);
    if (type == RewardType::Gear) {
        // The static_cast relies on the typed reader making a GearReward for the Gear kind. A
        // change to that mapping must be matched here, since a wrong type would not be detected.
        auto& gear = static_cast<GearReward&>(*reward);
        // BaseItem is taken from the catalogue by slot and id. If the lookup has not been
        // provided, the reward still keeps its typed item and only this link is not made.
        if (gear.Item && playerStateCatalogue_.GearBySlotAndId) {
            gear.Item->BaseItem = playerStateCatalogue_.GearBySlotAndId(gear.Item->Slot, gear.Item->IdKey);
        }
    }
}

// The counterpart of ParseRewardHistoryItem for rewards held by value in an ad benefit, hence the
// reference parameter. It has its own range of kinds and makes no catalogue link for gear.
void JsonMixedSODataSource::ParseAdRewardHistoryItem(AdRewardHistoryItem& item) {
    if (!TypedForAdLadder(item.RewardType)) {
        return;
    }
    if (IsBlank(item.RewardJson)) {
        Debug::LogErrorFormat("Skipped an ad benefit's reward of type {0}: it holds no reward",
                              static_cast<int>(item.RewardType));
        ReportPlayerState("Ad benefit reward without JSON, type " +
                          std::to_string(static_cast<int>(item.RewardType)));
        return;
    }
    try {
        // A null reward is not stored, so the item stays as it was loaded when its kind yields
        // nothing.
        if (auto reward = ReadStoredReward(item.RewardType, item.RewardJson).value_or(nullptr)) {
            item.SetRewardItem(std::move(reward));
        }
    } catch (const engine::InvalidJsonError& error) {
        Debug::LogErrorFormat("Skipped an ad benefit's reward: {0}", error.what());
        ReportPlayerState(std::string("Ad benefit reward with invalid JSON: ") + error.what());
    }
}

// Null chests are skipped here, while null rewards are left to ParseRewardHistoryItem, which
// returns at once for them.
void JsonMixedSODataSource::ParseChestRewards(const std::vector<std::shared_ptr<PurchasedChest>>& chests) {
    for (const auto& chest : chests) {
        if (!chest) {
            continue;
        }
        for (const auto& reward : chest->rewards) {
            ParseRewardHistoryItem(reward);
        }
    }
}

// Heroes and ordinary characters look their class up in separate catalogues, so IsHero must
// already be loaded. A lookup that was never provided counts as not found, which means that
// loading before the catalogue is set skips every character.
bool JsonMixedSODataSource::BindCatalogue(PlayerCharacter& pc, const std::string& fileName) {
    const PlayerStateCatalogue& catalogue = playerStateCatalogue_;
    if (pc.IsHero) {
        pc.CharClass = catalogue.HeroClassById ? catalogue.HeroClassById(pc.CharClassKeyId) : nullptr;
    } else {
        pc.CharClass =
            catalogue.CharacterClassById ? catalogue.CharacterClassById(pc.CharClassKeyId) : nullptr;
    }
    pc.CharRace = catalogue.RaceById ? catalogue.RaceById(pc.CharRaceKeyid) : nullptr;
    // Without its class and race a character has no powers or moves to play
    // with; it stays on disk untouched for a later catalogue that knows them.
    if (!pc.CharClass || !pc.CharRace) {
        // Only one cause is named. If class and race are both unknown, the class is reported and
        // the race shows up only once the class can be found.
        const std::string missing =
            !pc.CharClass ? "class \"" + pc.CharClassKeyId + "\"" : "race \"" + pc.CharRaceKeyid + "\"";
        Debug::LogErrorFormat("Skipped the character file {0}: its {1} is not in the catalogue", fileName,
                              missing);
        ReportPlayerState("Character file " + fileName + " skipped: " + missing + " is not in the catalogue");
        return false;
    }
    return true;
}

// Loads one folder in three steps: work out the file names, read each file, then link and repair
// the character. A file that fails any check is passed over, so the result can be shorter than the
// folder. The order matters: special powers need the class and race that BindCatalogue sets.
std::vector<std::shared_ptr<PlayerCharacter>> JsonMixedSODataSource::LoadCharacterFolder(
    const std::filesystem::path& folder, bool heroes) {
    // Hero keys end in a GUID, so no digit pattern fits them and any .json name is accepted.
    // Backups still fail, because the whole name must end in .json.
    static const std::regex heroName(".+\\.json");
    const std::regex& pattern = heroes ? heroName : CharacterFileName();
    const std::string userId = SignedInUserId();
    VaultreachFileManager& files = PlayerFiles();

    // A backup whose file is missing (a restore cut short) stands for its file.
    const std::vector<std::string> listed = engine::Files::ListFiles(folder);
    // A copy is extended while the loop walks the original, as appending to the vector being
    // iterated would invalidate its iterators.
    std::vector<std::string> names = listed;
    constexpr std::string_view kBackup = ".backup";
    for (const std::string& name : listed) {
        if (name.ends_with(kBackup)) {
            // PlayerCharacter3.json.backup is cut to PlayerCharacter3.json, and that name is added
            // only if the file itself is absent; otherwise the character would be loaded twice.
            // The binary search depends on ListFiles returning sorted names.
            std::string file = name.substr(0, name.size() - kBackup.size());
            if (!std::binary_search(listed.begin(), listed.end(), file)) {
                names.push_back(std::move(file));
            }
        }
    }
    // Names recovered from backups were appended at the end. Sorting puts them in their usual
    // place, which also fixes the order of the characters returned.
    std::sort(names.begin(), names.end());

    std::vector<std::shared_ptr<PlayerCharacter>> result;
    for (const std::string& name : names) {
        if (!std::regex_match(name, pattern)) {
            continue;
        }
        // The path may name a file that does not exist and has only a backup beside it. The store
        // is given the main name in both cases.
        std::shared_ptr<PlayerCharacter> pc = files.LoadPlayerCharacter(folder / name, userId);
        if (!pc) {
            continue;
        }
        // The key is read from inside the file and need not agree with the file's name, so it is
        // checked on its own before the character is accepted.
        if (!VaultreachFileManager::IsSafeKey(pc->KeyId)) {
            Debug::LogErrorFormat("Skipped the character file {0}: its key \"{1}\" cannot name a file", name,
                                  pc->KeyId);
            continue;
        }
        if (!BindCatalogue(*pc, name)) {
            continue;
        }
        // The powers are worked out afresh from the class and race on each load, replacing
        // whatever the file brought, so a catalogue change takes effect at the next load.
        pc->specialPowers = GetBaseSpecialPowers(pc);
        if (playerStateCatalogue_.GearBySlotAndId) {
            // Worn and carried items are gathered in one temporary list. It holds shared pointers,
            // so setting BaseItem through it changes the character's own items.
            std::vector<std::shared_ptr<InstancedItem>> items = pc->CombinedGearLoadout();
            items.insert(items.end(), pc->inventory.begin(), pc->inventory.end());
            for (const auto& item : items) {
                if (item) {
                    item->BaseItem = playerStateCatalogue_.GearBySlotAndId(item->Slot, item->IdKey);
                }
            }
        }
        if (!pc->purchasedChests.empty()) {
            ParseChestRewards(pc->purchasedChests);
        }
        // Taken by reference, so the assignment below writes back into the character. Repeats are
        // dropped and the first occurrence keeps its place: steps 2, 5, 2 become 2, 5.
        auto& steps = pc->tutorialStatus.CompletedSteps();
        if (!steps.empty()) {
            std::vector<TutorialSteps> distinct;
            for (TutorialSteps step : steps) {
                if (std::find(distinct.begin(), distinct.end(), step) == distinct.end()) {
                    distinct.push_back(step);
                }
            }
            steps = std::move(distinct);
        }
        // Boost links are made for ordinary characters only. Unlike the gear link above, a missing
        // lookup sets the link to null instead of leaving it untouched.
        if (!heroes && pc->Boosts) {
            for (const auto& boost : pc->Boosts->Items()) {
                if (boost) {
                    boost->Boost = playerStateCatalogue_.CharacterBoostById
                                       ? playerStateCatalogue_.CharacterBoostById(boost->IdKey)
                                       : nullptr;
                }
            }
        }
        result.push_back(std::move(pc));
    }
    return result;
}

std::vector<std::shared_ptr<PlayerCharacter>> JsonMixedSODataSource::GetPlayerCharacters() {
    const std::filesystem::path folder = PlayerFiles().CharacterFolder();
    // The folder is created before it is listed, so a first start finds an empty folder and
    // returns no characters.
    engine::Files::CreateFolders(folder);
    return LoadCharacterFolder(folder, false);
}

std::vector<std::shared_ptr<PlayerCharacter>> JsonMixedSODataSource::GetHeroes() {
    const std::filesystem::path folder = PlayerFiles().HeroFolder();
    // A missing hero folder simply means no heroes. Unlike the character folder, it is not created
    // by a read.
    if (!engine::Files::FolderExists(folder)) {
        return {};
    }
    return LoadCharacterFolder(folder, true);
}

void JsonMixedSODataSource::SaveHero(const std::shared_ptr<PlayerCharacter>& pc) {
    // The check guards only the dereference; a null hero is still passed on to the store. Rewards
    // go first so that the file is written from their updated text.
    if (pc) {
        SerializeDirtyCharacterRewards(*pc);
    }
    PlayerFiles().SavePlayerCharacter(pc);
}

void JsonMixedSODataSource::SavePlayerCharacter(const std::shared_ptr<PlayerCharacter>& pc) {
    if (pc) {
        // Covers chests and questing payouts, the two places where a character file holds rewards.
        // A new reward list on PlayerCharacter must be added to SerializeDirtyCharacterRewards, or
        // its changes would miss this step.
        SerializeDirtyCharacterRewards(*pc);
    }
    PlayerFiles().SavePlayerCharacter(pc);
}

void JsonMixedSODataSource::DeletePlayerCharacterFile(const std::shared_ptr<PlayerCharacter>& character) {
    PlayerFiles().RemovePlayerCharacter(character);
}

namespace {

// Starting values shared by a new character and a new hero.
void StartCharacter(PlayerCharacter& pc, const std::shared_ptr<ICharacterClass>& cc,
                    const std::shared_ptr<Race>& r, bool genderFemale, const std::string& displayName,
                    std::int64_t now, const VersionConfig* config) {
    // Class and race may each be null: the link then stays null and the stored key is empty.
    // LoadCharacterFolder would skip such a character later, as the catalogue must know both keys.
    pc.CharClassKeyId = cc ? cc->CCKeyId() : std::string();
    pc.CharClass = cc;
    pc.CharRace = r;
    pc.CharRaceKeyid = r ? r->KeyId : std::string();
    pc.GenderFemale = genderFemale;
    pc.DisplayName = displayName;
    pc.LastActivatedDate = now;
    pc.CurrentLevel = 1;
    pc.xPEarned = QMBigInteger(0);
    pc.xpSpent = QMBigInteger(0);
    // Everything above is set with or without a configuration. Gold, mana and stamina depend on
    // it, so on this path they keep the values of a newly constructed PlayerCharacter.
    if (!config) {
        Debug::LogError("A new character was made before the version config arrived; it starts at zero");
        return;
    }
    pc.goldEarned = QMBigInteger(config->PrestigeConfig.InitialGoldEarned);
    // The whole record is reset before earned and max are filled in, so no other field of it
    // carries a value over.
    pc.ManaInfo = ResourceInfo{};
    pc.ManaInfo.earned = config->ResourcesConfig.InitialMana;
    pc.ManaInfo.max = config->ResourcesConfig.DefaultMaxMana;
    pc.StaminaInfo = ResourceInfo{};
    pc.StaminaInfo.max = config->ResourcesConfig.DefaultMaxStamina;
    pc.StaminaInfo.earned = config->ResourcesConfig.InitialStamina;
}

// The first decimal digit of a key, or none.
std::optional<int> FirstDigit(const std::string& key) {
    // Works on a bare key and on a file name alike: PlayerCharacter7 and PlayerCharacter7.json
    // both give 7. Subtracting '0' turns the digit character into its number.
    const auto at =
        std::find_if(key.begin(), key.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
    return at == key.end() ? std::nullopt : std::optional<int>(*at - '0');
}

}  // namespace

// Finds a free number, then builds the character in memory only. Until the caller adds it to the
// party or saves it, a second call would pick the same number, because numbers are collected from
// party members and files on disk.
std::shared_ptr<PlayerCharacter> JsonMixedSODataSource::CreatePlayerCharacter(
    const std::shared_ptr<CharacterParty>& cp, const std::shared_ptr<CharacterClass>& cc,
    const std::shared_ptr<Race>& r, bool genderFemale, const std::string& displayName) {
    std::set<int> used;
    int largest = 0;
    auto use = [&](const std::string& key) {
        if (const auto digit = FirstDigit(key)) {
            used.insert(*digit);
            largest = std::max(largest, *digit);
        }
    };
    // A null party is allowed; the files on disk then decide alone which numbers are taken.
    if (cp) {
        for (const auto& member : cp->members) {
            if (member) {
                use(member->KeyId);
            }
        }
    }
    // A character file the list skipped (its class or race unknown to this
    // catalogue) still owns its key: a new character must not overwrite it.
    const std::filesystem::path folder = PlayerFiles().CharacterFolder();
    if (engine::Files::FolderExists(folder)) {
        for (const std::string& name : engine::Files::ListFiles(folder)) {
            // The filter keeps backups out, along with other names whose first digit says nothing
            // about a character key.
            if (std::regex_match(name, CharacterFileName())) {
                use(name);
            }
        }
    }
    // The lowest gap below the largest used number wins, else the next one up. Used 0, 1 and 3
    // gives 2; used 0 and 1 gives 2; used 1 alone gives 0. With none used, largest is 0, the loop
    // does not run and the number is 1. With 0 to 9 all used it is 10, which is refused below.
    int number = largest + 1;
    for (int candidate = 0; candidate < largest; ++candidate) {
        if (!used.count(candidate)) {
            number = candidate;
            break;
        }
    }
    // A key of two digits would be a character the list never loads again.
    if (number > kMaxCharacterNumber) {
        Debug::LogError(
            "Refused to create a character: the party already holds the ten characters that "
            "PlayerCharacter0 to PlayerCharacter9 can name");
        return nullptr;
    }
    auto pc = std::make_shared<PlayerCharacter>();
    const auto config =
        playerStateCatalogue_.CurrentVersionConfig ? playerStateCatalogue_.CurrentVersionConfig() : nullptr;
    StartCharacter(*pc, cc, r, genderFemale, displayName, RealNowUnixSeconds(), config.get());
    // The key must be set before the next line, because GetBaseSpecialPowers copies it into the
    // powers as their owner.
    pc->KeyId = "PlayerCharacter" + std::to_string(number);
    pc->specialPowers = GetBaseSpecialPowers(pc);
    return pc;
}

// The party is not consulted, since a generated GUID needs no search for a free number and sets no
// limit on how many heroes there are. Like CreatePlayerCharacter, this writes no file.
std::shared_ptr<PlayerCharacter> JsonMixedSODataSource::CreateHero(const std::shared_ptr<CharacterParty>&,
                                                                   const std::shared_ptr<HeroClass>& cc,
                                                                   const std::shared_ptr<Race>& r,
                                                                   bool genderFemale,
                                                                   const std::string& displayName) {
    auto pc = std::make_shared<PlayerCharacter>();
    const auto config =
        playerStateCatalogue_.CurrentVersionConfig ? playerStateCatalogue_.CurrentVersionConfig() : nullptr;
    StartCharacter(*pc, cc, r, genderFemale, displayName, RealNowUnixSeconds(), config.get());
    pc->IsHero = true;
    // Both flags mark choices still open, although a display name and a gender have already been
    // filled in from the arguments.
    pc->HeroInfo.PendingNameCreate = true;
    pc->HeroInfo.PendingGenderSelect = true;
    pc->KeyId = "Hero" + engine::Random::Game().NewGuid();
    pc->specialPowers = GetBaseSpecialPowers(pc);
    return pc;
}

// Loads the party and, on the way, moves any chests still in the party file into the shared chest
// pool. Once that has been saved the party's list is empty, so later loads skip the whole block.
std::shared_ptr<CharacterParty> JsonMixedSODataSource::GetCharacterParty(bool) {
    VaultreachFileManager& files = PlayerFiles();
    const std::string userId = SignedInUserId();
    files.LoadCharacterParty(*SO_CharacterParty, userId);
    const std::shared_ptr<CharacterParty> party = SO_CharacterParty->Value;
    if (party && !party->purchasedChests.empty()) {
        // Rewards are typed before the move because the pool is not parsed again afterwards:
        // GetPartyChests returns a pool that is not empty as it stands.
        ParseChestRewards(party->purchasedChests);
        // The move appends to the chests on disk, not to a pool that is
        // still empty at start-up, or the chest file would lose its chests.
        if (SO_PartyChests->Value()->RoyalChests().empty()) {
            files.LoadPartyChests(*SO_PartyChests, userId);
            ParseChestRewards(SO_PartyChests->Value()->RoyalChests());
        }
        // The reference is taken only after the possible load, which may have replaced the list.
        // With 2 chests in the pool and 3 in the party, the pool ends with 5 and the party with
        // none.
        auto& royal = SO_PartyChests->Value()->RoyalChests();
        royal.insert(royal.end(), party->purchasedChests.begin(), party->purchasedChests.end());
        // Cleared before the party is saved, so that its file is written without the moved chests.
        // The pool holds shared pointers to them, so the chests themselves live on.
        party->purchasedChests.clear();
        // Chests first: a stop between the two writes can only leave a chest
        // in both files, never in neither.
        SavePartyChests();
        files.SaveCharacterParty(party);
    }
    return SO_CharacterParty->Value;
}

void JsonMixedSODataSource::SaveCharacterParty(const std::shared_ptr<CharacterParty>&, bool) {
    // The arguments are ignored and the party held by the bound asset is what gets written. A
    // caller that edits a separate copy would see none of it saved.
    if (SO_CharacterParty->Value) {
        SerializeDirtyChestRewards(SO_CharacterParty->Value->purchasedChests);
    }
    PlayerFiles().SaveCharacterParty(SO_CharacterParty->Value);
}

// Runs in passes: read and cap, type each reward, then give ids to gear and enchants that lack
// one. The ids come last because they sit on the typed objects. The character id and the flag are
// not used; a missing cap is passed on as the largest size_t, which no list reaches.
std::shared_ptr<RewardHistory> JsonMixedSODataSource::GetRewardHistoryForCharacter(const std::string&, bool,
                                                                                    std::optional<std::size_t> cap) {
    // Held to its cap as it is read, before the records are typed: a history
    // an older build let grow would otherwise have thousands made, typed and
    // written back to text only to be dropped.
    const std::optional<std::size_t> read = PlayerFiles().LoadRewardHistoryHeldToCap(
        *SO_RewardHistory, SignedInUserId(), cap.value_or(std::numeric_limits<std::size_t>::max()));
    const std::shared_ptr<RewardHistory>& history = SO_RewardHistory->Value();
    // The count before the cut comes from the read when there was one, else from the list in
    // memory. A file of 5000 records with a cap of 200 gives 5000 here, although the list already
    // holds 200.
    const std::size_t before = read.value_or(history->historyItems.size());
    if (cap && before > *cap) {
        // A history the read left in place (no file, or one that does not read) is held all the same.
        if (!read) {
            HoldRewardHistoryToCap(history->historyItems, *cap);
        }
        Debug::Log("The reward history held " + std::to_string(before) + " records; kept " +
                   std::to_string(history->historyItems.size()));
    }
    if (history->historyItems.empty()) {
        return history;
    }
    for (const auto& item : history->historyItems) {
        ParseRewardHistoryItem(item);
    }
    // Items whose reward could not be typed are skipped, as there is no object to carry an id. A
    // new id is set in memory; this method does not write the file.
    for (const auto& item : history->historyItems) {
        if (!item || !item->RewardItem()) {
            continue;
        }
        if (item->RewardType == RewardType::Gear) {
            // The stored kind and the actual object are checked separately: if they disagree, the
            // cast gives null and the item is passed over.
            auto* gear = dynamic_cast<GearReward*>(item->RewardItem().get());
            if (gear && gear->Item && IsBlank(gear->Item->UniqueId)) {
                gear->Item->UniqueId = engine::Random::Game().NewGuid();
            }
        }
    }
    for (const auto& item : history->historyItems) {
        if (!item || !item->RewardItem()) {
            continue;
        }
        if (item->RewardType == RewardType::Enchant) {
            auto* enchant = dynamic_cast<EnchantReward*>(item->RewardItem().get());
            // Only a blank id is replaced. An existing one must stay, or the same enchant would
            // appear under a new identity after each load.
            if (enchant && enchant->Item && IsBlank(enchant->Item->UniqueId)) {
                enchant->Item->UniqueId = engine::Random::Game().NewGuid();
            }
        }
    }
    return SO_RewardHistory->Value();
}

void JsonMixedSODataSource::SaveRewardHistory(const std::string&,
                                              const std::shared_ptr<RewardHistory>& history) {
    // The given history has its rewards serialized, but the file is written from the bound asset.
    // Pass the object that GetRewardHistoryForCharacter returned, so that both are the same.
    if (history) {
        SerializeDirtyRewards(history->historyItems);
    }
    PlayerFiles().SaveRewardHistory(SO_RewardHistory->Value());
}

void JsonMixedSODataSource::ClearRewardHistory(const std::string&) {
    // Memory and file are cleared together; with the list left in place, the next save would write
    // the old records back.
    SO_RewardHistory->Value()->historyItems.clear();
    PlayerFiles().RemoveRewardHistory();
}

std::shared_ptr<MessageHistory> JsonMixedSODataSource::GetMessageHistory(bool) {
    PlayerFiles().LoadMessageHistory(*SO_MessageHistory, SignedInUserId());
    // Rewards sent with messages are stored as text like any others, so they pass through the same
    // typing step. A message without rewards just gives an empty loop.
    for (const auto& message : SO_MessageHistory->Value()->Messages()) {
        if (!message) {
            continue;
        }
        for (const auto& reward : message->rewardList) {
            ParseRewardHistoryItem(reward);
        }
    }
    return SO_MessageHistory->Value();
}

void JsonMixedSODataSource::SaveMessageHistory(const std::shared_ptr<MessageHistory>& history) {
    if (history) {
        // The rewards of all messages are collected so that one call handles them. The list copies
        // pointers, not rewards, so the update reaches the messages themselves.
        std::vector<std::shared_ptr<RewardHistoryItem>> rewards;
        for (const auto& message : history->Messages()) {
            if (message) {
                rewards.insert(rewards.end(), message->rewardList.begin(), message->rewardList.end());
            }
        }
        SerializeDirtyRewards(rewards);
    }
    PlayerFiles().SaveMessageHistory(SO_MessageHistory->Value());
}

std::shared_ptr<RewardHistory> JsonMixedSODataSource::GetDailyRewardHistory(bool) {
    PlayerFiles().LoadDailyRewardHistory(*SO_DailyRollRewardHistory, SignedInUserId());
    // Daily rewards are typed but, unlike the main history, are neither held to a cap nor given
    // missing ids.
    for (const auto& item : SO_DailyRollRewardHistory->Value()->historyItems) {
        ParseRewardHistoryItem(item);
    }
    return SO_DailyRollRewardHistory->Value();
}

void JsonMixedSODataSource::SaveDailyRewardHistory(const std::shared_ptr<RewardHistory>& history) {
    if (history) {
        // As with the main reward history, the argument is serialized and the bound history is
        // written, so they need to be one object.
        SerializeDirtyRewards(history->historyItems);
    }
    PlayerFiles().SaveDailyRollRewardHistory(SO_DailyRollRewardHistory->Value());
}

void JsonMixedSODataSource::ClearDailyRewardHistory(const std::string&) {
    SO_DailyRollRewardHistory->Value()->historyItems.clear();
    PlayerFiles().RemoveDailyRollRewardHistory();
}

std::vector<std::shared_ptr<PurchasedChest>> JsonMixedSODataSource::GetPartyChests() {
    // A pool with chests in it is taken as already loaded and typed, so the file is not read over
    // unsaved changes. An empty pool is read from disk on each call. The returned vector is a
    // copy: adding to it does not change the pool, but changing a chest does.
    if (!SO_PartyChests->Value()->RoyalChests().empty()) {
        return SO_PartyChests->Value()->RoyalChests();
    }
    PlayerFiles().LoadPartyChests(*SO_PartyChests, SignedInUserId());
    if (SO_PartyChests->Value()->RoyalChests().empty()) {
        return {};
    }
    ParseChestRewards(SO_PartyChests->Value()->RoyalChests());
    return SO_PartyChests->Value()->RoyalChests();
}

void JsonMixedSODataSource::SavePartyChests() {
    // The whole pool is written, not a difference. Saving a pool that was never loaded would
    // therefore write it as empty, which is why GetCharacterParty loads it before adding chests.
    SerializeDirtyChestRewards(SO_PartyChests->Value()->RoyalChests());
    PlayerFiles().SavePartyChests(SO_PartyChests->Value());
}

std::vector<std::shared_ptr<PurchasedChest>> JsonMixedSODataSource::GetGachaChests() {
    // Follows the same rule as the party chests: memory wins once it holds anything, and the file
    // is read only while the list is empty.
    if (!SO_GachaChests->Value()->Chests().empty()) {
        return SO_GachaChests->Value()->Chests();
    }
    PlayerFiles().LoadGachaChests(*SO_GachaChests, SignedInUserId());
    if (SO_GachaChests->Value()->Chests().empty()) {
        return {};
    }
    ParseChestRewards(SO_GachaChests->Value()->Chests());
    return SO_GachaChests->Value()->Chests();
}

void JsonMixedSODataSource::SaveGachaChests() {
    // The bound pool is the only source here, so a chest must be added to it, not to the copy that
    // GetGachaChests returns.
    SerializeDirtyChestRewards(SO_GachaChests->Value()->Chests());
    PlayerFiles().SaveGachaChests(SO_GachaChests->Value());
}

void JsonMixedSODataSource::LoadAdLadderStatus() {
    PlayerFiles().LoadAdLadderStatus(*SO_AdLadderStatus, SignedInUserId());
    // The result is left in the bound asset, not returned. Each reward is passed by reference, so
    // the typed object lands in the benefit itself.
    for (const auto& benefit : SO_AdLadderStatus->Value()->Rewards()) {
        if (benefit) {
            ParseAdRewardHistoryItem(benefit->Reward);
        }
    }
}

void JsonMixedSODataSource::SaveAdLadderStatus(const std::shared_ptr<AdLadderStatus>&, bool) {
    // Both arguments are ignored; changes must be made on the status held by the asset to be
    // written.
    PlayerFiles().SaveAdLadderStatus(SO_AdLadderStatus->Value());
}

std::shared_ptr<PartyDungeons> JsonMixedSODataSource::GetPartyDungeons(bool) {
    PlayerFiles().LoadPartyDungeons(*SO_PartyDungeons, SignedInUserId());
    return SO_PartyDungeons->Value();
}

void JsonMixedSODataSource::SavePartyDungeons(const std::shared_ptr<PartyDungeons>&) {
    // Rewards pending in each dungeon are brought up to date first. Like the write after it, this
    // goes over the bound dungeons and not the argument.
    for (const auto& dungeon : SO_PartyDungeons->Value()->DungeonInfo()) {
        if (dungeon) {
            SerializeDirtyRewards(dungeon->PendingRewards);
        }
    }
    PlayerFiles().SavePartyDungeons(SO_PartyDungeons->Value());
}

std::shared_ptr<InstancedDungeon> JsonMixedSODataSource::LoadCurrentDungeon(bool) {
    PlayerFiles().LoadCurrentDungeon(*SO_CurrentDungeon, SignedInUserId());
    return SO_CurrentDungeon->Value;
}

void JsonMixedSODataSource::SaveCurrentDungeon(const std::shared_ptr<InstancedDungeon>&) {
    // Writes the dungeon the asset holds at this moment, so a new dungeon must be placed in the
    // asset before this call.
    PlayerFiles().SaveCurrentDungeon(SO_CurrentDungeon->Value);
}

void JsonMixedSODataSource::RemoveCurrentDungeon() {
    // Only the store is told to remove the dungeon. The asset's Value is not cleared here, so a
    // later SaveCurrentDungeon would hand the same dungeon to the store again.
    PlayerFiles().RemoveCurrentDungeon();
}

std::shared_ptr<void> JsonMixedSODataSource::GroupSaves() {
    // The handle comes from the store with its type erased, so a caller can do no more than hold
    // it and let it go.
    return PlayerFiles().GroupSaves();
}

// Turns a failed write into false plus a log line, so callers must check the result instead of
// expecting an exception. PlayerFiles is called inside the try, so a failure to reach the store is
// reported the same way.
bool JsonMixedSODataSource::WriteHeldSaves() {
    try {
        PlayerFiles().WriteHeldSaves();
        return true;
    } catch (const std::exception& error) {
        Debug::LogErrorFormat("The held saves were not written: {0}", error.what());
        return false;
    }
}

std::shared_ptr<TowerCombatStatus> JsonMixedSODataSource::LoadTowerCombatStatus(bool) {
    PlayerFiles().LoadTowerCombatStatus(*SO_TowerCombatStatus, SignedInUserId());
    return SO_TowerCombatStatus->Value();
}

void JsonMixedSODataSource::SaveTowerCombatStatus(const std::shared_ptr<TowerCombatStatus>& status) {
    // Unlike most saves here, this one writes the status it is given and does not look at the
    // bound asset.
    PlayerFiles().SaveTowerCombatStatus(status);
}

std::shared_ptr<VaultreachPlayerSettings> JsonMixedSODataSource::GetPlayerSettings() {
    PlayerFiles().LoadPlayerSettings(*SO_PlayerSettings, SignedInUserId());
    return SO_PlayerSettings->Value;
}

void JsonMixedSODataSource::SavePlayerSettings(const std::shared_ptr<VaultreachPlayerSettings>&) {
    // The argument is not read; settings have to be changed on the object that GetPlayerSettings
    // returned for them to reach the file.
    PlayerFiles().SavePlayerSettings(SO_PlayerSettings->Value);
}

}  // namespace vr
