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

}  // namespace
}  // namespace vr::test
