/*
 * Runs the gateway on the packaged cloud seed to check the event schedule it builds, and then the
 * debug upload of the player's folders to storage. Every test starts from Ready, which signs in
 * and waits until the server time is known. An upload is started on the gateway, its outcome comes
 * back as event assets counted by recorders, and the uploaded copies are looked for below the
 * local cloud's storage folder. The recorders have to be registered before the upload is started,
 * because an outcome may be raised within the call itself.
 */
#include "GatewayTestSupport.h"

#include "data/gateway/FirebasePlayerDataVariable.h"
#include "events/records/EventHolders.h"
#include "platform/engine/Log.h"

#include <gtest/gtest.h>

#include <chrono>

namespace vr::testing {
namespace {

class SeededGatewayTest : public GatewayTest {
protected:
    void SetUp() override {
        // The base goes first because it empties root_ and writes a small CoreData.json of its
        // own. The loop below then replaces that file with the packaged one; in the other order
        // the copied seed would be deleted.
        GatewayTest::SetUp();
        for (const char* file : {"EventData.json", "Events.json", "EventSchedule.json", "CoreData.json"}) {
            WriteText(root_ / "seed" / file,
                      ReadText(std::filesystem::path(VR_ASSETS_DIR) / "cloud-seed" / file));
        }
        // The bucket name becomes a folder of the local storage, which is why the upload tests
        // look below storage/support-test.
        WriteText(root_ / "assets" / "config" / "cloud.json", R"({"storageBucket": "support-test"})");
    }

