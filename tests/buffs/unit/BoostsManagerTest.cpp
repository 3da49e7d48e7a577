/*
 * Drives BoostsManager through the purchase event it answers and checks what a sale leaves behind.
 * The fixture puts the manager on a scene node, bound to the shared assets and to a file manager
 * rooted in a temporary folder. A test fills the catalogue, sets the character's prestige balance
 * and raises the request; the level, the remaining balance, the events heard and the JSON on disk
 * then show whether the sale went through. Linking saved entries is tested by calling the manager
 * directly, once the catalogue is filled.
 */
#include "BuffsFixture.h"

#include "buffs/BoostsManager.h"
#include "buffs/records/BoostRules.h"
#include "buffs/records/CharacterBoost.h"
#include "buffs/records/PlayerCharacterBoosts.h"
#include "data/gateway/VaultreachFileManager.h"
#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"
#include "support/TestFolder.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

namespace vr::test {
namespace {

namespace fs = std::filesystem;

class BoostsManagerTest : public BuffsFixture {
protected:
    BoostsManagerTest() {
        folder = vr::testing::TestFolderPath("vr-buffs-boosts");
        // An aborted run does not reach the destructor, so leftovers are removed first; an old
        // boosts file could otherwise satisfy the existence checks.
        fs::remove_all(folder);
        fs::create_directories(folder);
        files.SetFolders(folder, folder / "tmp");
        fs::create_directories(folder / "tmp");
        engine::Node& node = engine.GetScene().CreateRoot("BoostsManager");
        // The node stays inactive until the binder and the file manager are set, so activation
        // finds a manager that already has both.
        node.SetActive(false);
        manager = &node.AddComponent<BoostsManager>();
        manager->Bind(binder);
        manager->FileManager = &files;
        node.SetActive(true);
    }
    ~BoostsManagerTest() override { fs::remove_all(folder); }

    // A maxLevel of 0 sets no cap at all: the first test buys three levels with it.
    std::shared_ptr<CharacterBoost> AddToCatalogue(const std::string& id, BoostType type,
                                                   std::int32_t baseCost, std::int32_t inflation,
                                                   std::int32_t maxLevel = 0) {
        auto boost = std::make_shared<CharacterBoost>();
        boost->IdKey = id;
        boost->BoostType = type;
        boost->Amount = 0.05f;
        boost->BaseCost = baseCost;
        boost->Inflation = inflation;
        boost->MaxLevel = maxLevel;
        Asset<CharacterBoostListVariable>("SO_CharacterBoosts").Values()->push_back(boost);
        return boost;
    }

    void Request(const std::shared_ptr<CharacterBoost>& boost) {
        Asset<GameEventOfCharacterBoostAndPC>("SE_RequestPurchaseBoost").Raise(boost, character);
    }

    // Gives -1 both for a character without a boosts list and for a boost without an entry, so
    // neither can be mistaken for level 0.
    std::int32_t Level(const std::string& id) const {
        if (!character->Boosts) {
            return -1;
        }
        for (const auto& entry : character->Boosts->Items()) {
            if (entry->IdKey == id) {
                return entry->CurrentLevel;
            }
        }
        return -1;
    }

    nlohmann::json BoostsFile() const {
        std::ifstream in(folder / "Character" / "Bst" / (character->KeyId + "_bst.json"));
        return nlohmann::json::parse(in);
    }

