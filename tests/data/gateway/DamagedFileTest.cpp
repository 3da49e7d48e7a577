/*
 * Saves player files through VaultreachFileManager, damages them on disk in set ways, loads them
 * again and checks what comes back, what is reported and which files remain. Most record types go
 * through one table, kPlainKinds, whose entries know how to save a marker text, find the file and
 * read the marker back. Characters, parties, settings, boosts and event collectibles have rules of
 * their own and get separate tests. A recurring pattern is to save twice, so that the file holds
 * the newer record and its backup the older one; the marker found after the load then tells which
 * was read.
 */
#include "data/gateway/VaultreachFileManager.h"

#include "app/records/VaultreachPlayerSettings.h"
#include "characters/records/CharacterParty.h"
#include "characters/records/PlayerCharacter.h"
#include "chests/records/GachaChests.h"
#include "chests/records/PartyChests.h"
#include "data/gateway/PlayerFileTestSupport.h"
#include "dungeons/records/InstancedDungeon.h"
#include "dungeons/records/PartyDungeons.h"
#include "events/records/InstancedEventCollectibles.h"
#include "events/records/InstancedEventDungeon.h"
#include "loot/records/RewardHistory.h"
#include "messages/records/MessageHistory.h"
#include "platform/engine/Files.h"
#include "progress/records/PlayerAchievements.h"
#include "progress/records/PlayerDailies.h"
#include "progress/records/PlayerHistory.h"
#include "store/records/AdLadderStatus.h"
#include "tower/records/TowerCombatStatus.h"

#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <string>

