// Runs of the real executable, headless, on a fresh data folder: the daily
// goal's notice shows on each of two game-days; the roll notice comes with a
// ready roll, its button leads to the Rolls page and it goes with the last
// roll; a prize left on the Rolls page is still there after a restart.

#include "support/GameRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

namespace vr::test {
namespace {

namespace fs = std::filesystem;

using vr::testing::ReadJson;

class NoticeRepeatsRunTest : public vr::testing::GameRunFolder {
protected:
    // 04:00 UTC: the day's goals are reached well before the next 02:00.
    NoticeRepeatsRunTest() : GameRunFolder("vr-e2e-notice-repeats") { Options = "--seed 7 --clock 1797825600"; }

    nlohmann::json Messages() const {
        return ReadJson(data / "Character" / "MessageHistory" / "Messages.json")["messages"];
    }
    // The saved instances of one template.
    std::vector<nlohmann::json> Instances(const std::string& templateId) const {
        std::vector<nlohmann::json> found;
        for (const auto& message : Messages()) {
            if (message.value("VrcMessageId", "") == templateId) {
                found.push_back(message);
            }
        }
        return found;
    }
    void ExpectClean(const std::string& log) const {
        EXPECT_EQ(log.find("no text for the term"), std::string::npos);
        EXPECT_EQ(log.find("Uncaught exception"), std::string::npos);
    }
};

TEST_F(NoticeRepeatsRunTest, TheDailyGoalsNoticeShowsOnEachOfTwoGameDays) {
    ExpectClean(Run("notices-days"));
    // The second day's notice is opened where a player finds it, at the foot of the column.
    for (const char* shot : {"day1-daily.png", "day1-dailies.png", "day2-daily.png", "day2-column-foot.png",
                             "day2-daily-open.png"}) {
        EXPECT_TRUE(fs::exists(root / shot)) << shot;
    }
    const auto daily = Instances("DailyAchievementComplete");
    ASSERT_EQ(daily.size(), 1u);
    EXPECT_FALSE(daily[0]["Dismissed"].get<bool>()) << "the second day's notice is hidden";
}

TEST_F(NoticeRepeatsRunTest, TheRollNoticeComesAndGoesWithTheRollsAndAPrizeLeftWaitsOverARestart) {
    ExpectClean(Run("notices-roll"));
    for (const char* shot : {"roll-notice.png", "roll-notice-open.png", "roll-page-from-notice.png",
                             "roll-notice-gone.png"}) {
        EXPECT_TRUE(fs::exists(root / shot)) << shot;
    }
    for (const auto& roll : Instances("DailyRollReady")) {
        EXPECT_TRUE(roll["Dismissed"].get<bool>()) << "the roll notice stays after every roll is spent";
    }
    // The second roll's prize was left on the page.
    const nlohmann::json rewards = ReadJson(data / "DlyRwd" / "Rewards.json");
    ASSERT_FALSE(rewards["historyItems"].empty()) << rewards.dump();

    ExpectClean(Run("notices-roll-restart"));
    EXPECT_TRUE(fs::exists(root / "roll-prizes-after-restart.png"));
}

}  // namespace
}  // namespace vr::test