    fs::path folder;
    VaultreachFileManager files;
    BoostsManager* manager = nullptr;
};

TEST_F(BoostsManagerTest, EachLevelCostsMoreAndTheBoostsAndCharacterFilesAreWritten) {
    const auto attack = AddToCatalogue("BST_Attack", BoostType::Attack, 100, 50);
    // The next level costs BaseCost + CurrentLevel * Inflation, and 100 + 150 + 200 uses up this
    // balance exactly, so a price equal to the balance must still be accepted.
    character->PPBalance = 450;
    Heard<BoostType> typed(Asset<GameEventOfBoostType>("SE_BoostOfTypeUpdated"));
    Heard<> balance(Asset<GameEvent>("SE_PrestigePointBalanceUpdated"));
    Heard<> timescale(Asset<GameEvent>("SE_RequestUpdateCurrentTimescale"));

    Request(attack);  // 100
    Request(attack);  // 150
    Request(attack);  // 200: exactly the rest
    EXPECT_EQ(Level("BST_Attack"), 3);
    EXPECT_EQ(character->PPBalance, 0);
    Request(attack);  // 250: not affordable
    EXPECT_EQ(Level("BST_Attack"), 3);

    // Four requests but three raises: the refused one must stay silent. An attack boost does not
    // change the game speed, so no timescale update is requested.
    EXPECT_EQ(typed.raises.size(), 3u);
    EXPECT_EQ(balance.raises.size(), 3u);
    EXPECT_TRUE(timescale.raises.empty());
    EXPECT_EQ(BoostsFile()["items"][0]["IdKey"], "BST_Attack");
    EXPECT_EQ(BoostsFile()["items"][0]["CurrentLevel"], 3);
    EXPECT_TRUE(fs::exists(folder / "Character" / "Bst" / (character->KeyId + "_bst.json.backup")));
    EXPECT_EQ(std::count(gateway.calls.begin(), gateway.calls.end(), "SavePlayerCharacter"), 3);
}

TEST_F(BoostsManagerTest, TheHighestLevelAndAnOverflowingCostAreNeverSold) {
    const auto speed = AddToCatalogue("BST_GameSpeed", BoostType::GameSpeed, 1, 1, 2);
    const auto costly = AddToCatalogue("BST_Damage", BoostType::Damage, 2'000'000'000, 2'000'000'000);
    // This covers even the 32-bit maximum many times over, so the second costly request is refused
    // because that maximum counts as unaffordable, not because points are lacking.
    character->PPBalance = 1'000'000'000'000;
    Heard<> timescale(Asset<GameEvent>("SE_RequestUpdateCurrentTimescale"));
    for (int i = 0; i < 4; ++i) {
        Request(speed);
    }
    EXPECT_EQ(Level("BST_GameSpeed"), 2);
    EXPECT_EQ(timescale.raises.size(), 2u);
    Request(costly);  // 2e9
    Request(costly);  // 4e9 in 64 bits: the 32-bit maximum, beyond reach
    EXPECT_EQ(Level("BST_Damage"), 1);
    // The two speed levels took 1 + 2 = 3 points and the single damage level took 2e9.
    EXPECT_EQ(character->PPBalance, 1'000'000'000'000 - 3 - 2'000'000'000LL);
}

TEST_F(BoostsManagerTest, LinkingFindsTheCatalogueBoostOrLeavesTheEntryUnlinked) {
    const auto attack = AddToCatalogue("BST_Attack", BoostType::Attack, 1, 1);
    character->Boosts = std::make_shared<PlayerCharacterBoosts>();
    for (const char* id : {"BST_Attack", "BST_Gone"}) {
        auto entry = std::make_shared<PlayerCharacterBoost>();
        entry->IdKey = id;
        entry->CurrentLevel = 4;
        character->Boosts->Items().push_back(entry);
    }
    Heard<> linked(Asset<GameEvent>("SE_PlayerCharacterBoostsUpdated"));
    manager->LoadPlayerCharacterBoosts();
    EXPECT_EQ(character->Boosts->Items()[0]->Boost, attack);
    EXPECT_EQ(character->Boosts->Items()[1]->Boost, nullptr);
    // Without a catalogue boost there is no base cost to work from, so the entry reports the same
    // maximum as an overflowing cost and cannot be bought.
    EXPECT_EQ(NextLevelCost(*character->Boosts->Items()[1]), 2147483647);
    // Four levels of 0.05 each; the unlinked entry also has level 4 but adds nothing.
    EXPECT_FLOAT_EQ(BoostStrength(character->Boosts.get(), BoostType::Attack), 0.2f);
    EXPECT_EQ(linked.raises.size(), 1u);
}

TEST_F(BoostsManagerTest, OnlyAKeyTheGameGivesNamesABoostsFile) {
    const auto attack = AddToCatalogue("BST_Attack", BoostType::Attack, 1, 1);
    for (const char* key : {"../PlayerCharacter1", "PlayerCharacter1.json", "Hero", "HeroABC", "Party", ""}) {
        character->KeyId = key;
        // Refilled for each key, so a sale at cost 1 would show up as 4.
        character->PPBalance = 5;
        Request(attack);
        EXPECT_EQ(character->PPBalance, 5) << key;
    }
    // Refusal comes before any side effect: not even the directory is created, and no character
    // save is attempted.
    EXPECT_FALSE(fs::exists(folder / "Character" / "Bst"));
    EXPECT_TRUE(gateway.calls.empty());

    character->KeyId = "Hero0f8fad5b-d9cb-469f-a165-70867728950e";
    Request(attack);
    // The first level costs 1 and a second would cost 2, so a balance of 4 also proves that the
    // refused requests left no level behind.
    EXPECT_EQ(character->PPBalance, 4);
    EXPECT_TRUE(fs::exists(folder / "Character" / "Bst" / (character->KeyId + "_bst.json")));
}

}  // namespace
}  // namespace vr::test