namespace vr {
namespace {

using engine::Files;
using Path = std::filesystem::path;

// EmptyObject is the odd one out: its text is valid JSON, so several record types accept it as a
// record with default fields. The other four leave text that does not parse.
enum class Damage { Truncated, ZeroFilled, BitFlipped, EmptyObject, Empty };

// Returns the damaged text and leaves the input as it was. The input must not be empty, because
// the bit flip changes its first character.
std::string Damaged(const std::string& good, Damage damage) {
    switch (damage) {
        case Damage::Truncated:
            // Of a 40-character text the first 20 remain, so the closing brace is lost.
            return good.substr(0, good.size() / 2);
        case Damage::ZeroFilled:
            // Keeps the length, so a check of the file's size alone would not notice this damage.
            return std::string(good.size(), '\0');
        case Damage::BitFlipped: {
            std::string text = good;
            // Flips one bit of the opening brace: 0x7B becomes 0x7F, a control character that
            // cannot start a JSON value.
            text[0] = static_cast<char>(text[0] ^ 0x04);
            return text;
        }
        case Damage::EmptyObject:
            return "{}";
        case Damage::Empty:
            return "";
    }
    return good;
}

// The result becomes part of a test name, for which GoogleTest accepts ASCII letters, digits and
// underscores.
const char* NameOf(Damage damage) {
    switch (damage) {
        case Damage::Truncated:
            return "Truncated";
        case Damage::ZeroFilled:
            return "ZeroFilled";
        case Damage::BitFlipped:
            return "BitFlipped";
        case Damage::EmptyObject:
            return "EmptyObject";
        case Damage::Empty:
            return "Empty";
    }
    return "";
}

// One kind of file: how to save a record carrying a marker text, where it
// lands, and the marker a load leaves in a holder that held "held" before.
struct Kind {
    // Serves as part of the test name and as the key for KindNamed, so it must be unique in the
    // table and free of spaces and punctuation.
    const char* name;
    std::function<void(VaultreachFileManager&, const std::string& marker)> save;
    // Worked out from the manager at call time, because the table is built before any fixture and
    // its folders exist.
    std::function<Path(const VaultreachFileManager&)> path;
    // Returns the marker, "" for a record without one, "held" if the load left the holder alone,
    // or "none" for a null record in holders with a plain Value field.
    std::function<std::string(VaultreachFileManager&, const std::string& user)> load;
};

// An empty list gives "", which is also what a default record read from "{}" yields. The first
// element must not be null, as it is dereferenced.
template <class T>
std::string FirstOr(const std::vector<std::shared_ptr<T>>& list, std::string T::*field) {
    return list.empty() ? std::string() : (*list.front()).*field;
}

// Reads "held" into a record holder, lets the store load, and reads the marker back.
template <class T, class Holder>
std::function<std::string(VaultreachFileManager&, const std::string&)> PlainLoad(
    void (VaultreachFileManager::*loadFn)(Holder&, const std::string&),
    std::function<void(T&, std::string)> put, std::function<std::string(const T&)> get) {
    // Captures by copy, since the returned function is stored in the table and runs long after
    // PlainLoad has returned.
    return [=](VaultreachFileManager& files, const std::string& user) {
        Holder holder;
        // The holder starts with a known record, so a load that fails and leaves it untouched can
        // be told from one that stored an empty record.
        auto held = std::make_shared<T>();
        put(*held, "held");
        // Holder types come in two shapes, one with SetValue and a Value() method, the other with
        // a public Value pointer. The requires test picks the branch at compile time, so the other
        // one need not compile for this Holder.
        if constexpr (requires { holder.SetValue(held); }) {
            holder.SetValue(held);
            (files.*loadFn)(holder, user);
            return get(*holder.Value());
        } else {
            holder.Value = held;
            (files.*loadFn)(holder, user);
            // Here the load may have set the pointer to null, so it is checked before get
            // dereferences it.
            return holder.Value ? get(*holder.Value) : std::string("none");
        }
    };
}

// The counterpart of PlainLoad. Each call saves a new record that carries nothing but the marker,
// so a marker found later belongs to exactly one save.
template <class T>
std::function<void(VaultreachFileManager&, const std::string&)> PlainSave(
    void (VaultreachFileManager::*saveFn)(const std::shared_ptr<T>&),
    std::function<void(T&, std::string)> put) {
    return [=](VaultreachFileManager& files, const std::string& marker) {
        auto record = std::make_shared<T>();
        put(*record, marker);
        (files.*saveFn)(record);
    };
}

// Builds the path below the character folder: the parts "pcs" and "pcs.json" give pcs/pcs.json in
// that folder.
std::function<Path(const VaultreachFileManager&)> In(std::initializer_list<const char*> parts) {
    // The names are copied because the array behind an initializer_list does not outlive the call,
    // while the returned function does.
    std::vector<std::string> names(parts.begin(), parts.end());
    return [names](const VaultreachFileManager& files) {
        Path path = files.CharacterFolder();
        for (const auto& name : names)
            path /= name;
        return path;
    };
}

// The trailing arguments are the path parts for In. The preprocessor splits arguments at commas
// outside parentheses, and braces do not protect them, so a lambda passed here must not have such
// a comma in its body. The holder type is not named; it is deduced from the Load method.
#define VR_PLAIN_KIND(label, Type, Load, Save, put, get, ...)                                           \
    Kind {                                                                                              \
        label, PlainSave<Type>(&VaultreachFileManager::Save, put), In({__VA_ARGS__}),                   \
            PlainLoad<Type>(&VaultreachFileManager::Load, std::function<void(Type&, std::string)>(put), \
                            std::function<std::string(const Type&)>(get))                               \
    }

// Builds a list item with one text field set. The field is chosen by a member pointer, so one
// helper serves the different item types.
template <class T>
std::shared_ptr<T> With(std::string marker, std::string T::*field) {
    auto record = std::make_shared<T>();
    (*record).*field = std::move(marker);
    return record;
}

// Each entry pairs a writer and a reader of the same field; if they named different fields, even
// the undamaged load would fail. A new entry joins the tests that run over the whole table, so its
// file must keep a backup and set damaged files aside like the others.
const Kind kPlainKinds[] = {
    VR_PLAIN_KIND(
        "PartyChests", PartyChests, LoadPartyChests, SavePartyChests,
        [](PartyChests& r, std::string m) {
            // The marker goes into the first item of a new record, which is where FirstOr looks
            // for it.
            r.purchasedChests.push_back(With(m, &PurchasedChest::DropTableId));
        },
        [](const PartyChests& r) { return FirstOr(r.purchasedChests, &PurchasedChest::DropTableId); }, "pcs",
        "pcs.json"),
    VR_PLAIN_KIND(
        "GachaChests", GachaChests, LoadGachaChests, SaveGachaChests,
        [](GachaChests& r, std::string m) { r.gachaChests.push_back(With(m, &PurchasedChest::DropTableId)); },
        [](const GachaChests& r) { return FirstOr(r.gachaChests, &PurchasedChest::DropTableId); }, "evt",
        "gcs.json"),
    VR_PLAIN_KIND(
        "AdLadder", AdLadderStatus, LoadAdLadderStatus, SaveAdLadderStatus,
        [](AdLadderStatus& r, std::string m) {
            r.rewards.push_back(With(m, &InstancedAdPermBenefit::IdKey));
        },
        [](const AdLadderStatus& r) { return FirstOr(r.rewards, &InstancedAdPermBenefit::IdKey); },
        "AdLadderStatus.json"),
    VR_PLAIN_KIND(
        "PartyDungeons", PartyDungeons, LoadPartyDungeons, SavePartyDungeons,
        [](PartyDungeons& r, std::string m) {
            r.dungeonInfo.push_back(With(m, &PartyDungeonInfo::DungeonIdKey));
        },
        [](const PartyDungeons& r) { return FirstOr(r.dungeonInfo, &PartyDungeonInfo::DungeonIdKey); },
        "PartyDungeons.json"),
    VR_PLAIN_KIND(
        "DungeonRun", InstancedDungeon, LoadCurrentDungeon, SaveCurrentDungeon,
        [](InstancedDungeon& r, std::string m) { r.DungeonIdKey = m; },
        [](const InstancedDungeon& r) { return r.DungeonIdKey; }, "CurrentDungeon.json"),
    VR_PLAIN_KIND(
        "TowerRun", TowerCombatStatus, LoadTowerCombatStatus, SaveTowerCombatStatus,
        [](TowerCombatStatus& r, std::string m) {
            r.partyMembers.push_back(With(m, &TowerPartyMember::IdKey));
        },
        [](const TowerCombatStatus& r) { return FirstOr(r.partyMembers, &TowerPartyMember::IdKey); },
        "TowerCombatStatus.json"),
    VR_PLAIN_KIND(
        "RewardHistory", RewardHistory, LoadRewardHistory, SaveRewardHistory,
        [](RewardHistory& r, std::string m) {
            r.historyItems.push_back(With(m, &RewardHistoryItem::SourceId));
        },
        [](const RewardHistory& r) { return FirstOr(r.historyItems, &RewardHistoryItem::SourceId); },
        "RewardHistory", "Rewards.json"),
    // In "DlyRwd" of the data folder itself.
    Kind{"DailyRollRewards",
         PlainSave<RewardHistory>(&VaultreachFileManager::SaveDailyRollRewardHistory,
                                  [](RewardHistory& r, std::string m) {
                                      // Written out without the macro, because the macro builds
                                      // its path with In, which starts from the character folder.
                                      r.historyItems.push_back(With(m, &RewardHistoryItem::SourceId));
                                  }),
         [](const VaultreachFileManager& files) { return files.DailyRewardHistoryPath(); },
         PlainLoad<RewardHistory>(
             &VaultreachFileManager::LoadDailyRewardHistory,
             std::function<void(RewardHistory&, std::string)>([](RewardHistory& r, std::string m) {
                 r.historyItems.push_back(With(m, &RewardHistoryItem::SourceId));
             }),
             std::function<std::string(const RewardHistory&)>(
                 [](const RewardHistory& r) { return FirstOr(r.historyItems, &RewardHistoryItem::SourceId); }))},
    VR_PLAIN_KIND(
        "EventDungeonRun", InstancedEventDungeon, LoadCurrentEventDungeon, SaveCurrentEventDungeon,
        [](InstancedEventDungeon& r, std::string m) { r.EventDungeonIdKey = m; },
        [](const InstancedEventDungeon& r) { return r.EventDungeonIdKey; }, "CurrentEventDungeon.json"),
    VR_PLAIN_KIND(
        "Dailies", PlayerDailies, LoadPlayerDailyAchievements, SavePlayerDailyAchievements,
        [](PlayerDailies& r, std::string m) { r.dailies.push_back(With(m, &PlayerDaily::IdKey)); },
        [](const PlayerDailies& r) { return FirstOr(r.dailies, &PlayerDaily::IdKey); }, "DailyAch.json"),
    VR_PLAIN_KIND(
        "Achievements", PlayerAchievements, LoadPlayerAchievements, SavePlayerAchievements,
        [](PlayerAchievements& r, std::string m) {
            r.achieves.push_back(With(m, &PlayerAchievement::IdKey));
        },
        [](const PlayerAchievements& r) { return FirstOr(r.achieves, &PlayerAchievement::IdKey); },
        "GlblAch.json"),
    VR_PLAIN_KIND(
        "History", PlayerHistory, LoadPlayerHistory, SavePlayerHistory,
        [](PlayerHistory& r, std::string m) { r.metrics.push_back(With(m, &PlayerHistoryMetric::IdKey)); },
        [](const PlayerHistory& r) { return FirstOr(r.metrics, &PlayerHistoryMetric::IdKey); },
        "HistMet.json"),
    VR_PLAIN_KIND(
        "Messages", MessageHistory, LoadMessageHistory, SaveMessageHistory,
        [](MessageHistory& r, std::string m) { r.messages.push_back(With(m, &InstancedMessage::IdKey)); },
        [](const MessageHistory& r) { return FirstOr(r.messages, &InstancedMessage::IdKey); },
        "MessageHistory", "Messages.json"),
};

#undef VR_PLAIN_KIND

class DamageFixture : public testing::PlayerFilesFixture {
protected:
    // "PlayerCharacter1" saved as "previous", then as "good"; its file's path.
    Path SaveCharacterTwice() {
        // The same object is saved twice under one KeyId, so the second save leaves "good" in the
        // file and "previous" in the backup.
        auto pc = std::make_shared<PlayerCharacter>();
        pc->KeyId = "PlayerCharacter1";
        pc->DisplayName = "previous";
        files.SavePlayerCharacter(pc);
        pc->DisplayName = "good";
        files.SavePlayerCharacter(pc);
        return CharacterFolder() / "PlayerCharacter1.json";
    }
    // Loads the party once before any test body runs. The holder is thrown away; what counts is
    // that this first load is over before files are saved and reports are counted.
    DamageFixture() {
        CharacterPartyVariable party;
        files.LoadCharacterParty(party, user);
    }
    // Rewrites the file with a damaged form of its present text, so the file must already exist.
    // Inside the fixtures a call to Damage means this method, while Damage:: still names the enum,
    // since name lookup before :: skips functions.
    void Damage(const Path& path, Damage damage) {
        Files::WriteText(path, Damaged(Files::ReadText(path), damage));
    }
};

// Plain kinds: a damaged file keeps what the holder held and is reported; every
// kind keeps a backup, so an empty file is damage too; "{}" is a valid, empty record.
class PlainKindDamageTest : public DamageFixture,
                            public ::testing::WithParamInterface<std::tuple<Kind, Damage>> {};

// The record is saved once after the setup, so there is no older good save, and a damaged file has
// to leave the holder as it was.
TEST_P(PlainKindDamageTest, LoadGivesTheOutcomeOfItsDamage) {
    const auto& [kind, damage] = GetParam();
    kind.save(files, "good");
    // Guards the rest of the test: without it, a kind whose save or path is wrong could look like
    // one that handles damage.
    ASSERT_EQ(kind.load(files, user), "good") << "an undamaged file loads";
    Damage(kind.path(files), damage);
    const bool isDamage = damage != Damage::EmptyObject;
    // "{}" replaces the held record with a default one, whose marker is "". The other damages must
    // leave "held" in place.
    EXPECT_EQ(kind.load(files, user), damage == Damage::EmptyObject ? "" : "held");
    // The count covers both loads, so it also shows that the undamaged load reported nothing.
    EXPECT_EQ(reports.messages.size(), isDamage ? 1u : 0u);
}

const Damage kDamages[] = {Damage::Truncated, Damage::ZeroFilled, Damage::BitFlipped, Damage::EmptyObject,
                           Damage::Empty};

// Combines 13 kinds with 5 damages into 65 tests, with names such as PartyChests_Truncated.
INSTANTIATE_TEST_SUITE_P(Files, PlainKindDamageTest,
                         ::testing::Combine(::testing::ValuesIn(kPlainKinds), ::testing::ValuesIn(kDamages)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    NameOf(std::get<1>(info.param));
                         });

class SpecialKindDamageTest : public DamageFixture, public ::testing::WithParamInterface<Damage> {
protected:
    // Narrower than the rule for plain kinds, because an empty text does not count here. It fits
    // the settings copy and the event collectibles; the tests where an empty file is damage
    // compare with EmptyObject themselves.
    bool IsDamage() const { return GetParam() != Damage::EmptyObject && GetParam() != Damage::Empty; }
};

// Holds for all five damages: for a character even "{}" is not accepted, and the backup is read
// instead.
TEST_P(SpecialKindDamageTest, DamagedCharacterWithBackupIsRestoredFromIt) {
    const Path path = SaveCharacterTwice();
    Damage(path, GetParam());
    const auto back = files.LoadPlayerCharacter(path, user);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->DisplayName, "previous");
    // A character that could be restored is not reported, unlike a restored party.
    EXPECT_TRUE(reports.messages.empty());
    // The restore uses the backup up, so the next save starts a new one.
    EXPECT_FALSE(Files::FileExists(Files::BackupPathOf(path)));
    EXPECT_TRUE(Files::ListFiles(data.Path() / "tmp").empty()) << "nothing goes outside the data folder";
    EXPECT_TRUE(Files::FileExists(CharacterFolder() / "PlayerCharacter1.json.corrupt"))
        << "the damaged file is kept beside it";
}

// One save leaves no backup, so both attempts fail and each makes its own report.
TEST_P(SpecialKindDamageTest, DamagedCharacterWithoutBackupIsNoneWithTwoReports) {
    auto pc = std::make_shared<PlayerCharacter>();
    pc->KeyId = "PlayerCharacter1";
    files.SavePlayerCharacter(pc);
    const Path path = CharacterFolder() / "PlayerCharacter1.json";
    Damage(path, GetParam());
    EXPECT_EQ(files.LoadPlayerCharacter(path, user), nullptr);
    ASSERT_EQ(reports.messages.size(), 2u);
    // The order shows the sequence of attempts. The backup is reported first, with its full path,
    // and then the character file, by its name alone.
    EXPECT_EQ(reports.messages[0], "Invalid Character File. " + path.string() + ".backup - user-1");
    EXPECT_EQ(reports.messages[1], "Invalid Character File. PlayerCharacter1.json - user-1");
    EXPECT_TRUE(Files::FileExists(path)) << "the damaged file stays for the next attempt";
}

TEST_P(SpecialKindDamageTest, ADamagedPartyIsRestoredFromTheBackupOfItsPreviousSave) {
    auto party = std::make_shared<CharacterParty>();
    party->KeyId = "PlayerCharacterParty.json";
    party->ActivePlayerCharacterId = "older";
    files.SaveCharacterParty(party);
    party->ActivePlayerCharacterId = "newer";
    files.SaveCharacterParty(party);
    const Path path = CharacterFolder() / "PlayerCharacterParty.json";
    Damage(path, GetParam());
    CharacterPartyVariable holder;
    files.LoadCharacterParty(holder, user);
    ASSERT_NE(holder.Value, nullptr);
    // "{}" parses as a valid party, so the backup is not consulted and the checks for a restore do
    // not apply.
    if (GetParam() == Damage::EmptyObject) {
        return;
    }
    EXPECT_EQ(holder.Value->ActivePlayerCharacterId, "older");
    // The restore succeeded, yet the damage is still reported, once.
    EXPECT_EQ(reports.messages, std::vector<std::string>{"Invalid Party File. user-1"});
    EXPECT_TRUE(Files::FileExists(CharacterFolder() / "PlayerCharacterParty.json.corrupt"))
        << "the damaged file is kept beside it";
    // A second load into a new holder shows that the older party was put back on disk and not just
    // handed to the first holder.
    CharacterPartyVariable reread;
    files.LoadCharacterParty(reread, user);
    EXPECT_EQ(reread.Value->ActivePlayerCharacterId, "older") << "the restored file is the party file again";
}

TEST_P(SpecialKindDamageTest, DamagedPartyIsKeptAsideAndReplacedByAFreshOne) {
    auto party = std::make_shared<CharacterParty>();
    party->KeyId = "PlayerCharacterParty.json";
    party->ActivePlayerCharacterId = "good";
    files.SaveCharacterParty(party);
    const Path path = CharacterFolder() / "PlayerCharacterParty.json";
    // Without a backup to restore from.
    Files::DeleteFile(Files::BackupPathOf(path));
    Damage(path, GetParam());
    // Read before the load, because the load moves the damaged text aside and writes a new file in
    // its place.
    const std::string damaged = Files::ReadText(path);
    CharacterPartyVariable holder;
    files.LoadCharacterParty(holder, user);
    ASSERT_NE(holder.Value, nullptr);
    const Path corrupt = CharacterFolder() / "PlayerCharacterParty.json.corrupt";
    if (GetParam() == Damage::EmptyObject) {
        EXPECT_EQ(holder.Value->KeyId, "") << "\"{}\" is a valid party with every field at its default";
        EXPECT_FALSE(Files::FileExists(corrupt));
        return;
    }
    // These three values mark a party made anew: its KeyId is set, no character is active and
    // elementEarned starts at 10. The saved "good" is gone.
    EXPECT_EQ(holder.Value->KeyId, "PlayerCharacterParty.json");
    EXPECT_EQ(holder.Value->ActivePlayerCharacterId, "");
    EXPECT_EQ(holder.Value->elementEarned.Value().ToString(), "10");
    // An empty party file is damage too: it should hold the party.
    EXPECT_EQ(reports.messages, std::vector<std::string>{"Invalid Party File. user-1"});
    ASSERT_TRUE(Files::FileExists(corrupt));
    // The copy must equal the damaged text byte for byte, so that whatever can still be recovered
    // from it is not lost.
    EXPECT_EQ(Files::ReadText(corrupt), damaged);
    CharacterPartyVariable reread;
    files.LoadCharacterParty(reread, user);
    EXPECT_EQ(reread.Value->KeyId, "PlayerCharacterParty.json") << "the fresh party was written";
}

TEST_P(SpecialKindDamageTest, DamagedSettingsGiveFreshSettingsWrittenBackAndReportedAsSettings) {
    auto settings = std::make_shared<VaultreachPlayerSettings>();
    settings->CurrentLanguage = "good";
    files.SavePlayerSettings(settings);
    const Path path = files.SettingsFolder() / "PlayerSettings.json";
    Damage(path, GetParam());
    const std::string damaged = Files::ReadText(path);
    PlayerSettingsVariable holder;
    files.LoadPlayerSettings(holder, user);
    ASSERT_NE(holder.Value, nullptr);
    // True for all five damages: neither the default record from "{}" nor fresh settings carry the
    // saved language.
    EXPECT_EQ(holder.Value->CurrentLanguage, "");
    if (GetParam() == Damage::EmptyObject) {
        // The difficulty tells the two outcomes apart: NotSet comes from reading "{}", Normal from
        // settings made anew.
        EXPECT_EQ(holder.Value->CurrentDifficulty, DebugDifficulty::NotSet);
        EXPECT_TRUE(reports.messages.empty());
        return;
    }
    EXPECT_EQ(holder.Value->CurrentDifficulty, DebugDifficulty::Normal);
    EXPECT_EQ(reports.messages, std::vector<std::string>{"Invalid Json File PlayerSettings.json. user-1"});
    const Path corrupt = files.SettingsFolder() / "PlayerSettings.json.corrupt";
    // An empty file is reported and replaced like the others, but it has no content worth keeping,
    // so no copy is made.
    EXPECT_EQ(Files::FileExists(corrupt), IsDamage()) << "a damaged file is kept before it is replaced";
    if (IsDamage()) {
        EXPECT_EQ(Files::ReadText(corrupt), damaged);
    }
    PlayerSettingsVariable reread;
    files.LoadPlayerSettings(reread, user);
    EXPECT_EQ(reread.Value->CurrentDifficulty, DebugDifficulty::Normal) << "the fresh settings were written";
}

TEST_P(SpecialKindDamageTest, DamagedBoostFileLeavesTheCharacterWithoutBoosts) {
    auto pc = std::make_shared<PlayerCharacter>();
    pc->KeyId = "PlayerCharacter4";
    pc->Boosts = std::make_shared<PlayerCharacterBoosts>();
    pc->Boosts->items.push_back(std::make_shared<PlayerCharacterBoost>());
    files.SavePlayerCharacterBoosts(pc, user);
    Damage(CharacterFolder() / "Bst" / "PlayerCharacter4_bst.json", GetParam());
    // A second character object with the same KeyId and no boosts, so anything found in it
    // afterwards was read from the file, whose name is built from that KeyId.
    PlayerCharacter fresh;
    fresh.KeyId = "PlayerCharacter4";
    files.LoadPlayerCharacterBoosts(fresh, user);
    // "{}" gives a boosts record with an empty list, whereas damage leaves the pointer null. Code
    // that reads Boosts has to expect both.
    if (GetParam() == Damage::EmptyObject) {
        ASSERT_NE(fresh.Boosts, nullptr);
        EXPECT_TRUE(fresh.Boosts->items.empty());
    } else {
        EXPECT_EQ(fresh.Boosts, nullptr);
    }
    EXPECT_EQ(reports.messages.size(), GetParam() != Damage::EmptyObject ? 1u : 0u)
        << "an empty boosts file is damage";
}

TEST_P(SpecialKindDamageTest, DamagedEventCollectibleSetIsLeftOut) {
    auto set = std::make_shared<InstancedEventCollectibles>();
    set->SetIdKey = "SetA";
    files.SaveInstancedEventCollectibles(set);
    Damage(CharacterFolder() / "evt" / "cols" / "SetA.json", GetParam());
    // The list starts with the set already in it, so a size of 0 means that the load removed the
    // entry and did not merely fail to add one.
    std::vector<std::shared_ptr<InstancedEventCollectibles>> sets{set};
    files.LoadInstancedEventCollectibles(sets, user);
    EXPECT_EQ(sets.size(), GetParam() == Damage::EmptyObject ? 1u : 0u);
    // An empty file is left out without a report, which is why IsDamage is used here and not a
    // comparison with EmptyObject.
    EXPECT_EQ(reports.messages.size(), IsDamage() ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Files, SpecialKindDamageTest, ::testing::ValuesIn(kDamages),
                         [](const auto& info) { return std::string(NameOf(info.param)); });

// Big-number texts that are no number, each in place of a good one.
const char* const kBadNumbers[] = {"12x", "", " ", "--3", "7 7", "１２"};

class BadNumberTextTest : public DamageFixture, public ::testing::WithParamInterface<const char*> {
protected:
    // The saved text with the given field's number text replaced.
    static std::string WithNumber(const std::string& text, const std::string& field,
                                  const std::string& number) {
        // Group 1 runs from the field's name up to the opening quote of its ValueString, and the
        // rest of the pattern takes the old number with its closing quote. The \s* parts allow for
        // any spacing or line breaks in the saved JSON.
        const std::regex key("(\"" + field + R"("\s*:\s*\{\s*"ValueString"\s*:\s*")[^"]*")");
        // When the pattern finds nothing, regex_replace returns the text unchanged, and the tests
        // would then load a good number without noticing. This check names the field that was not
        // found.
        EXPECT_TRUE(std::regex_search(text, key)) << field;
        return std::regex_replace(text, key, "$1" + number + "\"");
    }
    // An empty text is the exception in the list: it is read as 0, so it calls for neither a
    // restore nor a report.
    bool IsBad() const { return std::string(GetParam()) != ""; }
};

TEST_P(BadNumberTextTest, CharacterWithABadNumberIsRestoredFromItsBackup) {
    auto pc = std::make_shared<PlayerCharacter>();
    pc->KeyId = "PlayerCharacter2";
    pc->goldEarned = QMBigInteger(11);
    files.SavePlayerCharacter(pc);
    pc->goldEarned = QMBigInteger(22);
    files.SavePlayerCharacter(pc);
    const Path path = CharacterFolder() / "PlayerCharacter2.json";
    Files::WriteText(path, WithNumber(Files::ReadText(path), "goldEarned", GetParam()));

    const auto back = files.LoadPlayerCharacter(path, user);
    ASSERT_NE(back, nullptr);
    // The file held 22 and its backup 11. A bad text therefore gives 11 from the backup, and the
    // empty text gives 0 from the file itself.
    EXPECT_EQ(back->goldEarned.Value().ToString(), IsBad() ? "11" : "0") << "read, not thrown later";
}

TEST_P(BadNumberTextTest, PartyWithABadNumberIsRestoredFromItsBackup) {
    auto party = std::make_shared<CharacterParty>();
    party->KeyId = "PlayerCharacterParty.json";
    party->elementEarned = QMBigInteger(77);
    files.SaveCharacterParty(party);
    party->elementEarned = QMBigInteger(88);
    files.SaveCharacterParty(party);
    const Path path = CharacterFolder() / "PlayerCharacterParty.json";
    Files::WriteText(path, WithNumber(Files::ReadText(path), "elementEarned", GetParam()));

    CharacterPartyVariable holder;
    files.LoadCharacterParty(holder, user);
    ASSERT_NE(holder.Value, nullptr);
    // The same pattern as for the character: 77 is the older save and 88 the one that was spoiled.
    // Here the restore is also reported.
    EXPECT_EQ(holder.Value->elementEarned.Value().ToString(), IsBad() ? "77" : "0");
    EXPECT_EQ(reports.messages.size(), IsBad() ? 1u : 0u);
}

TEST_P(BadNumberTextTest, PartyWithABadNumberAndNoBackupIsKeptAsideReportedAndReplaced) {
    auto party = std::make_shared<CharacterParty>();
    party->KeyId = "PlayerCharacterParty.json";
    party->elementEarned = QMBigInteger(77);
    files.SaveCharacterParty(party);
    const Path path = CharacterFolder() / "PlayerCharacterParty.json";
    Files::WriteText(path, WithNumber(Files::ReadText(path), "elementEarned", GetParam()));
    // Without this, the load would take the older save from the backup and no fresh party would be
    // made.
    Files::DeleteFile(Files::BackupPathOf(path));

    CharacterPartyVariable holder;
    files.LoadCharacterParty(holder, user);
    ASSERT_NE(holder.Value, nullptr);
    // 10 is the starting value of a party made anew, so it can be mistaken neither for the saved
    // 77 nor for the 0 of an empty text.
    EXPECT_EQ(holder.Value->elementEarned.Value().ToString(), IsBad() ? "10" : "0");
    EXPECT_EQ(reports.messages.size(), IsBad() ? 1u : 0u);
    EXPECT_EQ(Files::FileExists(CharacterFolder() / "PlayerCharacterParty.json.corrupt"), IsBad());
}

// Tests are named by index, Text0 onwards, because the texts contain characters that a test name
// may not have.
INSTANTIATE_TEST_SUITE_P(Texts, BadNumberTextTest, ::testing::ValuesIn(kBadNumbers),
                         [](const auto& info) { return "Text" + std::to_string(info.index); });

// The dungeon records and the saved run keep their previous save as a
// backup: a damaged file is read from it, and an ended run leaves none.
class DungeonFileBackupTest : public DamageFixture, public ::testing::WithParamInterface<Damage> {
protected:
    // Returns a reference into the static table, which stays valid for the whole run. An unknown
    // name throws, so a renamed kind fails the test at once instead of being skipped.
    const Kind& KindNamed(const std::string& name) {
        for (const Kind& kind : kPlainKinds) {
            if (kind.name == name) {
                return kind;
            }
        }
        throw std::runtime_error("no kind " + name);
    }
};

TEST_P(DungeonFileBackupTest, ADamagedDungeonFileIsReadFromTheBackup) {
    for (const char* name : {"PartyDungeons", "DungeonRun", "TowerRun", "EventDungeonRun"}) {
        const Kind& kind = KindNamed(name);
        kind.save(files, "previous");
        kind.save(files, "good");
        // Loading the undamaged file first shows that the newer save is preferred while it can be
        // read.
        ASSERT_EQ(kind.load(files, user), "good") << name;
        EXPECT_TRUE(Files::FileExists(Files::BackupPathOf(kind.path(files)))) << name;
        Damage(kind.path(files), GetParam());
        EXPECT_EQ(kind.load(files, user), "previous") << name;
    }
    // One report for each of the four damaged files; the four good loads before them add none.
    EXPECT_EQ(reports.messages.size(), 4u);
}

// Follows a file through two rounds of damage. The first load restores "previous" as the file, the
// save of "next" turns that into the backup, and the second damage must lead back to it. Had the
// damaged text become the backup, the last load could not return "previous".
TEST_P(DungeonFileBackupTest, AReadBackupIsNotOverwrittenByTheDamageOnTheNextSave) {
    for (const Kind& kind : kPlainKinds) {
        const char* name = kind.name;
        kind.save(files, "previous");
        kind.save(files, "good");
        const Path path = kind.path(files);
        Damage(path, GetParam());
        // Taken before the load, which moves this text into the copy beside the file.
        const std::string damaged = Files::ReadText(path);
        EXPECT_EQ(kind.load(files, user), "previous") << name;
        const Path aside(path.string() + ".corrupt");
        ASSERT_TRUE(Files::FileExists(aside)) << name << ": the damaged file is kept beside it";
        EXPECT_EQ(Files::ReadText(aside), damaged) << name;
        kind.save(files, "next");
        EXPECT_EQ(kind.load(files, user), "next") << name;
        // The second damage is a truncation whatever the parameter is, since this step tests the
        // backup and not the kind of damage.
        Damage(path, Damage::Truncated);
        EXPECT_EQ(kind.load(files, user), "previous") << name << ": the backup still holds a good save";
        // The name ending in .corrupt is already taken by the first copy, so the second gets a
        // number and overwrites nothing.
        EXPECT_TRUE(Files::FileExists(Path(path.string() + ".corrupt-2"))) << name << ": both damaged copies stay";
    }
}

// The file held level 5 and the backup level 4, so reading 4 shows where the boosts came from. The
// damage is reported although the restore succeeds.
TEST_F(DamageFixture, AnEmptyBoostsFileIsReadFromItsBackup) {
    auto pc = std::make_shared<PlayerCharacter>();
    pc->KeyId = "PlayerCharacter5";
    pc->Boosts = std::make_shared<PlayerCharacterBoosts>();
    pc->Boosts->items.push_back(std::make_shared<PlayerCharacterBoost>());
    pc->Boosts->items[0]->CurrentLevel = 4;
    files.SavePlayerCharacterBoosts(pc, user);
    pc->Boosts->items[0]->CurrentLevel = 5;
    files.SavePlayerCharacterBoosts(pc, user);
    Files::WriteText(CharacterFolder() / "Bst" / "PlayerCharacter5_bst.json", "");
    PlayerCharacter fresh;
    fresh.KeyId = "PlayerCharacter5";
    files.LoadPlayerCharacterBoosts(fresh, user);
    ASSERT_NE(fresh.Boosts, nullptr);
    EXPECT_EQ(fresh.Boosts->items.at(0)->CurrentLevel, 4);
    EXPECT_EQ(reports.messages.size(), 1u);
}

// As a restore or a removal cut short between its steps leaves the folder.
TEST_F(DamageFixture, ABackupFoundWithoutItsFileIsReadAsTheFile) {
    for (const Kind& kind : kPlainKinds) {
        const std::string name = kind.name;
        if (name != "PartyDungeons" && name != "DungeonRun" && name != "RewardHistory" &&
            name != "DailyRollRewards" && name != "Messages") {
            continue;
        }
        kind.save(files, "previous");
        kind.save(files, "good");
        const Path path = kind.path(files);
        // Removes the file but not its backup, which leaves the older save as the sole copy on
        // disk.
        Files::DeleteFile(path);
        EXPECT_EQ(kind.load(files, user), "previous") << name;
        // The load also puts the file back in its place, so the next save finds a file to keep as
        // its backup.
        EXPECT_TRUE(Files::FileExists(path)) << name << ": the backup is the file again";
    }
    auto party = std::make_shared<CharacterParty>();
    party->ActivePlayerCharacterId = "previous";
    files.SaveCharacterParty(party);
    party->ActivePlayerCharacterId = "good";
    files.SaveCharacterParty(party);
    const Path partyPath = CharacterFolder() / "PlayerCharacterParty.json";
    Files::DeleteFile(partyPath);
    CharacterPartyVariable loaded;
    files.LoadCharacterParty(loaded, user);
    // A missing party file could pass for a first start, for which a new party would be right. The
    // backup has to be looked for before that.
    EXPECT_EQ(loaded.Value->ActivePlayerCharacterId, "previous") << "no fresh party over the only save";

    // The character takes the same path: its file is missing, its backup holds "previous", and the
    // load must return that instead of null.
    const Path pcPath = SaveCharacterTwice();
    Files::DeleteFile(pcPath);
    const auto back = files.LoadPlayerCharacter(pcPath, user);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->DisplayName, "previous");
}

TEST_F(DamageFixture, AnEndedRunLeavesNeitherFileNorBackup) {
    auto run = std::make_shared<InstancedDungeon>();
    run->DungeonIdKey = "DG_Cellar";
    files.SaveCurrentDungeon(run);
    // The second save is what creates the backup; after a single one there would be no older file
    // to keep, and the removal would have less to prove.
    files.SaveCurrentDungeon(run);
    const Path path = CharacterFolder() / "CurrentDungeon.json";
    ASSERT_TRUE(Files::FileExists(Files::BackupPathOf(path)));
    files.RemoveCurrentDungeon();
    EXPECT_FALSE(Files::FileExists(path));
    // A backup left behind would be read as the file at the next load, as the test for a missing
    // file shows, and the ended run would return.
    EXPECT_FALSE(Files::FileExists(Files::BackupPathOf(path)));
}

// An ended event run is gone with its backup too, so the next start restores no run from the backup.
TEST_F(DamageFixture, AnEndedEventRunLeavesNeitherFileNorBackup) {
    auto run = std::make_shared<InstancedEventDungeon>();
    run->EventDungeonIdKey = "EVD_Field1";
    files.SaveCurrentEventDungeon(run);
    files.SaveCurrentEventDungeon(run);
    const Path path = CharacterFolder() / "CurrentEventDungeon.json";
    ASSERT_TRUE(Files::FileExists(Files::BackupPathOf(path)));
    files.RemoveCurrentEventDungeon();
    EXPECT_FALSE(Files::FileExists(path));
    EXPECT_FALSE(Files::FileExists(Files::BackupPathOf(path)));
    InstancedEventDungeonVariable holder;
    files.LoadCurrentEventDungeon(holder, user);
    // With both files gone, the load leaves the new holder's record null, which stands for no run
    // in progress.
    EXPECT_EQ(holder.Value, nullptr);
}

// EmptyObject is left out because the kinds in the table accept "{}" as a valid record, so their
// backup would not be read.
INSTANTIATE_TEST_SUITE_P(Files, DungeonFileBackupTest,
                         ::testing::Values(Damage::Truncated, Damage::ZeroFilled, Damage::BitFlipped,
                                           Damage::Empty),
                         [](const auto& info) { return std::string(NameOf(info.param)); });

}  // namespace
}  // namespace vr
