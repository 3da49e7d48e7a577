// Runs of the real executable, headless, on a fresh data folder: the home
// die and the Rolls page show one usable roll, the roll is thrown (a double
// tap spends one slot), its prize collected, the countdown follows the
// server clock as the developer panel moves it on until the next slot comes;
// a restart on the same folder keeps the slots, the total, the streak, the
// renown and the uncollected prizes, and a second roll counts on top.

#include "support/CloudDatabaseFile.h"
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

class DailyRollRunsTest : public vr::testing::GameRunFolder {
protected:
    DailyRollRunsTest() : GameRunFolder("vr-daily-roll-runs") { Options = "--seed 5"; }

    nlohmann::json Player() const {
        const nlohmann::json database = vr::testing::ReadCloudDatabase(data / "cloud");
        const nlohmann::json auth = ReadJson(data / "cloud" / "auth.json");
        for (const auto& [key, value] : auth.items()) {
            if (value.is_string() && database["Players"].contains(value.get<std::string>())) {
                return database["Players"][value.get<std::string>()];
            }
        }
        return database["Players"].empty() ? nlohmann::json() : database["Players"].begin().value();
    }
    nlohmann::json Party() const { return ReadJson(data / "Character" / "PlayerCharacterParty.json"); }
};

TEST_F(DailyRollRunsTest, ARollIsThrownCollectedCountedAndKeptOverARestart) {
    const std::string log = Run("roll-first");
    EXPECT_EQ(log.find("no text for the term"), std::string::npos);
    nlohmann::json player = Player();
    ASSERT_TRUE(player.is_object()) << player.dump();
    // The double tap spent one slot; the server made its replacement.
    EXPECT_EQ(player["TotalRolls"], 1);
    EXPECT_EQ(player["CurrentRollStreak"], 1);
    EXPECT_EQ(player["RollTimes"].size(), 3u) << player.dump();
    EXPECT_TRUE(player.contains("LastDateOfDailyRoll"));
    EXPECT_EQ(Party()["Renown"], 1);
    for (const char* shot : {"roll-home.png", "roll-panel.png", "roll-result.png", "roll-countdown.png"}) {
        EXPECT_TRUE(fs::exists(root / shot)) << shot;
    }
    const fs::path reports = data / "cloud" / "crash-reports.jsonl";
    EXPECT_TRUE(!fs::exists(reports) || ReadText(reports).empty()) << ReadText(reports);

    Run("roll-restart");
    player = Player();
    EXPECT_EQ(player["TotalRolls"], 2);
    EXPECT_EQ(player["CurrentRollStreak"], 1);
    EXPECT_EQ(player["RollTimes"].size(), 3u);
    EXPECT_EQ(Party()["Renown"], 2);
    // The second roll's prize was left on the page: it waits in the daily-roll rewards.
    const nlohmann::json rewards = ReadJson(data / "DlyRwd" / "Rewards.json");
    ASSERT_EQ(rewards["historyItems"].size(), 1u) << rewards.dump();
    EXPECT_EQ(rewards["historyItems"][0]["Source"], 4);
    EXPECT_TRUE(fs::exists(root / "roll-after-restart.png"));
}

}  // namespace
}  // namespace vr::test
