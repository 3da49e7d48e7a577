// Runs of the real executable, headless, on a fresh data folder: the
// developer panel raises the inventory's equip and sale requests for the
// first character's class gear, and the saved character shows both, also
// after a restart.

#include "support/GameRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

namespace vr::test {
namespace {

namespace fs = std::filesystem;

class GearRunsTest : public vr::testing::GameRunFolder {
protected:
    GearRunsTest() : GameRunFolder("vr-gear-runs") {}

    // Parses the saved file anew on each call, so a result taken before another Run stays as a
    // snapshot to compare with the later save.
    nlohmann::json Character() const { return vr::testing::ReadJson(CharacterFile()); }
};

TEST_F(GearRunsTest, TheChestPieceIsEquippedTheSwordSoldAndPendingRewardsRefillTheNextStart) {
    const std::string log = Run("equip-and-sell");
    // This text must be absent and the next one present: find returns npos when nothing matches.
    EXPECT_EQ(log.find("SellItemGameEvent is not answered"), std::string::npos);
    EXPECT_NE(log.find("Loading step: Loadout Loaded"), std::string::npos);

    const nlohmann::json pc = Character();
    EXPECT_TRUE(pc["inventory"].empty()) << pc["inventory"].dump();
    // An assertion and not an expectation, because the lines below read element 0 and nlohmann's
    // const operator[] does not check the index.
    ASSERT_EQ(pc["gearLoadout"].size(), 1u) << pc["gearLoadout"].dump();
    EXPECT_EQ(pc["gearLoadout"][0]["IdKey"], "GR_LeatherVest");
    EXPECT_EQ(pc["gearLoadout"][0]["Slot"], 3);
    // A Common level-1 sword sold by a level-1 character: 1 x 1 x 1.
    EXPECT_EQ(pc["goldEarned"]["ValueString"], "1");
    const auto& steps = pc["tutorialStatus"]["completedSteps"];
    // Looks for step 2 anywhere in the list, so other completed steps and their order do not
    // matter.
    EXPECT_NE(std::find(steps.begin(), steps.end(), 2), steps.end()) << "the equip-gear step";
    EXPECT_TRUE(fs::exists(data / "Character" / "PlayerCharacterParty.json"));

    // Pending rewards found at the next start: the refills take them.
    const nlohmann::json sword = {{"IdKey", "GR_IronSword"},
                                  {"UniqueId", "3f6c1c1e-0d7e-4c55-9d43-5b0a4c1f2a01"},
                                  {"Slot", 7},
                                  {"Tier", 1},
                                  {"Rarity", 0},
                                  {"Level", 1}};
    const nlohmann::json enchant = {
        {"UniqueId", "9a1d2b3c-4e5f-4a6b-8c7d-0e1f2a3b4c5d"}, {"Stat", 1}, {"Amount", 4}};
    // Builds one history entry. The reward goes in as a string that itself holds JSON, so readers
    // must parse twice. The type is written both outside and inside that string, and isRedeemed
    // false is what leaves the reward pending.
    const auto entry = [](int type, const nlohmann::json& item, std::int64_t created) {
        const nlohmann::json reward = {{"Item", item}, {"rewardType", type}, {"isRedeemed", false}};
        return nlohmann::json{{"RewardType", type},
                              {"Source", 2},
                              {"SourceId", "D1"},
                              {"RewardJson", reward.dump()},
                              {"CreatedDate", created}};
    };
    const fs::path rewards = data / "Character" / "RewardHistory" / "Rewards.json";
    // An output stream does not create missing folders, so the parent must exist first; a folder
    // that is already there is no error.
    fs::create_directories(rewards.parent_path());
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the next start reads it. Opening it this way replaces any earlier content. The two
    // entries are objects and not name-value pairs, so nlohmann makes an array of them.
    std::ofstream(rewards)
        << nlohmann::json{{"historyItems", {entry(2, sword, 100), entry(3, enchant, 200)}}}.dump();

    Run("restart");
    const nlohmann::json again = Character();
    // The refilled sword must go to the inventory and leave the equipped gear exactly as the first
    // run saved it.
    EXPECT_EQ(again["gearLoadout"], pc["gearLoadout"]);
    ASSERT_EQ(again["inventory"].size(), 1u) << again["inventory"].dump();
    EXPECT_EQ(again["inventory"][0]["UniqueId"], sword["UniqueId"]);
    // Counted against the first save because the character may already own enchants; the pending
    // one must be added once, at the end.
    ASSERT_EQ(again["enchants"].size(), pc["enchants"].size() + 1);
    EXPECT_EQ(again["enchants"].back()["UniqueId"], enchant["UniqueId"]);
    // Still the 1 from the first sale: neither the restart nor the refill pays gold.
    EXPECT_EQ(again["goldEarned"]["ValueString"], "1");
    const nlohmann::json history = nlohmann::json::parse(vr::testing::ReadText(rewards));
    ASSERT_EQ(history["historyItems"].size(), 2u);
    // Redeemed rewards stay in the history. The flag to check is inside the RewardJson string,
    // hence the second parse for each of the two entries.
    for (const auto& item : history["historyItems"]) {
        EXPECT_TRUE(nlohmann::json::parse(item["RewardJson"].get<std::string>())["isRedeemed"].get<bool>());
    }
}

TEST_F(GearRunsTest, AnEnchantDraggedOntoTheSwordIsSavedOnTheSwordAndLeavesTheEnchantList) {
    Run("enchant-apply");
    EXPECT_TRUE(fs::exists(root / "enchants-applied.png"));
    EXPECT_TRUE(fs::exists(root / "enchants-detail.png"));

    const nlohmann::json pc = Character();
    // The Dam enchant of 5 went to the sword, which takes 1 more before its cap.
    ASSERT_EQ(pc["enchants"].size(), 2u) << pc["enchants"].dump();
    // Stat 8 is the one that was dragged, so its absence shows that the applied enchant left the
    // list even though only part of its amount was used.
    for (const auto& enchant : pc["enchants"]) {
        EXPECT_NE(enchant["Stat"], 8) << enchant.dump();
    }
    ASSERT_FALSE(pc["gearLoadout"].empty());
    const auto& sword = pc["gearLoadout"][0];
    EXPECT_EQ(sword["IdKey"], "GR_IronSword");
    // Records that the stat was found at all; without it, a sword with no stat 8 would pass the
    // loop unchecked.
    bool damage = false;
    for (const auto& stat : sword["appliedStats"]) {
        if (stat["Stat"] == 8) {
            damage = true;
            // With room for just 1 more, a result of 3 means 2 + 1; the remaining 4 of the
            // enchant's 5 are not added.
            EXPECT_EQ(stat["current"], 3) << sword.dump();
        }
    }
    EXPECT_TRUE(damage) << sword.dump();
}

// Two swords waiting as rewards from the run before reach the grid of the
// next start; one of each drag follows on both pages.
TEST_F(GearRunsTest, BothGearPagesTakeOneOfEachDragAfterPendingGearReachedTheGrid) {
    // This run ends before the rewards file is written, so the swords are first met by the start
    // that follows.
    Run("gear-first-start");
    // The two swords differ only in UniqueId, so anything that picks one by IdKey, tier or level
    // could not tell them apart.
    const auto sword = [](const char* id) {
        return nlohmann::json{{"IdKey", "GR_IronSword"}, {"UniqueId", id}, {"Slot", 7},
                              {"Tier", 1},             {"Rarity", 0},    {"Level", 1}};
    };
    // Same shape as a saved history entry, with the type fixed at 2 for gear. The item is nested
    // in a string, and isRedeemed false keeps it waiting.
    const auto entry = [](const nlohmann::json& item, std::int64_t created) {
        const nlohmann::json reward = {{"Item", item}, {"rewardType", 2}, {"isRedeemed", false}};
        return nlohmann::json{{"RewardType", 2},          {"Source", 2},           {"SourceId", "D1"},
                              {"RewardJson", reward.dump()}, {"CreatedDate", created}};
    };
    const fs::path rewards = data / "Character" / "RewardHistory" / "Rewards.json";
    fs::create_directories(rewards.parent_path());
    std::ofstream(rewards) << nlohmann::json{{"historyItems",
                                              {entry(sword("5a0c7e52-1f3b-4d8e-9a61-2b7c4d9e0f11"), 100),
                                               entry(sword("6b1d8f63-2a4c-4e9f-8b72-3c8d5e0f1a22"), 200)}}}
                                  .dump();

    const std::string log = Run("gear-pages");
    // The run's log carries the script's own verdict; the whole log is printed on failure because
    // it shows how far the script got.
    EXPECT_NE(log.find("Script passed"), std::string::npos) << log;
    for (const char* shot : {"gear-loadout-before.png", "gear-detail.png", "gear-catalogue.png", "gear-loadout-combined.png",
                             "gear-loadout-equipped.png", "gear-enchant-bolt.png", "gear-enchants.png"}) {
        // Screenshots land in the run's root folder, not under data with the saved character. Only
        // their existence is checked, not their content.
        EXPECT_TRUE(fs::exists(root / shot)) << shot;
    }
    // Questing is paused first, so no quest drop lands in the grid.
    const nlohmann::json pc = Character();
    EXPECT_TRUE(pc["inventory"].empty()) << pc["inventory"].dump();
    // The amount is saved as text, so it is compared with "0" as a string. Any other amount
    // passes, whatever the combined sword fetched.
    EXPECT_NE(pc["goldEarned"]["ValueString"], "0") << "the combined sword was sold";
}

TEST_F(GearRunsTest, TheLoadoutPageEquipsTheVestDraggedOntoItsSlot) {
    const std::string log = Run("loadout-drag");
    EXPECT_NE(log.find("Script passed"), std::string::npos) << log;
    EXPECT_TRUE(fs::exists(root / "loadout-equipped.png"));

    const nlohmann::json pc = Character();
    EXPECT_TRUE(pc["inventory"].empty()) << pc["inventory"].dump();
    const auto& loadout = pc["gearLoadout"];
    // Searches the whole loadout, since other gear may be equipped as well and the vest's position
    // is not fixed.
    EXPECT_NE(std::find_if(loadout.begin(), loadout.end(),
                           [](const nlohmann::json& item) { return item["IdKey"] == "GR_LeatherVest"; }),
              loadout.end())
        << loadout.dump();
}

TEST_F(GearRunsTest, TheLoadoutPageSellsTheVestDroppedOnTheSellZone) {
    // The vest must leave the inventory through a sale, so the empty grid alone is not enough: the
    // gold earned below tells a sale from a loss.
    const std::string log = Run("loadout-sell");
    EXPECT_NE(log.find("Script passed"), std::string::npos) << log;
    EXPECT_TRUE(fs::exists(root / "loadout-sold.png"));

    const nlohmann::json pc = Character();
    EXPECT_TRUE(pc["inventory"].empty()) << pc["inventory"].dump();
    // A Common level-1 vest sold by a level-1 character: 1 x 1 x 1.
    EXPECT_EQ(pc["goldEarned"]["ValueString"], "1");
}


TEST_F(GearRunsTest, TheEnchantPageSellsADroppedEnchantOpensASlotsItemAndLeadsToThePotions) {
    const std::string log = Run("enchant-sell");
    EXPECT_NE(log.find("Script passed"), std::string::npos) << log;
    for (const char* shot : {"enchant-sold.png", "enchant-slot-detail.png", "enchant-potions.png",
                             "enchant-potion-short.png"}) {
        EXPECT_TRUE(fs::exists(root / shot)) << shot;
    }
    // The exact shortfall is part of the expected text, so a change to the price or to the gold
    // the character holds at that point also changes this line.
    EXPECT_NE(log.find("Insufficient funds: 180 Gold short"), std::string::npos) << log;

    const nlohmann::json pc = Character();
    ASSERT_EQ(pc["enchants"].size(), 2u) << "one of the three enchants was sold: " << pc["enchants"].dump();
    EXPECT_NE(pc["goldEarned"]["ValueString"], "0");

    // The second start must give back the same enchants and gold. Whole JSON values are compared,
    // so a changed field or order inside the enchant list fails too.
    Run("restart");
    const nlohmann::json again = Character();
    EXPECT_EQ(again["enchants"], pc["enchants"]);
    EXPECT_EQ(again["goldEarned"], pc["goldEarned"]);
}

}  // namespace
}  // namespace vr::test
