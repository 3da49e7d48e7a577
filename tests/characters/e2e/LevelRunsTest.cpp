// Runs of the real executable, headless, on a fresh data folder: the
// developer panel's level reaches the saved character when the app goes to
// the background, and the next start shows it.

#include "support/TestFolder.h"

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

std::string Slurp(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(LevelRunsTest, TheDeveloperLevelIsSavedOnPauseAndShownAfterARestart) {
    const fs::path root = vr::testing::TestFolderPath("vr-level-runs");
    fs::remove_all(root);
    fs::create_directories(root);
    const auto play = [&root](const std::string& script) {
        const fs::path log = root / (script + ".log");
        const std::string command =
            "cd '" + root.string() + "' && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '" +
            std::string(VR_EXECUTABLE) + "' --headless --assets '" + std::string(VR_ASSETS_DIR) +
            "' --data-dir '" + (root / "data").string() + "' --script '" + std::string(VR_SCRIPTS_DIR) + "/" +
            script + ".json' > '" + log.string() + "' 2>&1";
        const int status = std::system(command.c_str());
        const std::string text = Slurp(log);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << text.substr(text.size() > 4000 ? text.size() - 4000 : 0);
        EXPECT_NE(text.find("Script passed"), std::string::npos) << script;
        return text;
    };

    play("level-seven");
    const nlohmann::json party =
        nlohmann::json::parse(Slurp(root / "data" / "Character" / "PlayerCharacterParty.json"));
    // Passing level 5 grants its reward milestone, once.
    EXPECT_EQ(party["completedRewardMilestones"], nlohmann::json::array({"RM_Level5"}));
    const nlohmann::json saved =
        nlohmann::json::parse(Slurp(root / "data" / "Character" / "PlayerCharacter1.json"));
    EXPECT_EQ(saved["CurrentLevel"], 7);
    EXPECT_EQ(saved["xPEarned"]["ValueString"], "1000");
    EXPECT_EQ(saved["PPBalance"], 0) << "the developer level pays no prestige points";

    play("level-seven-after-restart");
    EXPECT_TRUE(fs::exists(root / "level-seven-character.png"));
    if (!::testing::Test::HasFailure()) {
        fs::remove_all(root);
    }
}

}  // namespace
}  // namespace vr::test
