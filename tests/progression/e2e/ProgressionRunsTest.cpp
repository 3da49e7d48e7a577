// A run of the real executable, headless, on a fresh data folder: the active
// character levels up through the level-up modal, pays for the stamina
// reallocation in its resource modal and gives stamina to its first move; the
// saved character shows all three.

#include "support/GameRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

namespace vr::test {
namespace {

namespace fs = std::filesystem;

class ProgressionRunsTest : public vr::testing::GameRunFolder {
protected:
    ProgressionRunsTest() : GameRunFolder("vr-progression-runs") {}
};

TEST_F(ProgressionRunsTest, TheLevelUpModalLevelsUpAndAMoveTakesStaminaAfterAReallocation) {
    const std::string log = Run("level-up-and-allocate");
    EXPECT_NE(log.find("Script passed"), std::string::npos) << log;
    const nlohmann::json saved = vr::testing::ReadJson(CharacterFile());
    EXPECT_EQ(saved["CurrentLevel"], 2);
    EXPECT_EQ(saved["xpSpent"]["ValueString"], "1600");
    EXPECT_GT(saved["PPBalance"].get<int>(), 0);
    // The reallocation took its configured price in gold.
    EXPECT_EQ(saved["goldSpent"]["ValueString"], "100");
    ASSERT_FALSE(saved["moves"].empty());
    EXPECT_EQ(saved["moves"][0]["ResourceAllocated"], 1);
    EXPECT_EQ(saved["StaminaInfo"]["spent"], 1);
    for (const char* shot : {"progression-character.png", "progression-level-up.png", "progression-moves.png",
                             "progression-resource.png", "progression-allocated.png"}) {
        EXPECT_TRUE(fs::exists(root / shot)) << shot;
    }
}

TEST_F(ProgressionRunsTest, TheMovesPageShowsTheSavedMovesAfterARestart) {
    Run("level-up-and-allocate");
    ASSERT_EQ(vr::testing::ReadJson(CharacterFile())["moves"][0]["ResourceAllocated"], 1);
    Run("moves-after-restart");
    EXPECT_TRUE(fs::exists(root / "moves-after-restart.png"));
}

TEST_F(ProgressionRunsTest, ALevelUpOpensTheBoostPurchaseAndTheAllocationChoiceOutlivesARestart) {
    const std::string log = Run("boosts-and-allocation");
    EXPECT_NE(log.find("Script passed"), std::string::npos) << log;
    const nlohmann::json boosts = vr::testing::ReadJson(data / "Character" / "Bst" / "PlayerCharacter1_bst.json");
    ASSERT_EQ(boosts["items"].size(), 1u) << "a level bought in the modal the level-up opened";
    EXPECT_EQ(boosts["items"][0]["IdKey"], "BST_Attack");
    EXPECT_EQ(boosts["items"][0]["CurrentLevel"], 1);
    const nlohmann::json settings = vr::testing::ReadJson(data / "Settings" / "PlayerSettings.json");
    EXPECT_EQ(settings["NumericalResourceAllocAmount"], 1) << "Ten, saved with the settings";

    Run("allocation-after-restart");
    for (const char* shot : {"boost-after-level-up.png", "boost-bought.png", "boost-from-header.png",
                             "allocation-ten.png", "allocation-after-restart.png"}) {
        EXPECT_TRUE(fs::exists(root / shot)) << shot;
    }
}

}  // namespace
}  // namespace vr::test
