/*
 * Signs a player in against a fake back end and checks what the start leaves in the database, the
 * game's variables, the events and the log. A launch is installed, then started, and then run step
 * by step until a condition holds, because the answers arrive while it runs. The record chain
 * (user, player record, data version) and the server time request proceed side by side, so the
 * tests delay or break one and look at the other. Recorders are attached between Install and Start
 * where the first events matter, and log captures open just before the steps they judge. The
 * damaged-leaf cases skip the launch and call the record reader directly.
 */
#include "GatewayTestSupport.h"

#include "data/gateway/BuildNumber.h"
#include "platform/engine/Log.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>

namespace vr::testing {
namespace {

// The read is asynchronous, so the launch is run until the task completes and its result is taken
// after that.
cloud::DataSnapshot Read(Launch& launch, const std::string& path) {
    auto task = launch.cloud->GetDatabase().GetReference(path).GetValueAsync();
    launch.RunUntil([&] { return task.IsCompleted(); });
    return task.Result();
}

using SignInTest = GatewayTest;

TEST_F(SignInTest, NewPlayerGetsTheInitialRecordAndTheBuildsDataVersion) {
    // Opened before SignedIn, because the lines looked for are logged while the sign-in runs.
    engine::Log::Capture log;
    Launch& launch = SignedIn();
    const std::string uid = launch.UserId();
    ASSERT_FALSE(uid.empty());
    EXPECT_TRUE(log.Contains("NEW USER ID: " + uid));
    EXPECT_TRUE(log.Contains("SNAPSHOT IS NEW, New USER"));

    const auto node = Read(launch, "Players/" + uid);
    EXPECT_EQ(node.Child("Version").AsText(), "Default");
    EXPECT_EQ(node.Child("MobilePlatform").AsText(), "Android");
    EXPECT_EQ(node.Child("FirstLaunch").Type(), cloud::ValueType::Integer);
    EXPECT_EQ(node.Child("LastLogin").Type(), cloud::ValueType::Integer);
    // The record takes the number of the running build, the same 15 that SO_BuildNumber holds
    // below.
    EXPECT_EQ(node.Child("LastLaunchedAppVersion").AsInt64(), 15);

    auto& record = launch.Asset<FirebasePlayerDataVariable>("SO_FirebasePlayerData");
    EXPECT_EQ(record.Value()->UID, uid);
    EXPECT_EQ(record.Value()->Version, "Default");
    // The record keeps the word "Default" while this variable holds a concrete name. That name
    // comes from the build: the build file written in NewBuildEmptiesTheGameDataCache carries v1
    // as defaultDataVersion.
    EXPECT_EQ(launch.Asset<StringVariableNonSerialized>("SO_PlayerDataVersion").Value, "v1");
    // Asserted, not just expected, since the next line dereferences the value.
    ASSERT_TRUE(launch.Asset<DataVersionsConfigVariable>("SO_DataVersionsConfig").Value);
    EXPECT_EQ(launch.Asset<DataVersionsConfigVariable>("SO_DataVersionsConfig").Value->Races, 3);
    ASSERT_TRUE(launch.Asset<PlatformVersionInfoVariable>("SO_PlatformVersionInfo").Value);
    EXPECT_EQ(launch.Asset<BuildNumberVariable>("SO_BuildNumber").Value->mobileBuildNumber, 15);
    EXPECT_TRUE(launch.gateway->DataConnectionInitialized());
    EXPECT_TRUE(launch.gateway->IsAuthenticated());
}

TEST_F(SignInTest, ReturningPlayerKeepsTheUserIdAndRecord) {
    std::string uid;
    std::int64_t firstLaunch = 0;
    {
        Launch& first = SignedIn();
        uid = first.UserId();
        // Copied out of the first launch so that the second can be measured against it; a
        // rewritten record would carry a later time.
        firstLaunch = Read(first, "Players/" + uid).Child("FirstLaunch").AsInt64();
    }
    // Opened after the first sign-in, whose own new-user lines would otherwise fail the two
    // negative checks.
    engine::Log::Capture log;
    Launch& second = SignedIn();
    EXPECT_EQ(second.UserId(), uid);
    EXPECT_FALSE(log.Contains("NEW USER ID"));
    EXPECT_FALSE(log.Contains("SNAPSHOT IS NEW"));
    EXPECT_EQ(Read(second, "Players/" + uid).Child("FirstLaunch").AsInt64(), firstLaunch);
    EXPECT_EQ(second.Asset<FirebasePlayerDataVariable>("SO_FirebasePlayerData")
                  .Value()
                  ->FirstLaunch.UnixMilliseconds,
              firstLaunch);
}

// The two strands meet only in the gate; either may finish first.
TEST_F(SignInTest, ServerTimeMayArriveBeforeOrAfterTheRecordChain) {
    for (const bool holdServerTime : {false, true}) {
        Launch& launch = NewLaunch();
        launch.Install();
        std::vector<std::string> order;
        // The three recorders write into one list, which is what makes the order of different
        // events comparable. They are attached before Start so that no early event is missed.
        Recorder<bool> authenticated(launch.Asset<GameEventBool>("UserAuthenticatedGameEvent"), &order);
        Recorder<> offset(launch.Asset<GameEvent>("SE_ServerTimeOffsetUpdated"), &order);
        Recorder<> ready(launch.Asset<GameEvent>("DataGatewayInitializedGameEvent"), &order);
        launch.scripted->holding = holdServerTime;
        launch.Start();
        if (holdServerTime) {
            // With the time answer held back, the gateway must still become ready by itself; the
            // corrected clock then has no value yet and reads as the minimum date.
            ASSERT_TRUE(launch.RunUntil([&] { return ready.count > 0; }));
            EXPECT_EQ(offset.count, 0);
            EXPECT_TRUE(launch.Asset<FirebasePlayerDataVariable>("SO_FirebasePlayerData")
                            .RealCurrentTime()
                            .IsMinValue());
            launch.scripted->Release();
        }
        ASSERT_TRUE(launch.RunUntil([&] { return offset.count > 0 && ready.count > 0; }));
        // Gives the position of an event's first entry in the shared list. A name that was not
        // recorded gives the list's size, which is behind every real position.
        const auto at = [&](const std::string& name) {
            return std::find(order.begin(), order.end(), name) - order.begin();
        };
        if (holdServerTime) {
            EXPECT_LT(at("DataGatewayInitializedGameEvent"), at("SE_ServerTimeOffsetUpdated"));
        } else {
            // Compared with the authentication event and not with readiness, which comes at the
            // end of the chain: an unheld answer has to be in before the user is even announced.
            EXPECT_LT(at("SE_ServerTimeOffsetUpdated"), at("UserAuthenticatedGameEvent"));
        }
        EXPECT_TRUE(launch.Asset<FirebasePlayerDataVariable>("SO_FirebasePlayerData").ServerTimeOffsetSet);
        EXPECT_EQ(authenticated.count, 1);
    }
}

TEST_F(SignInTest, ServerClockAheadGivesOffsetAndCorrectedNow) {
    Launch& launch = NewLaunch();
    // Set before Start, so that the first time request already sees the server three minutes
    // ahead.
    launch.cloud->SetServerClockSkew(std::chrono::minutes(3));
    launch.Install();
    Recorder<> offset(launch.Asset<GameEvent>("SE_ServerTimeOffsetUpdated"));
    auto& variable = launch.Asset<FirebasePlayerDataVariable>("SO_FirebasePlayerData");
    // Until an answer has come, both readings give a marker, the minimum date and -1, instead of a
    // time based on the device clock alone.
    EXPECT_TRUE(variable.RealCurrentTime().IsMinValue());
    EXPECT_EQ(variable.SecondsSinceFirstLaunch(), -1);
    launch.Start();
    ASSERT_TRUE(launch.RunUntil([&] { return offset.count > 0; }));
    ASSERT_TRUE(variable.ServerTimeOffsetSet);
    // Three minutes are 180 seconds. One second less is accepted, but nothing above the real skew.
    EXPECT_GE(variable.DeviceTimeServerTimeOffset, 179);
    EXPECT_LE(variable.DeviceTimeServerTimeOffset, 180);
    // The corrected time is caught between two readings of the device clock, so a second ticking
    // over does not fail the test. With 1000 before, 1001 after and an offset of 180, it may be
    // 1180 or 1181.
    const auto before = DateTimeOffset::UtcNow().ToUnixTimeSeconds();
    const auto corrected = variable.RealCurrentTime().ToUnixTimeSeconds();
    const auto after = DateTimeOffset::UtcNow().ToUnixTimeSeconds();
    EXPECT_GE(corrected, before + variable.DeviceTimeServerTimeOffset);
    EXPECT_LE(corrected, after + variable.DeviceTimeServerTimeOffset);
}

TEST_F(SignInTest, ReinitialisingTheSameUserRunsOnlyTheDataSteps) {
    Launch& launch = SignedIn();
    // Attached after the first sign-in is complete, so the counts below belong to the second Start
    // alone.
    Recorder<bool> authenticated(launch.Asset<GameEventBool>("UserAuthenticatedGameEvent"));
    Recorder<> ready(launch.Asset<GameEvent>("DataGatewayInitializedGameEvent"));
    engine::Log::Capture log;
    const std::string uid = launch.UserId();
    launch.Start();
    ASSERT_TRUE(launch.RunUntil([&] { return ready.count > 0; }));
    EXPECT_TRUE(log.Contains("InitializeFirebaseAuth from OnRequestReInitializeDataConnection"));
    EXPECT_FALSE(log.Contains("Firebase Auth INITIALIZE"));
    EXPECT_FALSE(log.Contains("ABOUT TO AUTH ANONYMOUSLY"));
    // The event is raised again although nobody is signed in anew, so listeners must cope with
    // hearing it for a user they already know.
    EXPECT_EQ(authenticated.count, 1);
    EXPECT_EQ(launch.UserId(), uid);
}

TEST_F(SignInTest, ReinitialisingAfterAnotherUserSignedInReadsThatUsersRecord) {
    Launch& launch = SignedIn();
    const std::string firstUid = launch.UserId();
    launch.cloud->ForceSignOut(true);
    // The id can be empty between the two users, and an empty id also differs from the first one;
    // hence both conditions.
    ASSERT_TRUE(launch.RunUntil([&] { return !launch.UserId().empty() && launch.UserId() != firstUid; }));
    const std::string secondUid = launch.UserId();
    // Lets work started by the change of user run on before the recorder is attached, so that
    // readiness is counted for the Start that follows.
    launch.Run(5);

    Recorder<> ready(launch.Asset<GameEvent>("DataGatewayInitializedGameEvent"));
    launch.Start();
    ASSERT_TRUE(launch.RunUntil([&] { return ready.count > 0; }));
    EXPECT_EQ(Read(launch, "Players/" + secondUid).Child("Version").AsText(), "Default");
    EXPECT_EQ(launch.Asset<FirebasePlayerDataVariable>("SO_FirebasePlayerData").Value()->UID, secondUid);
    // Changing users leaves the earlier player's record in the database.
    EXPECT_TRUE(Read(launch, "Players/" + firstUid).Exists());
}

TEST_F(SignInTest, FailedServerTimeIsRetriedWithADoublingPauseUpToAMinute) {
    Launch& launch = NewLaunch();
    launch.Install();
    Recorder<> offset(launch.Asset<GameEvent>("SE_ServerTimeOffsetUpdated"));
    // Eight calls fail and the ninth is answered, which gives nine call times and eight pauses
    // between them.
    launch.scripted->failing = 8;
    launch.Start();
    const float dt = 0.25f;
    ASSERT_TRUE(launch.RunUntil([&] { return launch.scripted->callTimes.size() == 9; }, 2000, dt));
    launch.Run(4, dt);
    const auto& times = launch.scripted->callTimes;
    // The pause doubles from 1 to 32 seconds; the next would be 64 and is cut to 60, where it
    // stays.
    const std::vector<double> pauses{1, 2, 4, 8, 16, 32, 60, 60};
    for (std::size_t i = 0; i < pauses.size(); ++i) {
        // A retry can go out only on a step of the launch, so two steps, half a second, are
        // allowed either way.
        EXPECT_NEAR(times[i + 1] - times[i], pauses[i], 2 * dt) << "pause " << i;
    }
    // Once for the failed first request, once when the answer came.
    EXPECT_EQ(offset.count, 2);
    EXPECT_TRUE(launch.Asset<FirebasePlayerDataVariable>("SO_FirebasePlayerData").ServerTimeOffsetSet);
    launch.Run(400, dt);
    // times refers to the live list, so this also sees calls made during the long run above: after
    // a good answer no further request goes out.
    EXPECT_EQ(times.size(), 9u);
}

TEST_F(SignInTest, OfflineStartWaitsAndFinishesOnceTheBackEndIsReachable) {
    // The first launch creates the user while the back end is reachable; the offline launch must
    // later arrive at this same id.
    std::string uid;
    {
        Launch& first = SignedIn();
        uid = first.UserId();
    }
    Launch& launch = NewLaunch();
    launch.cloud->SetOffline(true);
    launch.Install();
    Recorder<> ready(launch.Asset<GameEvent>("DataGatewayInitializedGameEvent"));
    Recorder<> offset(launch.Asset<GameEvent>("SE_ServerTimeOffsetUpdated"));
    launch.Start();
    launch.Run(60);
    EXPECT_EQ(ready.count, 0);
    // The event tells that a time request has ended, not that it succeeded. The clock check below
    // it tells the two apart.
    EXPECT_EQ(offset.count, 1);
    EXPECT_TRUE(
        launch.Asset<FirebasePlayerDataVariable>("SO_FirebasePlayerData").RealCurrentTime().IsMinValue());
    launch.cloud->SetOffline(false);
    // Waits for a second offset event, since the first one was already raised by the failed
    // request.
    ASSERT_TRUE(launch.RunUntil([&] { return ready.count > 0 && offset.count > 1; }));
    EXPECT_EQ(launch.UserId(), uid);
    EXPECT_FALSE(
        launch.Asset<FirebasePlayerDataVariable>("SO_FirebasePlayerData").RealCurrentTime().IsMinValue());
}

TEST_F(SignInTest, MissingBuildFileStopsTheRecordStrandButNotServerTime) {
    // Removed before the launch is made, so the build file is absent from the very beginning.
    std::filesystem::remove(root_ / "assets" / "Data" / "Model" / "BuildNumber.json");
    Launch& launch = NewLaunch();
    launch.Install();
    Recorder<bool> authenticated(launch.Asset<GameEventBool>("UserAuthenticatedGameEvent"));
    Recorder<> offset(launch.Asset<GameEvent>("SE_ServerTimeOffsetUpdated"));
    launch.Start();
    ASSERT_TRUE(launch.RunUntil([&] { return offset.count > 0; }));
    // Server time has arrived by now; the extra run gives the record chain ample time to show that
    // it does not go on.
    launch.Run(30);
    EXPECT_EQ(authenticated.count, 0);
    EXPECT_FALSE(launch.gateway->DataConnectionInitialized());
}

TEST_F(SignInTest, ADamagedLeafOfThePlayerRecordIsReportedAndTheRestTaken) {
    Launch& launch = SignedIn();
    auto& variable = launch.Asset<FirebasePlayerDataVariable>("SO_FirebasePlayerData");
    const auto held = variable.Value();
    const auto ref = launch.cloud->GetDatabase().GetReference("Players/" + launch.UserId());
    // A usable leaf is written first and given time to arrive, so the test can show that it
    // survives next to the damaged one.
    ref.Child("CurrentRollStreak").SetValueAsync(3);
    launch.Run(5);
    // Opened after the usable write, so the report can only concern the text put in place of a
    // number.
    engine::Log::Capture log;
    ref.Child("TotalRolls").SetValueAsync("many");
    launch.Run(5);
    EXPECT_TRUE(log.Contains("damaged leaves"));
    EXPECT_NE(variable.Value(), held) << "the record is taken, so loading goes on";
    EXPECT_EQ(variable.Value()->TotalRolls, 0);
    EXPECT_EQ(variable.Value()->CurrentRollStreak, 3) << "the other leaves are kept";
}

// Leaves of the player's record the game cannot use (a damaged database can
// hold what no client could write): each is named and read as its default.
struct DamagedLeaf {
    // Also becomes the last part of the test's name, so it has to be unique and made of letters
    // and digits.
    const char* name;
    // Holds one unusable leaf beside CurrentRollStreak 3, the healthy leaf the test looks for
    // afterwards.
    const char* record;
    std::function<bool(const FirebasePlayerData&)> readAsDefault;
};

class DamagedPlayerLeafTest : public ::testing::TestWithParam<DamagedLeaf> {};

TEST_P(DamagedPlayerLeafTest, IsNamedAndReadAsItsDefaultWhileTheOtherLeavesAreKept) {
    const auto value = std::make_shared<const nlohmann::json>(nlohmann::json::parse(GetParam().record));
    std::vector<std::string> damaged;
    const auto record = FirebaseAuth::ReadPlayerRecord(cloud::DataSnapshot({}, value), damaged);
    ASSERT_NE(record, nullptr);
    // Exactly one name: the unusable leaf is reported and the healthy one is not.
    EXPECT_EQ(damaged.size(), 1u) << ::testing::PrintToString(damaged);
    EXPECT_TRUE(GetParam().readAsDefault(*record));
    EXPECT_EQ(record->CurrentRollStreak, 3);
}

// The numbers fail for different reasons. 4611686018427387904 is two to the power of 62 and still
// fits a signed 64-bit integer, so it is refused for its size; 1e300 fits no 64-bit integer; -3 is
// an ordinary integer below zero.
INSTANTIATE_TEST_SUITE_P(
    Leaves, DamagedPlayerLeafTest,
    ::testing::Values(
        DamagedLeaf{"KeysAsText", R"({"CurrentRollStreak":3,"EventKeyBalance":"many"})",
                    [](const FirebasePlayerData& d) { return d.EventKeyBalance == 0; }},
        DamagedLeaf{"KeysTooMany", R"({"CurrentRollStreak":3,"EventKeyBalance":4611686018427387904})",
                    [](const FirebasePlayerData& d) { return d.EventKeyBalance == 0; }},
        DamagedLeaf{"KeysHuge", R"({"CurrentRollStreak":3,"EventKeyBalance":1e300})",
                    [](const FirebasePlayerData& d) { return d.EventKeyBalance == 0; }},
        DamagedLeaf{"KeysNegative", R"({"CurrentRollStreak":3,"EventKeyBalance":-3})",
                    [](const FirebasePlayerData& d) { return d.EventKeyBalance == 0; }},
        DamagedLeaf{"TermsAsText", R"({"CurrentRollStreak":3,"TermsAccept":"yes"})",
                    [](const FirebasePlayerData& d) { return !d.HasAcceptedTerms; }},
        DamagedLeaf{"VersionNegative", R"({"CurrentRollStreak":3,"Version":-1})",
                    [](const FirebasePlayerData& d) { return d.Version == "Default"; }},
        DamagedLeaf{"LaunchAsText", R"({"CurrentRollStreak":3,"FirstLaunch":"soon"})",
                    [](const FirebasePlayerData& d) { return d.FirstLaunch.IsMinValue(); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SignInTest, DataVersionThatWouldLeaveItsFolderIsRefused) {
    {
        Launch& first = SignedIn();
        // Written straight into the database, past the game's own code, so the next launch meets
        // the value as it reads the record.
        first.cloud->GetDatabase()
            .GetReference("Players/" + first.UserId() + "/Version")
            .SetValueAsync("../..");
        first.Run(5);
    }
    engine::Log::Capture log;
    Launch& launch = NewLaunch();
    launch.Install();
    launch.Start();
    launch.Run(60);
    EXPECT_TRUE(log.Contains("is not a valid name"));
    // The refused name is not passed on, not even in part, and no other version takes its place.
    EXPECT_EQ(launch.Asset<StringVariableNonSerialized>("SO_PlayerDataVersion").Value, "");
    EXPECT_TRUE(std::filesystem::exists(launch.DataFolder()));
}

TEST_F(SignInTest, NewBuildEmptiesTheGameDataCache) {
    std::filesystem::path cache;
    {
        Launch& first = SignedIn();
        cache = first.DataFolder() / "v";
        // Puts a file into the cache for v1, so that there is something to remove.
        WriteText(cache / "v1" / "Character" / "rcs" / "3" / "Races.json", "{}");
    }
    // Only the build number moves, from 15 to 16. The data version stays v1, so the removal must
    // come from the number.
    WriteText(root_ / "assets" / "Data" / "Model" / "BuildNumber.json",
              R"({"mobileBuildNumber": 16, "defaultDataVersion": "v1"})");
    engine::Log::Capture log;
    Launch& second = SignedIn();
    // The whole cache folder goes, not just the folder of one version.
    EXPECT_FALSE(std::filesystem::exists(cache));
    EXPECT_TRUE(log.Contains("App Bundle verion number had changed, removing version data."));
    EXPECT_EQ(Read(second, "Players/" + second.UserId()).Child("LastLaunchedAppVersion").AsInt64(), 16);
}

}  // namespace
}  // namespace vr::testing