    Launch& Ready() {
        Launch& launch = SignedIn();
        auto& time = launch.Asset<FirebasePlayerDataVariable>("SO_FirebasePlayerData");
        // A finished sign-in does not prove that the server time offset has arrived, so this is
        // waited for separately. EXPECT is used because ASSERT cannot return from a function that
        // has a result.
        EXPECT_TRUE(launch.RunUntil([&] { return time.ServerTimeOffsetSet; }));
        return launch;
    }
};

TEST_F(SeededGatewayTest, PackagedSeedPlacesAPastACurrentAndANextEventAroundTheFirstLaunch) {
    Launch& launch = Ready();
    auto task = launch.gateway->GetDungeonEvents();
    ASSERT_TRUE(launch.RunUntil([&] { return task.IsCompleted(); }));
    // The task covers the request; the extra frames give work left for later frames time to reach
    // the assets read below.
    launch.Run(3);
    auto& schedule = launch.Asset<DungeonEventListVariable>("SO_DungeonEvents");
    ASSERT_TRUE(schedule.CurrentEvent());
    EXPECT_EQ(schedule.CurrentEvent()->IdKey, "EV_Harvest");
    EXPECT_EQ(schedule.CurrentEvent()->Dungeons().size(), 2u);
    // 24 * 12 is 288 hours, so the current event must have more than twelve days left at the first
    // launch.
    EXPECT_GT(schedule.CurrentEventTimeRemaining(), std::chrono::hours(24 * 12));
    ASSERT_TRUE(schedule.PreviousEvent());
    EXPECT_EQ(schedule.PreviousEvent()->IdKey, "EV_Midwinter");
    ASSERT_TRUE(schedule.NextEvent());
    EXPECT_EQ(schedule.NextEvent()->IdKey, "EV_Spring");
    // Each event is linked to its collectible set.
    for (const auto& event : *schedule.Values()) {
        ASSERT_TRUE(event->CollectibleSet) << event->IdKey;
        EXPECT_EQ(event->CollectibleSet->IdKey, event->ColSetId);
        EXPECT_EQ(event->CollectibleSet->values.size(), 3u);
    }
    EXPECT_EQ(launch.Asset<LongVariable>("SO_TotalEventRuns").Value, 0);
    auto& status = launch.Asset<PlayerEventStatusVariable>("SO_PlayerEventStatus");
    // A leaderboard without players still has an entry, with a count of zero.
    ASSERT_TRUE(status.PlayerLeaderboardStatus()->Find("EVD_Field2"));
    EXPECT_EQ(status.PlayerLeaderboardStatus()->Find("EVD_Field2")->PlayerCount, 0);
}

TEST_F(SeededGatewayTest, UploadMirrorsTheFoldersWithoutTheSignInMarkAndSignalsFinished) {
    Launch& launch = Ready();
    const auto data = launch.DataFolder();
    WriteText(data / "Character" / "Heroes" / "h1.json", R"({"IdKey": "h1"})");
    WriteText(data / "Settings" / "PlayerSettings.json",
              R"({"DeviceAuthGuid": "secret-guid-1234", "CurrentLanguage": "English"})");
    // This folder is written to show that it is left out of the upload; see the check on
    // Notifications below.
    WriteText(data / "Notifications" / "n.json", "{}");
    Recorder<> finished(launch.Asset<GameEvent>("SE_DebugUploadFinished"));
    Recorder<> failed(launch.Asset<GameEvent>("SE_DebugUploadFailed"));
    launch.gateway->DebugUploadGameData();
    // Waiting for either outcome ends the loop early on a failure too, and the two counts then
    // tell which one it was.
    ASSERT_TRUE(launch.RunUntil([&] { return finished.count + failed.count > 0; }));
    EXPECT_EQ(finished.count, 1);
    EXPECT_EQ(failed.count, 0);
    const auto root = launch.cloud->Folder() / "storage" / "support-test" / "UserData";
    ASSERT_TRUE(std::filesystem::exists(root));
    // The name of the version folder is not fixed by the test, so the first entry is taken. The
    // ASSERT before it matters, since iterating a missing folder throws.
    const auto version = std::filesystem::directory_iterator(root)->path();
    const auto user = version / launch.UserId();
    EXPECT_TRUE(std::filesystem::exists(user / "Character" / "Heroes" / "h1.json"));
    EXPECT_FALSE(std::filesystem::exists(user / "Notifications"));
    const std::string settings = ReadText(user / "Settings" / "PlayerSettings.json");
    // This check gives the next one its meaning: ReadText returns an empty text for a missing
    // file, and the guid would not be found in that either.
    EXPECT_NE(settings.find("English"), std::string::npos);
    EXPECT_EQ(settings.find("secret-guid-1234"), std::string::npos);
}

// Three kinds of link are covered: a file inside an uploaded folder, a folder inside one, and a
// whole top folder. Party.json is a real file beside them, so its arrival shows that the upload
// ran and skipped just the links instead of giving up.
TEST_F(SeededGatewayTest, UploadFollowsNoLinkOutOfTheDataFolder) {
    Launch& launch = Ready();
    const auto data = launch.DataFolder();
    const auto outside = root_ / "outside";
    WriteText(outside / "secret.txt", "not the player's");
    WriteText(data / "Character" / "Party.json", "{}");
    std::filesystem::create_symlink(outside / "secret.txt", data / "Character" / "secret.json");
    std::filesystem::create_directory_symlink(outside, data / "Character" / "elsewhere");
    std::filesystem::create_directory_symlink(outside, data / "Settings");
    engine::Log::Capture log;
    Recorder<> finished(launch.Asset<GameEvent>("SE_DebugUploadFinished"));
    launch.gateway->DebugUploadGameData();
    ASSERT_TRUE(launch.RunUntil([&] { return finished.count > 0; }));
    const auto root = launch.cloud->Folder() / "storage" / "support-test" / "UserData";
    const auto user = std::filesystem::directory_iterator(root)->path() / launch.UserId();
    EXPECT_TRUE(std::filesystem::exists(user / "Character" / "Party.json"));
    EXPECT_FALSE(std::filesystem::exists(user / "Character" / "secret.json"));
    EXPECT_FALSE(std::filesystem::exists(user / "Character" / "elsewhere"));
    EXPECT_FALSE(std::filesystem::exists(user / "Settings"));
    EXPECT_TRUE(log.Contains("a link is not followed")) << log.Text();
}

TEST_F(SeededGatewayTest, UploadWithNothingToSendSaysSoAndOneThatFailsSignalsFailure) {
    Launch& launch = Ready();
    Recorder<> finished(launch.Asset<GameEvent>("SE_DebugUploadFinished"));
    Recorder<> failed(launch.Asset<GameEvent>("SE_DebugUploadFailed"));
    Recorder<> nothing(launch.Asset<GameEvent>("SE_DebugUploadNothingToSend"));
    launch.gateway->DebugUploadGameData();
    // No frame has run since the call, so the event must be raised before DebugUploadGameData
    // returns.
    EXPECT_EQ(nothing.count, 1) << "no folders: nothing to send";
    EXPECT_EQ(failed.count, 0) << "nothing failed";
    // Without a file the second upload would again end as nothing to send and never reach the
    // cloud that is taken offline next.
    WriteText(launch.DataFolder() / "Character" / "Party.json", "{}");
    launch.cloud->SetOffline(true);
    launch.gateway->DebugUploadGameData();
    ASSERT_TRUE(launch.RunUntil([&] { return failed.count == 1; }));
    // A finished signal that came late, after the failure, would be caught by these extra frames.
    launch.Run(5);
    EXPECT_EQ(finished.count, 0);
}

}  // namespace
}  // namespace vr::testing
