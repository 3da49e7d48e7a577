// Runs of the real executable, headless, on a fresh data folder: the Events
// page before and after joining, a dungeon chosen and its run asked for, the
// leaderboards, a collectible's view and the event's information; then, on
// the same folder with two runs on the player's record, the developer
// panel's clock past the event's end, the final result and the claim. And the
// event chest list with its information, and the event's key bundle bought
// once from the event bundles page through the store, its goods kept over a
// restart.

#include "platform/cloud/local/NodeStore.h"
#include "support/CloudDatabaseFile.h"
#include "support/GameRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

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

// The event bundles page sells through the store: the event's key bundle, one per event, is bought once;
// the event chest list's information opens from the list.
TEST_F(EventScreensRunTest, TheEventKeyBundleIsBoughtOnceThroughTheStoreAndItsGoodsOutlastARestart) {
    const std::string log = Run("events-bundles");
    EXPECT_EQ(log.find("no text for the term"), std::string::npos);
    for (const char* shot : {"events-chest-list.png", "events-chest-info.png", "events-bundles.png",
                             "events-bundle-bought.png", "events-bundles-after.png"}) {
        EXPECT_TRUE(fs::exists(root / shot)) << shot;
    }
    const std::string uid = UserId();
    const nlohmann::json cloud = ReadCloudDatabase(data / "cloud");
    EXPECT_EQ(cloud["Players"][uid]["EventKeyBalance"], 8) << cloud["Players"][uid].dump();
    const nlohmann::json& record = cloud["Events"]["EV_Harvest"]["Players"][uid];
    // The bundle's boosts double the free keys and the event chests.
    EXPECT_EQ(record["EventKeyBoost"], 2) << record.dump();
    EXPECT_EQ(record["EventChestBoost"], 2) << record.dump();
    EXPECT_EQ(ReadJson(data / "Character" / "evt" / "gcs.json")["gachaChests"].size(), 2u);
    EXPECT_EQ(ReadJson(data / "Purchases" / "Granted.json")["Granted"].size(), 1u);

    const std::string again = Run("events-bundles-restart");
    EXPECT_EQ(again.find("no text for the term"), std::string::npos);
    for (const char* shot : {"events-after-restart.png", "events-bundles-restart.png", "events-boosted-keys.png"}) {
        EXPECT_TRUE(fs::exists(root / shot)) << shot;
    }
    EXPECT_EQ(ReadJson(data / "Purchases" / "Granted.json")["Granted"].size(), 1u) << "nothing was granted again";
    // Four hours on, the one free key due came doubled.
    const nlohmann::json later = ReadCloudDatabase(data / "cloud");
    EXPECT_EQ(later["Players"][uid]["EventKeyBalance"], 10) << later["Players"][uid].dump();
    ExpectNoCrashReports();
}

// An hour in, the event's notice is up; joining dismisses it, and neither the
// join's reload nor a restart an hour later brings it back for the same event.
TEST_F(EventScreensRunTest, JoiningDismissesTheEventsNoticeAndARestartKeepsItDismissed) {
    const std::int64_t start = std::time(nullptr);
    const auto at = [&](std::int64_t seconds) { return "--seed 5 --clock " + std::to_string(start + seconds); };
    const auto eventNotices = [&] {
        std::vector<nlohmann::json> found;
        const auto history = ReadJson(data / "Character" / "MessageHistory" / "Messages.json");
        for (const auto& message : history["messages"]) {
            if (message["VrcMessageId"] == "EventStarted") {
                found.push_back(message);
            }
        }
        return found;
    };
    Options = at(0);
    Run("events-notice-first");
    Options = at(3600);
    Run("events-notice-join");
    const auto expectOneDismissedNotice = [&](const char* stage) {
        SCOPED_TRACE(stage);
        const auto notices = eventNotices();
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_EQ(notices[0]["Dismissed"], true);
        EXPECT_EQ(notices[0]["FrequencyInfo"]["IdKey"], "EV_Harvest");
    };
    expectOneDismissedNotice("joined");
    Options = at(7200);
    Run("events-notice-restart");
    expectOneDismissedNotice("restarted");
    ExpectNoCrashReports();
}

}  // namespace
}  // namespace vr::test
