// Runs of the real executable, headless, on a fresh data folder: the
// developer panel's level reaches the saved character when the app goes to
// the background, and the next start shows it.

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

class LevelRunsTest : public vr::testing::GameRunFolder {
protected:
    LevelRunsTest() : GameRunFolder("vr-level-runs") {}
};

TEST_F(LevelRunsTest, TheDeveloperLevelIsSavedOnPauseAndShownAfterARestart) {
    Run("level-seven");
    const nlohmann::json party = ReadJson(CharacterFile("PlayerCharacterParty.json"));
    // Passing level 5 grants its reward milestone, once.
    EXPECT_EQ(party["completedRewardMilestones"], nlohmann::json::array({"RM_Level5"}));
    const nlohmann::json saved = ReadJson(CharacterFile());
    EXPECT_EQ(saved["CurrentLevel"], 7);
    EXPECT_EQ(saved["xPEarned"]["ValueString"], "1000");
    EXPECT_EQ(saved["PPBalance"], 0) << "the developer level pays no prestige points";

    Run("level-seven-after-restart");
    EXPECT_TRUE(fs::exists(root / "level-seven-character.png"));
}

TEST_F(LevelRunsTest, ALevelBoughtWithXPPaysPrestigePointsAndASecondRequestShortOfXPIsRefused) {
    const std::string log = Run("level-up");
    const nlohmann::json saved = ReadJson(CharacterFile());
    // 2000 XP buys level 2 for 1600; the second request is 1200 short of 3200.
    EXPECT_EQ(saved["CurrentLevel"], 2);
    EXPECT_EQ(saved["xPEarned"]["ValueString"], "2000");
    EXPECT_EQ(saved["xpSpent"]["ValueString"], "1600");
    EXPECT_GT(saved["PPBalance"].get<int>(), 0) << "a level-up pays prestige points";
    EXPECT_EQ(saved["goldSpent"]["ValueString"], "0");
    EXPECT_FALSE(saved["moves"].empty()) << "the moves are rebuilt for the new level";
    for (const auto& item : saved["gearLoadout"]) {
        EXPECT_EQ(item["Tier"], 2) << item.dump();
    }
    EXPECT_EQ(log.find("SE_RequestPrestige is not answered"), std::string::npos);
}

}  // namespace
}  // namespace vr::test
