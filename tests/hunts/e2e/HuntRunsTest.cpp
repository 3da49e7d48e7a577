// Runs of the real executable, headless, on a fresh data folder: the
// developer panel grants XP for two level-ups, which reach the first hunt
// milestone; the hunt page offers three hunts, one is begun, quest drops and
// the developer's set command raise the found counts, and a restart on the
// same folder shows the same hunt state from the party file.

#include "support/DungeonRunFolder.h"
#include "support/GameRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

namespace vr::test {
namespace {

namespace fs = std::filesystem;

using vr::testing::ReadJson;
using vr::testing::ReadText;

class HuntRunsTest : public vr::testing::GameRunFolder {
protected:
    HuntRunsTest() : GameRunFolder("vr-hunt-runs") { Options = "--seed 5"; }

    nlohmann::json Party() const { return ReadJson(data / "Character" / "PlayerCharacterParty.json"); }
};

TEST_F(HuntRunsTest, TheFirstMilestoneOffersHuntsAndTheBegunHuntSurvivesARestart) {
    const std::string log = Run("first-hunt");
    EXPECT_EQ(log.find("no text for the term"), std::string::npos);
    const auto party = Party();
    ASSERT_TRUE(party.contains("CurrentHunt")) << party.dump();
    const std::string hunt = party["CurrentHunt"]["KeyId"];
    EXPECT_FALSE(hunt.empty());
    EXPECT_EQ(party["CurrentHunt"]["AssociatedMilestoneId"], "MS_Level3");
    EXPECT_GT(party["CurrentHunt"]["StartedDateSeconds"].get<std::int64_t>(), 0);
    EXPECT_TRUE(party["huntChoiceOptions"].empty());
    // The set command found every oddity: the set is complete and each counter is above 0.
    EXPECT_NE(party["completedCollectibleSets"].dump().find("OddsAndEnds"), std::string::npos) << party.dump();
    int found = 0;
    for (const auto& counter : party["acquiredCollectibles"]) {
        found += counter["QuantityFound"].get<int>();
    }
    EXPECT_GE(found, 5);
    for (const char* shot : {"hunt-choice.png", "hunt-active.png", "hunt-collection.png", "hunt-history.png"}) {
        EXPECT_TRUE(fs::exists(root / shot)) << shot;
    }
    const fs::path reports = data / "cloud" / "crash-reports.jsonl";
    EXPECT_TRUE(!fs::exists(reports) || ReadText(reports).empty()) << ReadText(reports);

    Run("hunt-restart");
    const auto again = Party();
    EXPECT_EQ(again["CurrentHunt"]["KeyId"], hunt);
    EXPECT_EQ(again["acquiredCollectibles"], party["acquiredCollectibles"]);
    EXPECT_EQ(again["completedCollectibleSets"], party["completedCollectibleSets"]);
    EXPECT_TRUE(fs::exists(root / "hunt-after-restart.png"));
}

// The hunt played to its end: the first offer, a find from a dungeon run, the
// developer panel's finds for the rest, a threshold's reward message, the
// completed hunt's prizes, the history row and the collection's filters,
// then a restart on the same folder. The Cellar's completion of the copied
// assets draws only from its row of what the current hunt still needs, so
// the run's find is the hunt's own and does not hang on a one-in-ten draw of
// the packaged table.
class HuntFinishTest : public vr::testing::DungeonRunFolder {
protected:
    HuntFinishTest() : DungeonRunFolder("vr-hunt-finish", "CurrentDungeon.json") {}

    void SetUp() override {
        DungeonRunFolder::SetUp();
        ASSERT_NO_FATAL_FAILURE(CellarCompletionDrawsOnly(8));  // what the current hunt still needs
    }

    std::string Run(const std::string& script) {
        return vr::testing::RunScripted(VR_EXECUTABLE, assets, root, data, fs::path(VR_SCRIPTS_DIR) / (script + ".json"),
                                        root / (script + ".log"), nullptr, "--seed 14");
    }
    nlohmann::json Party() const { return ReadJson(data / "Character" / "PlayerCharacterParty.json"); }
};

TEST_F(HuntFinishTest, AHuntIsFinishedAndFiledWithItsPrizesAndARestartKeepsThem) {
    const std::string log = Run("hunt-finish");
    EXPECT_EQ(log.find("no text for the term"), std::string::npos);
    // The dungeon's completion roll gave the hunt a collectible it needs.
    EXPECT_NE(log.find("rewarding COL_WolfPelt"), std::string::npos);
    const auto party = Party();
    EXPECT_TRUE(party["CurrentHunt"]["KeyId"].get<std::string>().empty()) << party["CurrentHunt"].dump();
    ASSERT_EQ(party["huntsCompleted"].size(), 1u) << party.dump();
    const auto& done = party["huntsCompleted"][0];
    EXPECT_EQ(done["KeyId"], "HT_PeltTrade");
    EXPECT_TRUE(done["completed"].get<bool>());
    EXPECT_GE(done["CompletedDateSeconds"].get<std::int64_t>(), done["StartedDateSeconds"].get<std::int64_t>());
    // Every drawn prize is counted once.
    int prizes = 0;
    for (const auto& counter : party["acquiredHuntRewards"]) {
        prizes += counter["QuantityFound"].get<int>();
    }
    EXPECT_EQ(prizes, static_cast<int>(done["Rewards"].size()));
    EXPECT_GT(prizes, 0);
    bool thresholdPaid = false;
    for (const auto& counter : party["acquiredCollectibles"]) {
        if (counter["KeyId"] == "COL_WolfPelt") {
            EXPECT_EQ(counter["QuantityFound"], 5);
            thresholdPaid = counter["awardsAchieved"].dump().find("COL_WolfPelt_E5") != std::string::npos;
        }
    }
    EXPECT_TRUE(thresholdPaid) << party["acquiredCollectibles"].dump();
    const std::string messages = ReadText(data / "Character" / "MessageHistory" / "Messages.json");
    EXPECT_NE(messages.find("\"IdKey\": \"COL_WolfPelt_COL_WolfPelt_E5\""), std::string::npos) << messages;
    for (const char* shot : {"hunt-button-none.png", "hunt-button-offer.png", "hunt-choice.png", "dungeon-rewards.png",
                             "hunt-after-dungeon.png", "hunt-popup.png", "hunt-threshold.png", "hunt-complete.png",
                             "hunt-after-collect.png", "hunt-history-done.png", "hunt-specials.png",
                             "hunt-prize-popup.png", "hunt-have.png"}) {
        EXPECT_TRUE(fs::exists(root / shot)) << shot;
    }
    const fs::path reports = data / "cloud" / "crash-reports.jsonl";
    EXPECT_TRUE(!fs::exists(reports) || ReadText(reports).empty()) << ReadText(reports);

    Run("hunt-finish-restart");
    const auto again = Party();
    EXPECT_EQ(again["huntsCompleted"], party["huntsCompleted"]);
    EXPECT_EQ(again["acquiredHuntRewards"], party["acquiredHuntRewards"]);
    EXPECT_EQ(again["acquiredCollectibles"], party["acquiredCollectibles"]);
    EXPECT_TRUE(again["CurrentHunt"]["KeyId"].get<std::string>().empty());
    EXPECT_TRUE(fs::exists(root / "hunt-history-after-restart.png"));
}

}  // namespace
}  // namespace vr::test
