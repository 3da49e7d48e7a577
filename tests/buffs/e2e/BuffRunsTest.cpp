// Runs of the real executable, headless, on a fresh data folder: a potion
// bought and drunk, an upgrade stack and a boost level bought through the
// developer panel's command, the files that keeps them, and a restart that
// loads them again.

#include "support/GameRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace vr::test {
namespace {

namespace fs = std::filesystem;

using vr::testing::ReadJson;
using vr::testing::ReadText;

const nlohmann::json* WithKey(const nlohmann::json& list, const char* field, const std::string& key) {
    for (const auto& entry : list) {
        if (entry.value(field, "") == key) {
            return &entry;
        }
    }
    return nullptr;
}

class BuffRunsTest : public vr::testing::GameRunFolder {
protected:
    BuffRunsTest() : GameRunFolder("vr-buff-runs") {}

    fs::path Character(const std::string& name) const { return CharacterFile(name); }
};

TEST_F(BuffRunsTest, APotionAnUpgradeAndABoostBoughtOnTheDeveloperPanelAreSavedAndLoadedAgain) {
    const std::string first = Run("buffs-from-developer-panel");
    for (const char* unanswered :
         {"SE_AddPotionToInventory is not answered", "SE_ActivatePotion is not answered",
          "SE_AddUpgradeToCharacter is not answered"}) {
        EXPECT_EQ(first.find(unanswered), std::string::npos) << unanswered;
    }
    ASSERT_TRUE(fs::exists(Character("PlayerCharacter1.json")));
    const nlohmann::json pc = ReadJson(Character("PlayerCharacter1.json"));

    // Every catalogue potion has a stock record; the first one was bought and drunk.
    const nlohmann::json catalogue = ReadJson(fs::path(VR_ASSETS_DIR) / "v/v1/Potions/bse/1/Potions.json");
    EXPECT_EQ(pc["inventoryPotions"].size(), catalogue["Items"].size());
    const nlohmann::json* stock = WithKey(pc["inventoryPotions"], "PotionIdKey", "PT_Might");
    ASSERT_NE(stock, nullptr) << pc["inventoryPotions"].dump();
    EXPECT_EQ((*stock)["QuantityPurchasedThisLevel"], 1);
    EXPECT_EQ((*stock)["Stacks"], 0);
    ASSERT_EQ(pc["activePotions"].size(), 1u);
    EXPECT_EQ(pc["activePotions"][0]["PotionIdKey"], "PT_Might");
    EXPECT_EQ(pc["activePotions"][0]["Stacks"], 1);
    EXPECT_NEAR(pc["activePotions"][0]["Quantity"].get<double>(), 0.1, 1e-6);

    // The mana cap upgrade: one stack, and the cap raised by its amount.
    const nlohmann::json version = ReadJson(fs::path(VR_ASSETS_DIR) / "v/v1/Conf/v/1/VersionConfig.json");
    ASSERT_EQ(pc["activatedUpgrades"].size(), 1u);
    EXPECT_EQ(pc["activatedUpgrades"][0]["UpgradeIdKey"], "UP_ManaCap");
    EXPECT_EQ(pc["activatedUpgrades"][0]["Stacks"], 1);
    EXPECT_EQ(pc["ManaInfo"]["max"], version["ResourcesConfig"]["DefaultMaxMana"].get<int>() + 5);

    // The boost level, paid with exactly the prestige points granted for it.
    const nlohmann::json boosts = ReadJson(Character("Bst/PlayerCharacter1_bst.json"));
    ASSERT_EQ(boosts["items"].size(), 1u);
    EXPECT_EQ(boosts["items"][0]["IdKey"], "BST_Attack");
    EXPECT_EQ(boosts["items"][0]["CurrentLevel"], 1);
    EXPECT_EQ(pc["PPBalance"], 0);

    const std::string analytics = ReadText(data / "cloud" / "analytics.jsonl");
    EXPECT_NE(analytics.find("PotionDrink"), std::string::npos);

    const std::string second = Run("reload-buffs");
    const nlohmann::json again = ReadJson(Character("PlayerCharacter1.json"));
    EXPECT_EQ(again["activePotions"], pc["activePotions"]);
    EXPECT_EQ(again["inventoryPotions"], pc["inventoryPotions"]);
    EXPECT_EQ(again["activatedUpgrades"], pc["activatedUpgrades"]);
    EXPECT_EQ(again["ManaInfo"]["max"], pc["ManaInfo"]["max"]);
    EXPECT_EQ(ReadJson(Character("Bst/PlayerCharacter1_bst.json")), boosts);
    EXPECT_EQ(second.find("Refused"), std::string::npos);
}

TEST_F(BuffRunsTest, EveryBuffAndForgePageOpensItsCardsBuyAndTheForgeTakesDraggedGearUntilItStepsUp) {
    // The developer panel pays for the purchases; a fixed seed makes its quest drops the same.
    Options = "--seed 7";
    Run("buff-and-forge-pages");
    for (const char* shot : {"forge-first-visit.png", "forge.png", "forge-forging.png", "forge-stepped-up.png", "forge-specials.png", "xp-upgrades.png",
                             "element-upgrades.png", "potions.png", "boosts.png", "boost-detail.png",
                             "boost-nothing-to-spend.png"}) {
        EXPECT_TRUE(fs::exists(root / shot)) << shot;
    }
    const nlohmann::json pc = ReadJson(Character("PlayerCharacter1.json"));
    const nlohmann::json* stock = WithKey(pc["inventoryPotions"], "PotionIdKey", "PT_Might");
    ASSERT_NE(stock, nullptr);
    EXPECT_EQ((*stock)["Stacks"], 1);
    const nlohmann::json* manaCap = WithKey(pc["activatedUpgrades"], "UpgradeIdKey", "UP_ManaCap");
    ASSERT_NE(manaCap, nullptr) << pc["activatedUpgrades"].dump();
    EXPECT_EQ((*manaCap)["Stacks"], 1);
    const nlohmann::json party = ReadJson(Character("PlayerCharacterParty.json"));
    const nlohmann::json* speed = WithKey(party["activatedUpgrades"], "UpgradeIdKey", "UP_GameSpeed");
    ASSERT_NE(speed, nullptr) << party["activatedUpgrades"].dump();
    EXPECT_EQ((*speed)["Stacks"], 1);
}

}  // namespace
}  // namespace vr::test
