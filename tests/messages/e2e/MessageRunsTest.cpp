// Runs of the real executable, headless, on a fresh data folder: a reward
// milestone reached through the developer panel's level posts its dungeon-key
// message, which is in the message file with its reward and survives a restart.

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

// The one dungeon-key reward message of the file, or null.
nlohmann::json KeyMessage(const fs::path& file) {
    const nlohmann::json history = nlohmann::json::parse(Slurp(file));
    for (const auto& message : history["messages"]) {
        if (message["VrcMessageId"] == "DungeonKeyReward") {
            return message;
        }
    }
    return nullptr;
}

TEST(MessageRunsTest, AReachedMilestonePostsARewardMessageThatARestartKeeps) {
    const fs::path root = vr::testing::TestFolderPath("vr-message-runs");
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
    };
    const fs::path file = root / "data" / "Character" / "MessageHistory" / "Messages.json";

    play("milestone-message");
    ASSERT_TRUE(fs::exists(file));
    const nlohmann::json posted = KeyMessage(file);
    ASSERT_FALSE(posted.is_null()) << Slurp(file);
    ASSERT_EQ(posted["rewardList"].size(), 1u);
    const std::string dungeon = posted["IdKey"];
    EXPECT_FALSE(dungeon.empty());

    play("milestone-message-after-restart");
    const nlohmann::json kept = KeyMessage(file);
    ASSERT_FALSE(kept.is_null()) << Slurp(file);
    EXPECT_EQ(kept["IdKey"], dungeon);
    EXPECT_EQ(kept["rewardList"].size(), 1u);
    EXPECT_TRUE(fs::exists(root / "milestone-message-home.png"));
    if (!::testing::Test::HasFailure()) {
        fs::remove_all(root);
    }
}

}  // namespace
}  // namespace vr::test
