// Runs of the real executable, headless, on a fresh data folder: questing
// kills raise the history, the Kills daily and the Slayer achievement; both
// are collected and their rewards land in the party file; a restart on the
// same folder shows them collected, and the developer panel's clock jump past
// 02:00 server time makes the dailies start again and collectable anew.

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

class AchievementRunsTest : public vr::testing::GameRunFolder {
protected:
    AchievementRunsTest() : GameRunFolder("vr-achievement-runs") { Options = "--seed 5"; }

    nlohmann::json File(const char* name) const { return ReadJson(data / "Character" / name); }

    static nlohmann::json Record(const nlohmann::json& list, const std::string& id) {
        for (const auto& record : list) {
            if (record["IdKey"] == id) {
                return record;
            }
        }
        return nullptr;
    }
    static bool Collected(const nlohmann::json& record, const std::string& threshold) {
        for (const auto& reached : record["rewards"]) {
            if (reached["IdKey"] == threshold) {
                return reached["Collected"].get<bool>();
            }
        }
        return false;
    }
};

TEST_F(AchievementRunsTest, KillsReachTheDailyAndTheAchievementWhoseRewardsSurviveARestartAndANewDay) {
    const std::string log = Run("achievements-first");
    EXPECT_EQ(log.find("no text for the term"), std::string::npos);
    const auto history = File("HistMet.json");
    const auto kills = Record(history["metrics"], "HM_EnemiesKilled");
    ASSERT_FALSE(kills.is_null()) << history.dump();
    EXPECT_GE(std::stoll(kills["Quantity"]["ValueString"].get<std::string>()), 40);
    const auto daily = Record(File("DailyAch.json")["dailies"], "DA_Kills");
    ASSERT_FALSE(daily.is_null());
    EXPECT_TRUE(Collected(daily, "DA_Kills_T1")) << daily.dump();
    const auto slayer = Record(File("GlblAch.json")["achieves"], "AC_Slayer");
    ASSERT_FALSE(slayer.is_null());
    EXPECT_TRUE(Collected(slayer, "AC_Slayer_T1")) << slayer.dump();
    EXPECT_EQ(slayer["LastThresholdRewarded"], 40);
    // The first party's 10 element, the daily's 5 and the achievement's 10.
    EXPECT_EQ(File("PlayerCharacterParty.json")["elementEarned"]["ValueString"], "25");
    for (const char* shot : {"history.png", "dailies-reached.png", "achievements-collected.png"}) {
        EXPECT_TRUE(fs::exists(root / shot)) << shot;
    }

    const std::string again = Run("achievements-restart");
    EXPECT_NE(again.find("Dailies timer: Resetting"), std::string::npos);
    const auto newDay = Record(File("DailyAch.json")["dailies"], "DA_Kills");
    EXPECT_TRUE(Collected(newDay, "DA_Kills_T1")) << newDay.dump();
    EXPECT_EQ(File("PlayerCharacterParty.json")["elementEarned"]["ValueString"], "30");
    for (const char* shot : {"dailies-after-restart.png", "dailies-new-day.png", "dailies-collected-again.png"}) {
        EXPECT_TRUE(fs::exists(root / shot)) << shot;
    }
    const fs::path reports = data / "cloud" / "crash-reports.jsonl";
    EXPECT_TRUE(!fs::exists(reports) || ReadText(reports).empty()) << ReadText(reports);
}

}  // namespace
}  // namespace vr::test
