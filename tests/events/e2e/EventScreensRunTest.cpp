// Runs of the real executable, headless, on a fresh data folder: the Events
// page before and after joining, a dungeon chosen and its run asked for, the
// leaderboards, a collectible's view and the event's information; then, on
// the same folder with two runs on the player's record, the developer
// panel's clock past the event's end, the final result and the claim.

#include "platform/cloud/local/NodeStore.h"
#include "support/CloudDatabaseFile.h"
#include "support/GameRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

namespace vr::test {
namespace {

namespace fs = std::filesystem;

using vr::testing::ReadCloudDatabase;
using vr::testing::ReadJson;
using vr::testing::ReadText;

class EventScreensRunTest : public vr::testing::GameRunFolder {
protected:
    EventScreensRunTest() : GameRunFolder("vr-event-screens") { Options = "--seed 5"; }

    std::string UserId() const { return ReadJson(data / "cloud" / "auth.json")["userId"].get<std::string>(); }
    void ExpectNoCrashReports() const {
        const fs::path reports = data / "cloud" / "crash-reports.jsonl";
        EXPECT_TRUE(!fs::exists(reports) || ReadText(reports).empty()) << ReadText(reports);
    }
};

TEST_F(EventScreensRunTest, AJoinedEventIsRunRankedEndedAndClaimedOnce) {
    const std::string joinLog = Run("events-join");
    EXPECT_EQ(joinLog.find("no text for the term"), std::string::npos);
    const std::string uid = UserId();
    auto cloud = ReadCloudDatabase(data / "cloud");
    ASSERT_TRUE(cloud.is_object());
    EXPECT_EQ(cloud["Players"][uid]["EventKeyBalance"], 3) << cloud["Players"][uid].dump();
    EXPECT_GT(cloud["Events"]["EV_Harvest"]["Players"][uid]["LastKeyAwardedTime"].get<std::int64_t>(), 0);
    for (const char* shot : {"events-available.png", "events-active.png", "events-start-requested.png",
                             "events-leaderboards.png", "events-collectible.png", "events-info.png"}) {
        EXPECT_TRUE(fs::exists(root / shot)) << shot;
    }
    ExpectNoCrashReports();

    // Two runs of the first dungeon, as the event's dungeon runs record them.
    {
        cloud::local::NodeStore store(data / "cloud" / "database.sqlite");
        store.Replace({"Events", "EV_Harvest", "Players", uid, "Pds", "EVD_Field1"},
                      {{"DungeonId", "EVD_Field1"}, {"Runs", 2}, {"Fails", 0}, {"Attempts", 2}, {"Fled", 0},
                       {"LastRoomFailedIn", 0}, {"HighestRoomReached", 4}});
    }
    const std::string endLog = Run("events-end");
    EXPECT_EQ(endLog.find("no text for the term"), std::string::npos);
    EXPECT_NE(endLog.find("past the end of EV_Harvest"), std::string::npos);
    cloud = ReadCloudDatabase(data / "cloud");
    const auto& harvest = cloud["Events"]["EV_Harvest"];
    EXPECT_EQ(harvest["finalized"], true);
    EXPECT_EQ(harvest["Rankings"]["overall"]["RankList"][uid], 1) << harvest["Rankings"].dump();
    EXPECT_EQ(harvest["Players"][uid]["EventRewardsCollected"], true);
    const auto party = ReadJson(data / "Character" / "PlayerCharacterParty.json");
    EXPECT_GE(party["Renown"].get<std::int64_t>(), 550) << party["Renown"];
    for (const char* shot : {"events-active-with-runs.png", "events-developer-panel.png", "events-ended.png",
                             "events-claim.png", "events-claimed.png", "events-final-leaderboards.png"}) {
        EXPECT_TRUE(fs::exists(root / shot)) << shot;
    }
    ExpectNoCrashReports();
}

}  // namespace
}  // namespace vr::test
