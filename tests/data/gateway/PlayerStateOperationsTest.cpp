/*
 * Checks how the gateway loads, creates and saves a player's state through a real file manager on
 * a temporary folder. Files are prepared by that manager or written as raw text, the gateway is
 * called through its data source interface, and the result is judged by the returned records, the
 * held assets, the crash reports and a fresh read of the files. Saves take their content from the
 * assets the gateway holds, so tests change those and reread into separate variables. A small
 * catalogue of lookup functions supplies the class, race, gear and boost that loaded records are
 * bound to.
 */
#include "buffs/records/CharacterBoost.h"
#include "characters/records/CharacterClass.h"
#include "characters/records/CharacterParty.h"
#include "characters/records/PlayerCharacter.h"
#include "characters/records/Race.h"
#include "chests/records/GachaChests.h"
#include "chests/records/PartyChests.h"
#include "data/catalogue/records/VersionConfig.h"
#include "data/gateway/FirebasePlayerDataVariable.h"
#include "data/gateway/IDataSource.h"
#include "data/gateway/JsonMixedSODataSource.h"
#include "data/gateway/PlayerFileTestSupport.h"
#include "events/records/InstancedEventCollectibles.h"
#include "dungeons/records/PartyDungeons.h"
#include "events/records/InstancedEventDungeon.h"
#include "forge/records/PlayerCharacterSpecialPowers.h"
#include "gear/records/GearLootTableItem.h"
#include "loot/records/RewardHistory.h"
#include "loot/records/TypedRewards.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Log.h"
#include "platform/engine/RecordJson.h"
#include "platform/engine/WallClock.h"
#include "store/records/AdLadderStatus.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace vr::testing {
namespace {

using engine::RecordJson;

std::shared_ptr<SpecialPower> Power(const std::string& id) {
    auto power = std::make_shared<SpecialPower>();
    power->IdKey = id;
    return power;
}

// Only a truly empty power id gives a null power. The fixture's third move passes a single blank
// and so carries a power with a blank id, which the code collecting powers has to pass over.
std::shared_ptr<AbilityMove> Move(const std::string& key, const std::string& powerId) {
    auto move = std::make_shared<AbilityMove>();
    move->KeyId = key;
    move->SpecialPowerId = powerId;
    move->SpecialPower = powerId.empty() ? nullptr : Power(powerId);
    return move;
}

// Creates the parent folders, as many tests write before anything else has made them. Binary mode
// keeps the bytes as given, and the temporary stream is closed at the end of the statement, so the
// file is complete for the next line.
void Write(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// A missing file reads as an empty string, so comparing with text taken earlier also notices that
// a file was deleted.
std::string Read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Sets only the type and the stored text; turning the text into a typed reward is left to the
// gateway call under test.
std::shared_ptr<RewardHistoryItem> StoredReward(RewardType type, std::string json) {
    auto item = std::make_shared<RewardHistoryItem>();
    item->RewardType = type;
    item->RewardJson = std::move(json);
    return item;
}

// The gateway over a fresh data folder with a small catalogue: class "Warrior"
// (innate "spc_w", moves with the powers "spc_m1", "spc_w" and none), race
// "Elf" (innate "spc_e"), one gear item and one boost.
class PlayerStateTest : public PlayerFilesFixture {
protected:
    PlayerStateTest() {
        engine::AssetBinder binder(assets, aliases, "JsonMixedSODataSource");
        gateway.Bind(binder);
        // The file manager belongs to the base fixture, so it exists before the gateway and is
        // destroyed after it.
        gateway.SetFileManager(&files);

        warrior->KeyId = "Warrior";
        warrior->InnateSpecialId = "spc_w";
        warrior->InnateSpecial = Power("spc_w");
        warrior->Moves = {Move("m1", "spc_m1"), Move("m2", "spc_w"), Move("m3", " ")};
        hero->KeyId = "Paladin";
        hero->InnateSpecialId = "spc_p";
        elf->KeyId = "Elf";
        elf->InnateSpecialId = "spc_e";
        elf->InnateSpecial = Power("spc_e");
        helm->IdKey = "helm";
        helm->Slot = LootSlot::Head;
        boost->IdKey = "bst_gold";
        // The starting values all differ, so a test sees it when two of them are swapped, such as
        // the initial and the maximum mana.
        config->PrestigeConfig.InitialGoldEarned = 250;
        config->ResourcesConfig.InitialMana = 3;
        config->ResourcesConfig.DefaultMaxMana = 30;
        config->ResourcesConfig.InitialStamina = 4;
        config->ResourcesConfig.DefaultMaxStamina = 40;

        PlayerStateCatalogue catalogue;
        // The lookups compare against the shared records at the time of the call, so a test may
        // change those records after the constructor. An id that does not match gives null, which
        // is how unknown classes, races and items arise.
        catalogue.CharacterClassById = [this](const std::string& id) {
            return id == warrior->KeyId ? warrior : nullptr;
        };
        catalogue.HeroClassById = [this](const std::string& id) {
            return id == hero->KeyId ? hero : nullptr;
        };
        catalogue.RaceById = [this](const std::string& id) { return id == elf->KeyId ? elf : nullptr; };
        // Gear needs both the slot and the id to match; the right id in another slot finds
        // nothing.
        catalogue.GearBySlotAndId = [this](LootSlot slot, const std::string& id) {
            return slot == helm->Slot && id == helm->IdKey ? helm : nullptr;
        };
        catalogue.CharacterBoostById = [this](const std::string& id) {
            return id == boost->IdKey ? boost : nullptr;
        };
        catalogue.CurrentVersionConfig = [this] { return config; };
        gateway.SetPlayerStateCatalogue(std::move(catalogue));
    }

    // Tests call the gateway through the interface, while the fixture uses the concrete class for
    // setting it up.
    IDataSource& Source() { return gateway; }

    // Fills in the keys only. The class and race records stay unset, so a load has to bind them,
    // and tests that skip the load assign them by hand.
    std::shared_ptr<PlayerCharacter> Character(const std::string& key, const std::string& cls = "Warrior",
                                               const std::string& race = "Elf") {
        auto pc = std::make_shared<PlayerCharacter>();
        pc->KeyId = key;
        pc->CharClassKeyId = cls;
        pc->CharRaceKeyid = race;
        return pc;
    }

    // The members exist in memory only; nothing is written to the character folder for them.
    std::shared_ptr<CharacterParty> PartyWith(const std::vector<std::string>& keys) {
        auto party = std::make_shared<CharacterParty>();
        for (const auto& key : keys) {
            party->members.push_back(Character(key));
        }
        return party;
    }

    // The registry and the aliases come before the gateway that is bound to them, so they outlive
    // it.
    engine::AssetRegistry assets;
    engine::AssetAliases aliases;
    JsonMixedSODataSource gateway;
    std::shared_ptr<CharacterClass> warrior = std::make_shared<CharacterClass>();
    std::shared_ptr<HeroClass> hero = std::make_shared<HeroClass>();
    std::shared_ptr<Race> elf = std::make_shared<Race>();
    std::shared_ptr<GearLootTableItem> helm = std::make_shared<GearLootTableItem>();
    std::shared_ptr<CharacterBoost> boost = std::make_shared<CharacterBoost>();
    std::shared_ptr<VersionConfig> config = std::make_shared<VersionConfig>();
};

// Surrounds one proper character file with near misses: two digits, a letter in front, a longer
// extension, a backup and the party file. Each raw file holds a readable character, so only its
// name can be the reason to leave it out.
TEST_F(PlayerStateTest, CharacterListLoadsOnlySingleDigitCharacterFiles) {
    files.SavePlayerCharacter(Character("PlayerCharacter1"));
    files.SavePlayerCharacter(Character("PlayerCharacter1"));  // leaves a .backup
    Write(CharacterFolder() / "PlayerCharacter12.json", RecordJson::ToJson(*Character("PlayerCharacter12")));
    Write(CharacterFolder() / "xPlayerCharacter3.json", RecordJson::ToJson(*Character("PlayerCharacter3")));
    Write(CharacterFolder() / "PlayerCharacter4.jsonx", RecordJson::ToJson(*Character("PlayerCharacter4")));
    // Called for its effect on disk: it leaves a party file in the character folder, as the second
    // check below confirms.
    Source().GetCharacterParty(true);
    // Confirms that the backup and the party file really are there; otherwise the test would pass
    // without having tried them.
    ASSERT_TRUE(std::filesystem::exists(CharacterFolder() / "PlayerCharacter1.json.backup"));
    ASSERT_TRUE(std::filesystem::exists(CharacterFolder() / "PlayerCharacterParty.json"));

    const auto characters = Source().GetPlayerCharacters();

    ASSERT_EQ(characters.size(), 1u);
    EXPECT_EQ(characters[0]->KeyId, "PlayerCharacter1");
}

// Saves a character that holds only ids and checks that the load adds the records behind them.
TEST_F(PlayerStateTest, LoadedCharacterIsBoundToItsCatalogueEntries) {
    auto pc = Character("PlayerCharacter0");
    auto worn = std::make_shared<InstancedItem>();
    worn->IdKey = "helm";
    worn->Slot = LootSlot::Head;
    auto unknown = std::make_shared<InstancedItem>();
    // No catalogue entry has this id. The item has to stay in the inventory with a null BaseItem
    // instead of being dropped.
    unknown->IdKey = "nothing";
    pc->gearLoadout = {worn};
    pc->inventory = {unknown};
    // One step appears twice. The load keeps the first occurrence and the order, so three entries
    // become two.
    pc->tutorialStatus.completedSteps = {TutorialSteps::EquipGear, TutorialSteps::LearnMove,
                                         TutorialSteps::EquipGear};
    pc->Boosts = std::make_shared<PlayerCharacterBoosts>();
    auto owned = std::make_shared<PlayerCharacterBoost>();
    owned->IdKey = "bst_gold";
    pc->Boosts->items = {owned};
    files.SavePlayerCharacter(pc);
    // Boosts are saved by a call of their own, separate from the character's.
    files.SavePlayerCharacterBoosts(pc, user);

    const auto characters = Source().GetPlayerCharacters();

    ASSERT_EQ(characters.size(), 1u);
    const auto& loaded = characters[0];
    EXPECT_EQ(loaded->CharClass, warrior);
    EXPECT_EQ(loaded->CharRace, elf);
    EXPECT_EQ(loaded->gearLoadout[0]->BaseItem, helm);
    EXPECT_EQ(loaded->inventory[0]->BaseItem, nullptr);
    EXPECT_EQ(loaded->tutorialStatus.completedSteps,
              (std::vector<TutorialSteps>{TutorialSteps::EquipGear, TutorialSteps::LearnMove}));
    ASSERT_TRUE(loaded->Boosts);
    EXPECT_EQ(loaded->Boosts->items[0]->Boost, boost);
    // The test stored no special powers, yet the loaded character must have a list that carries
    // its key.
    ASSERT_TRUE(loaded->specialPowers);
    EXPECT_EQ(loaded->specialPowers->PlayerCharacterId, "PlayerCharacter0");
}

TEST_F(PlayerStateTest, CharacterWithUnknownClassOrRaceIsSkippedReportedAndLeftOnDisk) {
    files.SavePlayerCharacter(Character("PlayerCharacter0", "Ghost", "Elf"));
    files.SavePlayerCharacter(Character("PlayerCharacter1", "Warrior", "Ghoul"));
    files.SavePlayerCharacter(Character("PlayerCharacter2"));
    // Taken before the load, so the comparison at the end shows that skipping a character neither
    // rewrites nor removes its file.
    const std::string before0 = Read(CharacterFolder() / "PlayerCharacter0.json");
    const std::string before1 = Read(CharacterFolder() / "PlayerCharacter1.json");

    const auto characters = Source().GetPlayerCharacters();

    ASSERT_EQ(characters.size(), 1u);
    EXPECT_EQ(characters[0]->KeyId, "PlayerCharacter2");
    // One report for the unknown class and one for the unknown race; the third character adds
    // none.
    EXPECT_EQ(reports.messages.size(), 2u);
    EXPECT_EQ(Read(CharacterFolder() / "PlayerCharacter0.json"), before0);
    EXPECT_EQ(Read(CharacterFolder() / "PlayerCharacter1.json"), before1);
}

TEST_F(PlayerStateTest, CharacterFileWithUnsafeKeyIsSkipped) {
    // The file name is a proper one. The key inside it, which climbs two folders, is the reason to
    // skip the character, since saves build file paths from the key.
    Write(CharacterFolder() / "PlayerCharacter5.json",
          RecordJson::ToJson(*Character("../../PlayerCharacter5")));

    EXPECT_TRUE(Source().GetPlayerCharacters().empty());
}

TEST_F(PlayerStateTest, HeroListReadsTheHeroFolderOnlyWhenItExists) {
    // The first read must give an empty list without creating the hero folder as a side effect.
    EXPECT_TRUE(Source().GetHeroes().empty());
    EXPECT_FALSE(std::filesystem::exists(files.HeroFolder()));

    auto made = Source().CreateHero(nullptr, hero, elf, true, "Aria");
    ASSERT_TRUE(made);
    Source().SaveHero(made);
    Source().SaveHero(made);  // leaves a .backup, which is no hero

    const auto heroes = Source().GetHeroes();
    ASSERT_EQ(heroes.size(), 1u);
    EXPECT_EQ(heroes[0]->KeyId, made->KeyId);
    // Shows that a hero's class comes from the hero class lookup, as "Paladin" is unknown to the
    // character class lookup.
    EXPECT_EQ(heroes[0]->CharClass, hero);
}

// Powers come from the class, then the race, then the moves. Here both innates are "spc_w" and
// become one entry at level 1 + 1 = 2. Of the moves, "spc_m1" is added at level 0, "spc_w" is
// already held and the blank id is passed over, which leaves two entries.
TEST_F(PlayerStateTest, BaseSpecialPowersMergeSameInnateAndSkipMovesAlreadyHeld) {
    // Only the id is changed; the race's InnateSpecial is still the power "spc_e". The merged
    // entry must therefore carry the class's record, which the pointer comparison below checks.
    elf->InnateSpecialId = "spc_w";
    auto pc = Character("PlayerCharacter0");
    pc->CharClass = warrior;
    pc->CharRace = elf;

    const auto powers = Source().GetBaseSpecialPowers(pc);

    ASSERT_EQ(powers->Powers().size(), 2u);
    EXPECT_EQ(powers->Powers()[0]->SpecialIdKey, "spc_w");
    EXPECT_EQ(powers->Powers()[0]->BaseLevel, 2);
    EXPECT_EQ(powers->Powers()[0]->Special, warrior->InnateSpecial);
    EXPECT_EQ(powers->Powers()[1]->SpecialIdKey, "spc_m1");
    EXPECT_EQ(powers->Powers()[1]->BaseLevel, 0);
    ASSERT_TRUE(powers->Powers()[1]->Special);
}

// With different innates nothing merges: "spc_w" from the class, "spc_e" from the race at level 1,
// then "spc_m1" from the moves make three. The second move repeats "spc_w" and adds nothing.
TEST_F(PlayerStateTest, BaseSpecialPowersOfDifferentInnatesAreTwoAtLevelOne) {
    auto pc = Character("PlayerCharacter0");
    pc->CharClass = warrior;
    pc->CharRace = elf;

    const auto powers = Source().GetBaseSpecialPowers(pc);

    ASSERT_EQ(powers->Powers().size(), 3u);
    EXPECT_EQ(powers->Powers()[0]->SpecialIdKey, "spc_w");
    EXPECT_EQ(powers->Powers()[1]->SpecialIdKey, "spc_e");
    EXPECT_EQ(powers->Powers()[1]->BaseLevel, 1);
    EXPECT_EQ(powers->Powers()[2]->SpecialIdKey, "spc_m1");
}

struct NumberingCase {
    std::vector<std::string> members;
    std::string expected;
};

class CharacterNumbering : public PlayerStateTest, public ::testing::WithParamInterface<NumberingCase> {};

// The cases fit one rule: an empty party gives number 1, and otherwise the lowest free number from
// 0 is taken. So member 1 alone gives 0, members 0 and 2 give 1, and with 0 to 7 and 9 taken the
// result is 8.
TEST_P(CharacterNumbering, NewCharacterTakesTheNumberTheMembersLeave) {
    const auto pc = Source().CreatePlayerCharacter(PartyWith(GetParam().members), warrior, elf, false, "Bo");
    ASSERT_TRUE(pc);
    EXPECT_EQ(pc->KeyId, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    ByMembers, CharacterNumbering,
    ::testing::Values(NumberingCase{{}, "PlayerCharacter1"},
                      NumberingCase{{"PlayerCharacter1"}, "PlayerCharacter0"},
                      NumberingCase{{"PlayerCharacter0", "PlayerCharacter1"}, "PlayerCharacter2"},
                      NumberingCase{{"PlayerCharacter1", "PlayerCharacter2"}, "PlayerCharacter0"},
                      NumberingCase{{"PlayerCharacter0", "PlayerCharacter2"}, "PlayerCharacter1"},
                      NumberingCase{{"PlayerCharacter0"}, "PlayerCharacter1"},
                      NumberingCase{{"PlayerCharacter0", "PlayerCharacter1", "PlayerCharacter2",
                                     "PlayerCharacter3", "PlayerCharacter4", "PlayerCharacter5",
                                     "PlayerCharacter6", "PlayerCharacter7", "PlayerCharacter9"},
                                    "PlayerCharacter8"}));

struct KeptKeyCase {
    std::vector<std::string> members;
    std::vector<std::string> skippedOnDisk;  // files whose class the catalogue lacks
    std::string expected;
};

class SkippedCharacterKeys : public PlayerStateTest, public ::testing::WithParamInterface<KeptKeyCase> {};

// A file the load skips is still a player's character. Its number must count as taken, or saving
// the new character would overwrite it.
TEST_P(SkippedCharacterKeys, NewCharacterNeverTakesTheKeyOfAFileOnDisk) {
    const KeptKeyCase c = GetParam();
    std::map<std::string, std::string> before;
    for (const auto& key : c.skippedOnDisk) {
        files.SavePlayerCharacter(Character(key, "Ghost"));
        before[key] = Read(CharacterFolder() / (key + ".json"));
    }
    // The skipped characters do not appear in the list, so a caller cannot put them into the
    // party. The numbering has to find their files on disk by itself.
    ASSERT_TRUE(Source().GetPlayerCharacters().empty());

    const auto pc = Source().CreatePlayerCharacter(PartyWith(c.members), warrior, elf, false, "Bo");
    ASSERT_TRUE(pc);
    EXPECT_EQ(pc->KeyId, c.expected);
    // Saving makes a wrong key visible as a changed file, not only as an unexpected name.
    Source().SavePlayerCharacter(pc);
    for (const auto& [key, text] : before) {
        EXPECT_EQ(Read(CharacterFolder() / (key + ".json")), text) << key;
    }
}

// Members and files count together: member 0 with a file for 1 gives 2, and member 2 with a file
// for 0 gives 1. An empty party whose number 1 is taken on disk falls back to 0.
INSTANTIATE_TEST_SUITE_P(
    ByFiles, SkippedCharacterKeys,
    ::testing::Values(KeptKeyCase{{}, {"PlayerCharacter1"}, "PlayerCharacter0"},
                      KeptKeyCase{{}, {"PlayerCharacter0", "PlayerCharacter1"}, "PlayerCharacter2"},
                      KeptKeyCase{{"PlayerCharacter0"}, {"PlayerCharacter1"}, "PlayerCharacter2"},
                      KeptKeyCase{{"PlayerCharacter2"}, {"PlayerCharacter0"}, "PlayerCharacter1"}));

// Members hold 0 to 8 and the skipped file holds 9, so all ten single-digit keys are taken
// although the party has only nine members.
TEST_F(PlayerStateTest, NoKeyLeftBesideSkippedFilesIsRefused) {
    std::vector<std::string> keys;
    for (int i = 0; i < 9; ++i) {
        keys.push_back("PlayerCharacter" + std::to_string(i));
    }
    files.SavePlayerCharacter(Character("PlayerCharacter9", "Ghost"));

    EXPECT_EQ(Source().CreatePlayerCharacter(PartyWith(keys), warrior, elf, false, "Ten"), nullptr);
}

TEST_F(PlayerStateTest, EleventhCharacterIsRefused) {
    std::vector<std::string> keys;
    for (int i = 0; i < 10; ++i) {
        keys.push_back("PlayerCharacter" + std::to_string(i));
    }

    EXPECT_EQ(Source().CreatePlayerCharacter(PartyWith(keys), warrior, elf, false, "Eleven"), nullptr);
}

TEST_F(PlayerStateTest, NewCharacterHasStartingValuesAndIsNeitherSavedNorAdded) {
    auto& clock = assets.GetOrCreate<FirebasePlayerDataVariable>("SO_FirebasePlayerData");
    // The offset is in seconds and moves the device's time one hour ahead, far outside the
    // tolerance used below, so leaving it out would show.
    clock.DeviceTimeServerTimeOffset = 3600;
    clock.ServerTimeOffsetSet = true;
    clock.Value();
    const auto party = PartyWith({});

    const auto pc = Source().CreatePlayerCharacter(party, warrior, elf, true, "Bo");

    ASSERT_TRUE(pc);
    EXPECT_EQ(pc->CharClassKeyId, "Warrior");
    EXPECT_EQ(pc->CharRaceKeyid, "Elf");
    EXPECT_TRUE(pc->GenderFemale);
    EXPECT_EQ(pc->DisplayName, "Bo");
    EXPECT_EQ(pc->CurrentLevel, 1);
    EXPECT_EQ(pc->goldEarned.ToString(), "250");
    EXPECT_EQ(pc->ManaInfo.earned, 3);
    EXPECT_EQ(pc->ManaInfo.max, 30);
    EXPECT_EQ(pc->StaminaInfo.earned, 4);
    EXPECT_EQ(pc->StaminaInfo.max, 40);
    // The three powers of the default class and race: both innates and the one move that brings a
    // new power.
    EXPECT_EQ(pc->specialPowers->Powers().size(), 3u);
    const auto deviceNow =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    // The character's time and the test's are read at slightly different moments, so up to 5
    // seconds between them are accepted.
    EXPECT_NEAR(static_cast<double>(pc->LastActivatedDate), static_cast<double>(deviceNow + 3600), 5.0);
    // Creating leaves the party and the disk as they were; adding the member and saving remain the
    // caller's steps. For an empty party the key is "PlayerCharacter1", so this is the file a save
    // would have written.
    EXPECT_TRUE(party->members.empty());
    EXPECT_FALSE(std::filesystem::exists(CharacterFolder() / "PlayerCharacter1.json"));
}

TEST_F(PlayerStateTest, NewHeroHasGuidKeyAndPendingCreationSteps) {
    const auto pc = Source().CreateHero(nullptr, hero, elf, false, "Rook");

    ASSERT_TRUE(pc);
    EXPECT_TRUE(pc->IsHero);
    EXPECT_TRUE(pc->HeroInfo.PendingNameCreate);
    EXPECT_TRUE(pc->HeroInfo.PendingGenderSelect);
    // "Hero" has 4 letters and a GUID in its hyphenated form has 36 characters, which makes a key
    // of 40.
    ASSERT_EQ(pc->KeyId.size(), 4u + 36u);
    EXPECT_EQ(pc->KeyId.substr(0, 4), "Hero");
    EXPECT_EQ(pc->CharClassKeyId, "Paladin");
}

struct TypingCase {
    RewardType type;
    // Whether the parse step itself makes the typed reward.
    bool typed;
};

class RewardTyping : public PlayerStateTest, public ::testing::WithParamInterface<TypingCase> {};

TEST_P(RewardTyping, StoredRewardGetsTheClassOfItsType) {
    // The text says type 0 in every case, whatever the record's own type. A typed reward that
    // still reports Gold therefore shows that its fields were read from the text.
    auto item = StoredReward(GetParam().type, R"({"rewardType": 0})");

    Source().ParseRewardHistoryItem(item);

    // What the load step typed; a kind it leaves is typed on its first read.
    ASSERT_EQ(item->rewardItem != nullptr, GetParam().typed);
    if (GetParam().typed) {
        // The stored JSON is rewritten from the typed reward, which keeps
        // what the JSON held.
        EXPECT_EQ(item->RewardItem()->RewardType(), RewardType::Gold);
        // The rewritten text comes from the typed reward and so differs from the single field
        // stored before.
        EXPECT_NE(item->RewardJson, R"({"rewardType": 0})");
    }
}

// Two kinds stay untyped by this step: TowerTreasure and the number 18, which is passed by a cast.
// A change to the set of typed kinds has to be followed here.
INSTANTIATE_TEST_SUITE_P(
    AllKinds, RewardTyping,
    ::testing::Values(TypingCase{RewardType::Gold, true}, TypingCase{RewardType::Xp, true},
                      TypingCase{RewardType::Gear, true}, TypingCase{RewardType::Enchant, true},
                      TypingCase{RewardType::AccessKey, true}, TypingCase{RewardType::Element, true},
                      TypingCase{RewardType::Collectible, true}, TypingCase{RewardType::Everlerium, true},
                      TypingCase{RewardType::EveBolt, true}, TypingCase{RewardType::TowerTreasure, false},
                      TypingCase{RewardType::PPBonus, true}, TypingCase{RewardType::Renown, true},
                      TypingCase{RewardType::BankRoll, true}, TypingCase{RewardType::WYWAExtension, true},
                      TypingCase{RewardType::GameSpeed, true}, TypingCase{RewardType::LoadoutSlot, true},
                      TypingCase{RewardType::TreasureChest, true},
                      TypingCase{RewardType::EventCollectible, true},
                      TypingCase{static_cast<RewardType>(18), false}));

TEST_F(PlayerStateTest, GearRewardGetsItsCatalogueItemAndKeepsItsPayload) {
    GearReward gear;
    gear.Item->IdKey = "helm";
    gear.Item->Slot = LootSlot::Head;
    gear.Item->Level = 7;
    auto item = StoredReward(RewardType::Gear, gear.ToJson());

    Source().ParseRewardHistoryItem(item);

    // The cast gives null both for a missing reward and for one of another class, so the check
    // below covers both.
    auto* typed = dynamic_cast<GearReward*>(item->RewardItem().get());
    ASSERT_TRUE(typed);
    // The level can only come from the stored text and the base item only from the catalogue, so
    // the two checks cover both sources.
    EXPECT_EQ(typed->Item->Level, 7);
    EXPECT_EQ(typed->Item->BaseItem, helm);
}

TEST_F(PlayerStateTest, RewardWithoutJsonOrWithBrokenJsonIsSkippedAndReported) {
    // Empty, blank and cut-off text all count as unreadable. Each gives one report, three in all,
    // and keeps its text as it was.
    for (const std::string json : {"", "  ", "{\"Amount\": "}) {
        auto item = StoredReward(RewardType::Gold, json);
        Source().ParseRewardHistoryItem(item);
        EXPECT_FALSE(item->RewardItem()) << json;
        EXPECT_EQ(item->RewardJson, json);
    }
    EXPECT_EQ(reports.messages.size(), 3u);
}

// Saves four records, one without text, and checks that the load types three of them while the
// fourth stays in the list untyped.
TEST_F(PlayerStateTest, RewardHistoryLoadTypesRewardsAndGivesGearAndEnchantsIds) {
    GearReward gear;
    EnchantReward enchant;
    GoldReward gold;
    gold.Amount = 40;
    auto history = std::make_shared<RewardHistory>();
    history->historyItems = {
        StoredReward(RewardType::Gear, gear.ToJson()), StoredReward(RewardType::Enchant, enchant.ToJson()),
        StoredReward(RewardType::Gold, gold.ToJson()), StoredReward(RewardType::Gear, "")};
    files.SaveRewardHistory(history);

    // The file was saved without a character key, and this load passes one while other tests pass
    // an empty string; both read the same history.
    const auto loaded = Source().GetRewardHistoryForCharacter("PlayerCharacter0", true, std::nullopt);

    ASSERT_EQ(loaded->historyItems.size(), 4u);
    auto* loadedGear = dynamic_cast<GearReward*>(loaded->historyItems[0]->RewardItem().get());
    auto* loadedEnchant = dynamic_cast<EnchantReward*>(loaded->historyItems[1]->RewardItem().get());
    auto* loadedGold = dynamic_cast<GoldReward*>(loaded->historyItems[2]->RewardItem().get());
    ASSERT_TRUE(loadedGear && loadedEnchant && loadedGold);
    // The saved gear and enchant had no id set, so the 36 characters are a GUID given during the
    // load.
    EXPECT_EQ(loadedGear->Item->UniqueId.size(), 36u);
    EXPECT_EQ(loadedEnchant->Item->UniqueId.size(), 36u);
    EXPECT_EQ(loadedGold->Amount, 40);
    EXPECT_FALSE(loaded->historyItems[3]->RewardItem());
}

// A history an older build let grow is held to the cap as it is read, by the
// cap's rule (the newest and what waits stay), and what it drops is never typed:
// a broken record past the cap is not reported as a stored reward that failed.
TEST_F(PlayerStateTest, RewardHistoryReadWithACapKeepsTheNewestAndWaitingRecordsAndTypesNoneItDrops) {
    GoldReward redeemed;
    redeemed.SetIsRedeemed(true);
    GoldReward unredeemed;
    GearReward waiting;
    auto history = std::make_shared<RewardHistory>();
    for (int i = 0; i < 120; ++i) {
        history->historyItems.push_back(StoredReward(RewardType::Gold, redeemed.ToJson()));
    }
    history->historyItems[100] = StoredReward(RewardType::Gold, "{\"Amount\": ");
    history->historyItems[110] = StoredReward(RewardType::Gold, unredeemed.ToJson());
    history->historyItems[119] = StoredReward(RewardType::Gear, waiting.ToJson());
    files.SaveRewardHistory(history);

    const auto loaded = Source().GetRewardHistoryForCharacter("", true, 50);

    ASSERT_EQ(loaded->historyItems.size(), 50u);
    EXPECT_EQ(loaded->historyItems[47]->RewardType, RewardType::Gold);
    EXPECT_FALSE(loaded->historyItems[48]->Redeemed()) << "an unredeemed record is kept over a redeemed one";
    auto* gear = dynamic_cast<GearReward*>(loaded->historyItems[49]->RewardItem().get());
    ASSERT_TRUE(gear) << "the waiting gear is never dropped";
    EXPECT_EQ(gear->Item->UniqueId.size(), 36u);
    EXPECT_TRUE(reports.messages.empty()) << "a dropped record was typed";
    // A read without a cap still finds all 120, so the capped read did not shorten the file. It
    // comes after the check for reports because it also types the broken record 100.
    EXPECT_EQ(Source().GetRewardHistoryForCharacter("", true, std::nullopt)->historyItems.size(), 120u);
}

// Mixed records held on read: what the text says redeemed goes oldest first
// (a record whose other fields do not read counts as redeemed too), waiting
// gear and enchants and a reward not redeemed stay, a kept record that does
// not read is reported, and the next save writes exactly the records kept.
TEST_F(PlayerStateTest, RewardHistoryHeldOnReadKeepsWhatWaitsReportsWhatItKeepsDamagedAndSavesWhatItKept) {
    GoldReward redeemedGold;
    redeemedGold.SetIsRedeemed(true);
    GearReward redeemedGear;
    redeemedGear.SetIsRedeemed(true);
    const std::pair<RewardType, std::string> kinds[] = {
        {RewardType::Gold, redeemedGold.ToJson()},                     // r0
        {RewardType::Gold, "{\"Amount\": "},                           // d1
        {RewardType::Gold, redeemedGold.ToJson()},                     // r2
        {RewardType::Gold, GoldReward{}.ToJson()},                     // u3
        {RewardType::Gold, redeemedGold.ToJson()},                     // r4
        {RewardType::Gold, R"({"Amount":"many","isRedeemed":true})"},  // w5
        {RewardType::Gear, redeemedGear.ToJson()},                     // g6
        {RewardType::Gold, redeemedGold.ToJson()},                     // r7
        {RewardType::Enchant, EnchantReward{}.ToJson()},               // e8
        {RewardType::Gold, redeemedGold.ToJson()},                     // r9
        {RewardType::Gold, redeemedGold.ToJson()},                     // r10
        {RewardType::Gear, GearReward{}.ToJson()},                     // G11
    };
    const char* labels[] = {"r0", "d1", "r2", "u3", "r4", "w5", "g6", "r7", "e8", "r9", "r10", "G11"};
    auto history = std::make_shared<RewardHistory>();
    for (std::size_t i = 0; i < std::size(kinds); ++i) {
        auto record = StoredReward(kinds[i].first, kinds[i].second);
        // The label travels in the source id, which is saved and read back, so records can be
        // recognised after both steps.
        record->SourceId = labels[i];
        history->historyItems.push_back(record);
    }
    files.SaveRewardHistory(history);

    const auto loaded = Source().GetRewardHistoryForCharacter("", true, 5);

    const auto idsOf = [](const RewardHistory& held) {
        std::vector<std::string> ids;
        for (const auto& record : held.historyItems) {
            ids.push_back(record->SourceId);
        }
        return ids;
    };
    EXPECT_EQ(idsOf(*loaded), (std::vector<std::string>{"r0", "d1", "u3", "e8", "G11"}));
    EXPECT_EQ(reports.messages.size(), 1u) << "the kept record that does not read, and no dropped one";

    // Saves what was kept and rereads it into a separate variable, so the comparison is with the
    // file and not with the list in memory.
    Source().SaveRewardHistory("", loaded);
    RewardHistoryVariable reread;
    files.LoadRewardHistory(reread, user);
    ASSERT_EQ(idsOf(*reread.Value()), idsOf(*loaded));
    for (std::size_t i = 0; i < loaded->historyItems.size(); ++i) {
        EXPECT_EQ(reread.Value()->historyItems[i]->RewardJson, loaded->historyItems[i]->RewardJson) << i;
    }
}

// Saved records by letter, newest first: R redeemed gold, u gold not
// redeemed, G gear waiting for room, E enchant waiting, g redeemed gear, d a
// text cut before its flag, f a text cut after a redeemed flag, b a blank
// text, n a null entry of the list, x a record whose own date does not read.
std::string SavedRecordText(char letter, std::size_t at) {
    RewardHistoryItem record;
    record.SourceId = std::string(1, letter) + std::to_string(at);
    // Each record is one second older than the one before it: position 0 has 1700000000, position
    // 3 has 1699999997.
    record.CreatedDate = 1700000000 - static_cast<std::int64_t>(at);
    const auto item = [&](auto reward, bool redeemed) {
        // The id is set here so that the load has none to make up. A fresh GUID would differ
        // between the two passes of the test and make their saves unequal.
        reward.Item->UniqueId = record.SourceId;
        reward.SetIsRedeemed(redeemed);
        return reward.ToJson();
    };
    switch (letter) {
        case 'R':
        // Both letters are gold and differ only in the flag. The amount is the position, which
        // gives each such record its own text.
        case 'u': {
            GoldReward gold;
            gold.Amount = static_cast<int>(at);
            gold.SetIsRedeemed(letter == 'R');
            record.RewardJson = gold.ToJson();
            break;
        }
        case 'G':
        case 'g':
            record.RewardType = RewardType::Gear;
            record.RewardJson = item(GearReward{}, letter == 'g');
            break;
        case 'E':
            record.RewardType = RewardType::Enchant;
            record.RewardJson = item(EnchantReward{}, false);
            break;
        case 'd':
            record.RewardJson = "{\"Amount\": ";
            break;
        case 'f':
            record.RewardJson = R"({"isRedeemed":true,"Amount": )";
            break;
        // Returned as bare JSON, because a null entry cannot be produced by writing out a record.
        case 'n':
            return "null";
        case 'x':
            // Written by hand for the same reason: the date is a text where a number belongs,
            // which a record cannot hold.
            return R"({"RewardType":0,"SourceId":"x","RewardJson":"","CreatedDate":"late"})";
        default:
            break;
    }
    return RecordJson::ToJson(record);
}

struct HeldOnReadCase {
    std::string history;
    // Without a value the history is read whole.
    std::optional<std::size_t> cap;
    std::string kept;  // letters; a null entry is read as a default record, an "n"
};

class RewardHistoryHeldOnRead : public PlayerStateTest, public ::testing::WithParamInterface<HeldOnReadCase> {
protected:
    // Stops the wall clock at a fixed time for both passes, so times that reach a saved file
    // cannot make the two saves differ. The clock is shared by the whole program, so the
    // destructor sets it back for the tests that follow.
    RewardHistoryHeldOnRead() {
        engine::WallClock::Follow(1700000000000, [] { return 0.0; });
    }
    ~RewardHistoryHeldOnRead() override { engine::WallClock::UseSystem(); }
};

// The read that holds a history to its cap makes only the records it keeps,
// yet gives what the whole read held to the cap gave: the same records in the
// same order, the same log lines (the records typed to decide, the count held
// and kept, the kept damage), the same reports and the same next save.
TEST_P(RewardHistoryHeldOnRead, GivesWhatTheWholeReadHeldToTheCapGave) {
    const HeldOnReadCase& c = GetParam();
    std::string text = "{\"historyItems\":[";
    for (std::size_t i = 0; i < c.history.size(); ++i) {
        text += (i > 0 ? "," : "") + SavedRecordText(c.history[i], i);
    }
    text += "]}";
    const std::filesystem::path file = CharacterFolder() / "RewardHistory" / "Rewards.json";
    const auto writeFile = [&] {
        // Removes the folder with whatever the first pass saved there, so the second pass starts
        // from the same single file.
        std::filesystem::remove_all(file.parent_path());
        Write(file, text);
    };
    engine::Log::Capture log;
    // Lines of the log since `from`, without their times.
    const auto logSince = [&log](std::size_t from) {
        // Cuts the time that follows the closing bracket of each line's level, as two runs would
        // differ in it; "[info] 12:00:01: text" becomes "[info] text".
        static const std::regex time(R"(\] [0-9:.]+: )");
        return std::regex_replace(log.Text().substr(from), time, "] ");
    };
    const auto lettersOf = [](const RewardHistory& history) {
        std::string letters;
        for (const auto& record : history.historyItems) {
            // A null entry is read as a record without a source id and is shown as "n".
            letters += record->SourceId.empty() ? 'n' : record->SourceId.front();
        }
        return letters;
    };

    writeFile();
    std::size_t from = log.Text().size();
    RewardHistoryVariable whole;
    files.LoadRewardHistory(whole, "");  // the gateway's user: none is signed in
    auto& records = whole.Value()->historyItems;
    const std::size_t before = records.size();
    if (c.cap) {
        // Here the cap is applied to records that have all been read, which is the slow way the
        // gateway's read is measured against.
        HoldRewardHistoryToCap(records, *c.cap);
    }
    std::string expectedLog = logSince(from);
    // The gateway's read logs this summary when the history was above the cap, so the expected log
    // gets it by hand. For "GEgGE" with a cap of 2 it says 5 held and 4 kept.
    if (c.cap && before > *c.cap) {
        expectedLog += "[info] The reward history held " + std::to_string(before) + " records; kept " +
                       std::to_string(records.size()) + "\n";
    }
    from = log.Text().size();
    // Typing comes after the cap, so a damaged record that was dropped adds no report to the
    // expectation.
    for (const auto& record : records) {
        Source().ParseRewardHistoryItem(record);
    }
    // The load then looks for gear and enchants without an id among the typed rewards.
    for (const auto& record : records) {
        record->RewardItem();
    }
    expectedLog += logSince(from);
    // Takes the reports and leaves the list empty, so the second pass is compared with its own
    // reports only.
    const std::vector<std::string> expectedReports = std::exchange(reports.messages, {});
    files.SaveRewardHistory(whole.Value());
    const std::string expectedSave = Read(file);
    // Checks the reference pass against the case's letters first; if it is wrong, comparing the
    // gateway with it would say nothing.
    ASSERT_EQ(lettersOf(*whole.Value()), c.kept) << "the whole read held to the cap";

    writeFile();
    from = log.Text().size();
    const auto held = Source().GetRewardHistoryForCharacter("", true, c.cap);
    EXPECT_EQ(logSince(from), expectedLog);
    EXPECT_EQ(reports.messages, expectedReports);
    EXPECT_EQ(lettersOf(*held), c.kept);
    Source().SaveRewardHistory("", held);
    // Compares the saved files as text, which covers the fields the letters do not show.
    EXPECT_EQ(Read(file), expectedSave);
}

// Redeemed, damaged, blank and null records go first, from the oldest end: "RRRRd" with a cap of 1
// keeps the newest "R". Unredeemed gold goes only after those, as "uuuGE" with 2 gives "GE".
// Waiting gear and enchants stay even above the cap, so "GEgGE" with 2 keeps four. One unreadable
// date leaves the whole history empty.
INSTANTIATE_TEST_SUITE_P(
    Histories, RewardHistoryHeldOnRead,
    ::testing::Values(HeldOnReadCase{"RubGd", 10, "RubGd"}, HeldOnReadCase{"RubGd", 4, "RubG"},
                      HeldOnReadCase{"uRRGRdRfE", 3, "uGE"}, HeldOnReadCase{"dRRRR", 1, "d"},
                      HeldOnReadCase{"RRRRd", 1, "R"}, HeldOnReadCase{"RRRRf", 1, "R"},
                      HeldOnReadCase{"nRnu", 1, "u"}, HeldOnReadCase{"nRR", 1, "n"},
                      HeldOnReadCase{"bRu", 1, "u"}, HeldOnReadCase{"uuuGE", 2, "GE"},
                      HeldOnReadCase{"GEgGE", 2, "GEGE"}, HeldOnReadCase{"GEgRu", 0, "GE"},
                      HeldOnReadCase{"RRRu", std::nullopt, "RRRu"}, HeldOnReadCase{"RxR", 1, ""},
                      HeldOnReadCase{"", 0, ""}),
    [](const ::testing::TestParamInfo<HeldOnReadCase>& info) {
        // The cap is part of the name because histories repeat: "RubGd" is used with 10 and with
        // 4. The empty history needs a word of its own and becomes "EmptyCap0".
        return (info.param.history.empty() ? std::string("Empty") : info.param.history) +
               (info.param.cap ? "Cap" + std::to_string(*info.param.cap) : std::string("NoCap"));
    });

TEST_F(PlayerStateTest, SaveRewardHistoryRewritesDirtyRewardsOfTheGivenHistoryAndWritesTheHeldOne) {
    GoldReward gold;
    auto history = std::make_shared<RewardHistory>();
    history->historyItems = {StoredReward(RewardType::Gold, gold.ToJson())};
    files.SaveRewardHistory(history);
    const auto held = Source().GetRewardHistoryForCharacter("", true, std::nullopt);
    // Changes the typed reward only. The stored text still says otherwise until a save writes the
    // reward back into it.
    held->historyItems[0]->RewardItem()->SetIsRedeemed(true);

    Source().SaveRewardHistory("", held);

    RewardHistoryVariable reread;
    // Reads into a separate variable, so the redeemed flag can only have come from the file.
    files.LoadRewardHistory(reread, user);
    ASSERT_EQ(reread.Value()->historyItems.size(), 1u);
    auto again = reread.Value()->historyItems[0];
    Source().ParseRewardHistoryItem(again);
    EXPECT_TRUE(again->RewardItem()->IsRedeemed());
}

// Dungeon rewards and both kinds of chests are saved by different methods. Each has to bring the
// stored text up to date from the typed reward before writing.
TEST_F(PlayerStateTest, EverySaverOfRewardListsWritesTheRedeemedStateOfTheirRewards) {
    // The reward is set directly and no text is given, so text with the flag can only have been
    // made during the save.
    const auto redeemedGold = [] {
        auto record = std::make_shared<RewardHistoryItem>();
        record->RewardType = RewardType::Gold;
        record->SetRewardItem(std::make_shared<GoldReward>());
        record->RewardItem()->SetIsRedeemed(true);
        return record;
    };
    // Searches the saved text itself, since asking for the typed reward would test the reading as
    // well.
    const auto savedRedeemed = [](const RewardHistoryItem& record) {
        return record.RewardJson.find("\"isRedeemed\":true") != std::string::npos;
    };
    auto dungeon = std::make_shared<PartyDungeonInfo>();
    dungeon->PendingRewards = {redeemedGold()};
    assets.GetOrCreate<PartyDungeonsVariable>("SO_PartyDungeons").Value()->DungeonInfo() = {dungeon};
    auto royal = std::make_shared<PurchasedChest>();
    royal->rewards = {redeemedGold()};
    assets.GetOrCreate<PartyChestsVariable>("SO_PartyChests").Value()->RoyalChests() = {royal};
    auto gacha = std::make_shared<PurchasedChest>();
    gacha->rewards = {redeemedGold()};
    assets.GetOrCreate<GachaChestsVariable>("SO_GachaChests").Value()->Chests() = {gacha};

    // The null argument is accepted because the dungeons are taken from the held asset filled
    // above.
    Source().SavePartyDungeons(nullptr);
    Source().SavePartyChests();
    Source().SaveGachaChests();

    PartyDungeonsVariable dungeons;
    files.LoadPartyDungeons(dungeons, user);
    ASSERT_EQ(dungeons.Value()->DungeonInfo().size(), 1u);
    // at() throws on an empty list, so a lost reward fails the test instead of reading past the
    // end.
    EXPECT_TRUE(savedRedeemed(*dungeons.Value()->DungeonInfo()[0]->PendingRewards.at(0)));
    PartyChestsVariable chests;
    files.LoadPartyChests(chests, user);
    EXPECT_TRUE(savedRedeemed(*chests.Value()->RoyalChests().at(0)->rewards.at(0)));
    GachaChestsVariable pool;
    files.LoadGachaChests(pool, user);
    EXPECT_TRUE(savedRedeemed(*pool.Value()->Chests().at(0)->rewards.at(0)));
}

// One chest is in memory and two are on disk, so the size alone shows which source was used.
TEST_F(PlayerStateTest, PartyChestsInMemoryAreReturnedWithoutReadingTheFile) {
    auto& pool = assets.GetOrCreate<PartyChestsVariable>("SO_PartyChests");
    auto chest = std::make_shared<PurchasedChest>();
    chest->DropTableId = "in-memory";
    pool.Value()->purchasedChests = {chest};
    auto onDisk = std::make_shared<PartyChests>();
    onDisk->purchasedChests = {std::make_shared<PurchasedChest>(), std::make_shared<PurchasedChest>()};
    files.SavePartyChests(onDisk);

    const auto chests = Source().GetPartyChests();

    ASSERT_EQ(chests.size(), 1u);
    EXPECT_EQ(chests[0]->DropTableId, "in-memory");
}

// With nothing in memory and no file, both calls must return an empty list.
TEST_F(PlayerStateTest, NoPartyChestsAnywhereGiveAnEmptyList) {
    EXPECT_TRUE(Source().GetPartyChests().empty());
    EXPECT_TRUE(Source().GetGachaChests().empty());
}

// Starts with one chest in the chest file and one in an old party file. Loading the party has to
// move its chest behind the stored one and write both files, so that a second load does not add it
// again.
TEST_F(PlayerStateTest, PartyOldChestsAreAppendedToTheChestFileAndMovedOnce) {
    auto stored = std::make_shared<PartyChests>();
    auto kept = std::make_shared<PurchasedChest>();
    kept->DropTableId = "already-in-pool";
    stored->purchasedChests = {kept};
    files.SavePartyChests(stored);
    auto party = std::make_shared<CharacterParty>();
    party->KeyId = "PlayerCharacterParty.json";
    auto old = std::make_shared<PurchasedChest>();
    old->DropTableId = "from-party";
    old->rewards = {StoredReward(RewardType::Gold, GoldReward().ToJson())};
    party->purchasedChests = {old};
    std::filesystem::create_directories(CharacterFolder());
    files.SaveCharacterParty(party);

    const auto loaded = Source().GetCharacterParty(true);

    EXPECT_TRUE(loaded->purchasedChests.empty());
    const auto pool = assets.GetOrCreate<PartyChestsVariable>("SO_PartyChests").Value()->RoyalChests();
    ASSERT_EQ(pool.size(), 2u);
    EXPECT_EQ(pool[0]->DropTableId, "already-in-pool");
    EXPECT_EQ(pool[1]->DropTableId, "from-party");
    EXPECT_TRUE(pool[1]->rewards[0]->RewardItem());

    // A later start, in a fresh run, finds the chests once, in the chest file only.
    PartyChestsVariable chestFile;
    files.LoadPartyChests(chestFile, user);
    ASSERT_EQ(chestFile.Value()->RoyalChests().size(), 2u);
    CharacterPartyVariable partyFile;
    files.LoadCharacterParty(partyFile, user);
    EXPECT_TRUE(partyFile.Value->purchasedChests.empty());
}

TEST_F(PlayerStateTest, SavesWriteTheHeldRecordsNotTheArguments) {
    // Makes sure a party is held before the test changes its Renown.
    Source().GetCharacterParty(true);
    assets.GetOrCreate<CharacterPartyVariable>("SO_CharacterParty").Value->Renown = 12;
    auto other = std::make_shared<CharacterParty>();
    other->Renown = 99;

    // Passes a party with Renown 99 while the held one has 12; the file must contain 12. Code that
    // wants a change saved has to make it on the held record.
    Source().SaveCharacterParty(other, true);

    CharacterPartyVariable reread;
    files.LoadCharacterParty(reread, user);
    EXPECT_EQ(reread.Value->Renown, 12);
}

TEST_F(PlayerStateTest, ClearRewardHistoryEmptiesTheHeldListAndDeletesTheFile) {
    auto history = std::make_shared<RewardHistory>();
    history->historyItems = {StoredReward(RewardType::Gold, GoldReward().ToJson())};
    files.SaveRewardHistory(history);
    // Loads the history into the asset, otherwise the held list would be empty before the clearing
    // as well.
    Source().GetRewardHistoryForCharacter("", true, std::nullopt);

    Source().ClearRewardHistory("");

    EXPECT_TRUE(assets.GetOrCreate<RewardHistoryVariable>("SO_RewardHistory").Value()->historyItems.empty());
    EXPECT_FALSE(std::filesystem::exists(CharacterFolder() / "RewardHistory" / "Rewards.json"));
}

// Both benefits carry readable text, so the difference comes from their kind: gold is typed, a
// treasure chest is not. The chest's benefit still stays in the list.
TEST_F(PlayerStateTest, AdLadderTypesBenefitsUpToLoadoutSlotsOnly) {
    auto status = std::make_shared<AdLadderStatus>();
    auto gold = std::make_shared<InstancedAdPermBenefit>();
    gold->Reward.RewardType = RewardType::Gold;
    gold->Reward.RewardJson = GoldReward().ToJson();
    auto chest = std::make_shared<InstancedAdPermBenefit>();
    chest->Reward.RewardType = RewardType::TreasureChest;
    chest->Reward.RewardJson = TreasureChestReward().ToJson();
    status->rewards = {gold, chest};
    std::filesystem::create_directories(CharacterFolder());
    files.SaveAdLadderStatus(status);

    Source().LoadAdLadderStatus();

    const auto& held = assets.GetOrCreate<AdLadderStatusVariable>("SO_AdLadderStatus").Value()->rewards;
    ASSERT_EQ(held.size(), 2u);
    EXPECT_TRUE(held[0]->Reward.RewardItem());
    EXPECT_FALSE(held[1]->Reward.RewardItem());
}

// Saves an event dungeon and a set of collectibles, damages both files and loads them again. The
// reports arrive in the fixture's recorder only if both loads use the file manager given to the
// gateway.
TEST_F(PlayerStateTest, EventFilesGoThroughTheGatewaysFileStoreAndItsCrashReports) {
    std::filesystem::create_directories(CharacterFolder());
    auto run = std::make_shared<InstancedEventDungeon>();
    run->EventDungeonIdKey = "evd_1";
    gateway.SO_CurrentEventDungeon->Value = run;
    // The null argument again leaves the content to the asset, which was filled on the line
    // before.
    Source().SaveCurrentEventDungeon(nullptr);
    const auto runFile = CharacterFolder() / "CurrentEventDungeon.json";
    ASSERT_TRUE(std::filesystem::exists(runFile));
    auto cols = std::make_shared<InstancedEventCollectibles>();
    cols->SetIdKey = "SetA";
    Source().SavePlayerEventCollectibles(cols);
    const auto colsFile = CharacterFolder() / "evt" / "cols" / "SetA.json";
    ASSERT_TRUE(std::filesystem::exists(colsFile));

    Write(runFile, "{\"EventDungeonIdKey\": ");
    Write(colsFile, "[1, 2");
    // Clears the held run, so the load has to turn to the damaged file and its null result is not
    // hidden by the record in memory.
    gateway.SO_CurrentEventDungeon->Value = nullptr;
    EXPECT_EQ(Source().LoadCurrentEventDungeon(true), nullptr);
    Source().GetPlayerEventCollectibles();
    // One report for each damaged file.
    EXPECT_EQ(reports.messages.size(), 2u);

    Source().RemoveCurrentEventDungeon();
    EXPECT_FALSE(std::filesystem::exists(runFile));
}

TEST_F(PlayerStateTest, DeletingCharacterRemovesItsFileAndBackup) {
    const auto pc = Character("PlayerCharacter3");
    Source().SavePlayerCharacter(pc);
    // The second save turns the first file into a backup, so that there are two files for the
    // deletion to remove.
    Source().SavePlayerCharacter(pc);

    Source().DeletePlayerCharacterFile(pc);

    EXPECT_FALSE(std::filesystem::exists(CharacterFolder() / "PlayerCharacter3.json"));
    EXPECT_FALSE(std::filesystem::exists(CharacterFolder() / "PlayerCharacter3.json.backup"));
}

}  // namespace
}  // namespace vr::testing
