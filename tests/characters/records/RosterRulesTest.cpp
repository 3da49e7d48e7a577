/*
 * Tests how a party and its characters turn stored fields into answers: who is in the current
 * party, what the balances are, which upgrades and rewards count, and which text may name a file
 * or folder. The cases build a record in memory, set a few fields, call a method and compare,
 * often changing a field and calling again to show what is recomputed and what is kept. One test
 * reads upgrade lists from disk under VR_ASSETS_DIR, so it needs those assets in place.
 */
#include "characters/records/ActiveCharacterReadings.h"
#include "characters/records/CharacterKeys.h"
#include "characters/records/CharacterParty.h"
#include "characters/records/PlayerCharacter.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <string>
#include <vector>

namespace vr::test {
namespace {

std::shared_ptr<PlayerCharacter> Character(const std::string& key, std::int64_t lastActivated) {
    auto pc = std::make_shared<PlayerCharacter>();
    pc->KeyId = key;
    pc->LastActivatedDate = lastActivated;
    return pc;
}

std::vector<std::string> Keys(const std::vector<std::shared_ptr<PlayerCharacter>>& list) {
    std::vector<std::string> keys;
    for (const auto& pc : list) {
        keys.push_back(pc->KeyId);
    }
    return keys;
}

// All seven characters share the date 7, so the order has to come from the lists alone, heroes
// before members. H1, H2, M0, M1 and M2 fill the five places, and M3 and M4 are cut.
TEST(CharacterPartyRules, TheCurrentPartyIsTheFiveLatestAndEqualDatesKeepTheHeroesThenMembersOrder) {
    CharacterParty party;
    party.heroes = {Character("H1", 7), Character("H2", 7)};
    for (int i = 0; i < 5; ++i) {
        party.members.push_back(Character("M" + std::to_string(i), 7));
    }
    EXPECT_EQ(Keys(party.CurrentParty()), (std::vector<std::string>{"H1", "H2", "M0", "M1", "M2"}));
    // With 9 for M4 and 8 for M3 those two lead, and the characters still at 7 follow in their old
    // order, so M1 and M2 now drop out.
    party.members[4]->LastActivatedDate = 9;
    party.members[3]->LastActivatedDate = 8;
    EXPECT_EQ(Keys(party.CurrentParty()), (std::vector<std::string>{"M4", "M3", "H1", "H2", "M0"}));
    EXPECT_TRUE(CharacterParty{}.CurrentParty().empty());
    EXPECT_TRUE(CharacterParty{}.CurrentPartyMoves().empty());
}

TEST(CharacterPartyRules, TheElementBalanceIsRecomputedIntoOneObjectAndMayBeNegative) {
    CharacterParty party;
    party.elementEarned = QMBigInteger(10);
    party.elementSpent = QMBigInteger(25);
    // Held by reference on purpose: the next call must write into the same object, so first moves
    // from 10 - 25 = -15 to 10 - 4 = 6 without being fetched again. A caller that needs the
    // earlier balance has to copy it.
    const QMBigInteger& first = party.ElementBalance();
    EXPECT_EQ(first.Value(), BigInteger(-15));
    party.elementSpent = QMBigInteger(4);
    EXPECT_EQ(&party.ElementBalance(), &first);
    EXPECT_EQ(first.Value(), BigInteger(6));
}

TEST(CharacterPartyRules, ThePackagedAndCloudAutoEnchantUpgradesAreRecognised) {
    const auto read = [](const std::string& path) {
        std::ifstream in(std::string(VR_ASSETS_DIR) + "/" + path);
        return nlohmann::json::parse(in);
    };
    std::vector<nlohmann::json> entries;
    const nlohmann::json packaged = read("v/v1/Upgrades/upg/1/Upgrades.json");
    for (const auto& entry : packaged.at("Items")) {
        entries.push_back(entry);
    }
    const nlohmann::json cloud = read("cloud-seed/CoreData.json");
    for (const auto& [key, entry] : cloud.at("v1").at("Upgrades").at("BaseUpgrades").items()) {
        EXPECT_EQ(key, entry.at("IdKey")) << "a cloud child's key is its id";
        entries.push_back(entry);
    }
    int found = 0;
    for (const auto& entry : entries) {
        // The display name picks the upgrades to try, while the party recognises them by
        // UpgradeIdKey. The test therefore fails if an asset gets an id that HasAutoEnchant does
        // not know.
        if (entry.at("DisplayNameKey") != "UPG/UPG_AutoEnchant") {
            continue;
        }
        ++found;
        CharacterParty party;
        auto bought = std::make_shared<ActivatedUpgrade>();
        bought->UpgradeIdKey = entry.at("IdKey").get<std::string>();
        bought->Stacks = 1;
        party.activatedUpgrades.push_back(bought);
        EXPECT_TRUE(party.HasAutoEnchant()) << bought->UpgradeIdKey;
    }
    // Without this count the loop would pass when no entry matched at all, for example after the
    // display name changed in the assets.
    EXPECT_EQ(found, 2);
}

TEST(CharacterPartyRules, OwnedKeysKeepTheFirstOfEachAndAutoEnchantNeedsStacks) {
    CharacterParty party;
    party.SetOwnedKeys({"K1", "K2", "K1"});
    EXPECT_EQ(party.ownedKeys, (std::vector<std::string>{"K1", "K2"}));
    auto upgrade = std::make_shared<ActivatedUpgrade>();
    upgrade->UpgradeIdKey = "AutoEnchant";
    // The upgrade is on the list but its Stacks is still at the default, which must not count as
    // owning it. The party holds the same shared object, so setting Stacks below is seen without
    // adding it again.
    party.activatedUpgrades.push_back(upgrade);
    EXPECT_FALSE(party.HasAutoEnchant());
    upgrade->Stacks = 1;
    EXPECT_TRUE(party.HasAutoEnchant());
}

TEST(CharacterPartyRules, TheTowerNumberIsNeverZero) {
    // A party keeps its number after the first read, so each round needs a new party to get
    // another choice. Both bounds, 5 and 31, are allowed values.
    for (int i = 0; i < 50; ++i) {
        CharacterParty party;
        const BigInteger number = party.CurrentTowerNumber().Value();
        EXPECT_GE(number, BigInteger(5));
        EXPECT_LE(number, BigInteger(31));
        EXPECT_EQ(party.CurrentTowerNumber().Value(), number) << "chosen once";
    }
}

TEST(PlayerCharacterRules, IdleGoldRateAndBalances) {
    PlayerCharacter pc;
    pc.CurrentLevel = 2;
    EXPECT_FLOAT_EQ(pc.GetSecsPerGold(5, 10.0f, 1), 0.0f);
    // Only the last argument differs from the call above, 3 in place of 1, and the result goes
    // from 0 to about a third. Setting IsActive then brings the same call back to 0.
    EXPECT_NEAR(pc.GetSecsPerGold(5, 10.0f, 3), 1.0f / 3.0f, 1e-5);
    pc.IsActive = true;
    EXPECT_FLOAT_EQ(pc.GetSecsPerGold(5, 10.0f, 3), 0.0f);
    pc.xPEarned = QMBigInteger(3);
    pc.xpSpent = QMBigInteger(5);
    EXPECT_EQ(pc.XPBalance(), BigInteger(-2));
    EXPECT_EQ(PlayerCharacter{}.GoldBalance(), BigInteger(0));
    // Unlike the XP balance, which may read -2, the gold balance stops at 0. The overspending is
    // not forgotten, though: 100 - 250 reads as 0, and after earning up to 400 the balance is 400
    // - 250 = 150, not 300.
    pc.goldEarned = QMBigInteger(100);
    pc.goldSpent = QMBigInteger(250);
    EXPECT_EQ(pc.GoldBalance(), BigInteger(0)) << "an overspent record shows and buys as the shared balance does";
    pc.goldEarned = QMBigInteger(400);
    EXPECT_EQ(pc.GoldBalance(), BigInteger(150));
}

TEST(PlayerCharacterRules, OlderAuthoredDropsMoveIntoTheEarnedListOnlyWhenItIsEmpty) {
    PlayerCharacter pc;
    for (const char* id : {"A", "B"}) {
        auto drop = std::make_shared<InstancedQuestingRewards>();
        drop->DropIdKey = id;
        pc.earnedAuthoredDrops.push_back(drop);
    }
    // This getter changes the record: it copies the DropIdKey values into the earned list in order
    // and empties the older list. When the earned list already has an entry, as in the second
    // half, both lists stay as they are and nothing is merged.
    EXPECT_EQ(pc.EarnedQuestingRewards(), (std::vector<std::string>{"A", "B"}));
    EXPECT_TRUE(pc.earnedAuthoredDrops.empty());

    PlayerCharacter both;
    both.earnedQuestingRewards = {"X"};
    both.earnedAuthoredDrops.push_back(std::make_shared<InstancedQuestingRewards>());
    EXPECT_EQ(both.EarnedQuestingRewards(), (std::vector<std::string>{"X"}));
    EXPECT_EQ(both.earnedAuthoredDrops.size(), 1u);
}

TEST(PlayerCharacterRules, TheAvatarAddressNamesRaceClassAndGender) {
    PlayerCharacter pc;
    pc.CharRaceKeyid = "Human";
    pc.CharClassKeyId = "Warrior";
    EXPECT_EQ(pc.AvatarFilename(), "Human Warrior Male");
    pc.GenderFemale = true;
    EXPECT_EQ(pc.AvatarFilename(), "Human Warrior Female");
}

TEST(ActiveCharacterReadings, EmptyWithoutACharacterOrAClassAndTheHeroClassBonusesOtherwise) {
    EXPECT_EQ(PortraitFilename(nullptr), "");
    EXPECT_EQ(ManaBuff(nullptr), 0);
    auto hero = std::make_shared<PlayerCharacter>();
    hero->CharRaceKeyid = "Elf";
    hero->CharClassKeyId = "Paladin";
    EXPECT_EQ(PortraitFilename(hero), "Elf Paladin Male");
    // CharClassKeyId is set but CharClass is not, and the stats come from the class object, so an
    // id alone gives none.
    EXPECT_TRUE(BaseClassStats(hero).empty());
    auto heroClass = std::make_shared<HeroClass>();
    heroClass->ManaCapBuff = 4;
    heroClass->StaminaCapBuff = 6;
    heroClass->BaseStats.push_back(BaseLevelingStat(Stat::Str, 3, 1));
    hero->CharClass = heroClass;
    EXPECT_EQ(ManaBuff(hero), 4);
    EXPECT_EQ(StaminaBuff(hero), 6);
    EXPECT_EQ(BaseClassStats(hero).size(), 1u);
    // CharClass accepts either kind of class. The cap bonuses are read only from a HeroClass, so
    // swapping in a CharacterClass takes the mana bonus from 4 to 0.
    auto member = std::make_shared<CharacterClass>();
    member->BaseStats.push_back(BaseLevelingStat(Stat::Str, 3, 1));
    hero->CharClass = member;
    EXPECT_EQ(ManaBuff(hero), 0) << "a character class gives no cap bonus";
}

// One key with the expected answer of each check. The file key answer needs no field of its own,
// since it must be true exactly when one of the other two is.
struct KeyCase {
    const char* key;
    bool member;
    bool hero;
};

class CharacterKeyTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(CharacterKeyTest, OnlyOneDigitMembersAndLowerCaseGuidHeroesNameFiles) {
    EXPECT_EQ(IsMemberKey(GetParam().key), GetParam().member) << GetParam().key;
    EXPECT_EQ(IsHeroKey(GetParam().key), GetParam().hero) << GetParam().key;
    EXPECT_EQ(IsCharacterFileKey(GetParam().key), GetParam().member || GetParam().hero);
}

// The refused keys sit close to valid ones: two digits instead of one, upper case hex, a last
// group of 11 digits instead of 12. The Hero key with parent steps has the same length and dashes
// as a valid one, so only a check of each character for a hex digit turns it away.
INSTANTIATE_TEST_SUITE_P(
    Keys, CharacterKeyTest,
    ::testing::Values(KeyCase{"PlayerCharacter0", true, false}, KeyCase{"PlayerCharacter9", true, false},
                      KeyCase{"PlayerCharacter10", false, false}, KeyCase{"PlayerCharacter", false, false},
                      KeyCase{"PlayerCharacterA", false, false}, KeyCase{"../PlayerCharacter1", false, false},
                      KeyCase{"Hero0f8fad5b-d9cb-469f-a165-70867728950e", false, true},
                      KeyCase{"Hero0F8FAD5B-D9CB-469F-A165-70867728950E", false, false},
                      KeyCase{"Hero0f8fad5b-d9cb-469f-a165-70867728950", false, false},
                      KeyCase{"Hero/../../x-d9cb-469f-a165-70867728950e", false, false},
                      KeyCase{"", false, false}));

TEST(DataVersionFolderName, LettersDigitsAndPunctuationWithoutParentSteps) {
    EXPECT_TRUE(IsDataVersionFolderName("v1"));
    // Single dots are fine inside a name, but two in a row, a slash, a space or an empty name are
    // refused, so a folder name cannot lead out of its parent.
    EXPECT_TRUE(IsDataVersionFolderName("Default_2.3-b"));
    EXPECT_FALSE(IsDataVersionFolderName(""));
    EXPECT_FALSE(IsDataVersionFolderName(".."));
    EXPECT_FALSE(IsDataVersionFolderName("v1/../x"));
    EXPECT_FALSE(IsDataVersionFolderName("a b"));
}

}  // namespace
}  // namespace vr::test
