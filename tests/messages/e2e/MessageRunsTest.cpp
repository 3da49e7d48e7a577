// Runs of the real executable, headless, on one data folder: a reward
// milestone reached through the developer panel's level posts its dungeon-key
// message, which is in the message file with its reward and survives a
// restart that drops an expired message; its home-screen notice then
// redeems the key into the party's dungeons and the message leaves the file.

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

// The dungeon the message's key opens.
std::string DungeonOf(const nlohmann::json& message) {
    const nlohmann::json reward = nlohmann::json::parse(message["rewardList"][0]["RewardJson"].get<std::string>());
    return reward["Item"]["DungeonId"];
}

TEST(MessageRunsTest, AKeyMessageSurvivesARestartWithoutExpiredOnesAndItsNoticeRedeemsTheKey) {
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

    // A message of an earlier session whose time ran out while the game was closed.
    {
        nlohmann::json history = nlohmann::json::parse(Slurp(file));
        nlohmann::json expired = posted;
        expired["IdKey"] = "ExpiredGift";
        expired["VrcMessageId"] = "WelcomeStory";
        expired["rewardList"] = nlohmann::json::array();
        expired["Expiration"] = 1000;
        history["messages"].push_back(expired);
        std::ofstream(file) << history.dump(2);
    }

    play("milestone-message-after-restart");
    const nlohmann::json kept = KeyMessage(file);
    ASSERT_FALSE(kept.is_null()) << Slurp(file);
    EXPECT_EQ(kept["IdKey"], dungeon);
    EXPECT_EQ(kept["rewardList"].size(), 1u);
    EXPECT_EQ(Slurp(file).find("ExpiredGift"), std::string::npos) << Slurp(file);
    EXPECT_TRUE(fs::exists(root / "milestone-message-home.png"));

    // The notice slides in, opens, and its action redeems the key.
    play("collect-key-message");
    EXPECT_TRUE(KeyMessage(file).is_null()) << Slurp(file);
    const nlohmann::json party =
        nlohmann::json::parse(Slurp(root / "data" / "Character" / "PlayerCharacterParty.json"));
    EXPECT_EQ(party["ownedKeys"], nlohmann::json::array({DungeonOf(posted)}));
    const std::string dungeons = Slurp(root / "data" / "Character" / "PartyDungeons.json");
    EXPECT_NE(dungeons.find("\"" + DungeonOf(posted) + "\""), std::string::npos) << dungeons;
    // The script then finds that dungeon's row on the dungeons page.
    EXPECT_EQ(DungeonOf(posted), "DG_Cellar");
    for (const char* shot : {"key-notice.png", "key-notice-open.png", "key-collected.png", "key-details.png",
                             "key-dungeon-row.png"}) {
        EXPECT_TRUE(fs::exists(root / shot)) << shot;
    }
    if (!::testing::Test::HasFailure()) {
        fs::remove_all(root);
    }
}

}  // namespace
}  // namespace vr::test
