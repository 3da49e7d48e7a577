/*
 * Checks the decisions the gateway makes around sign-in: whether the version of the build lets the
 * game go on, what consent and opting out do to saved progress and data collection, and how
 * purchases and daily roll slots are recorded. Most tests put values into assets or the local
 * cloud, trigger the gateway by an event or a direct call, and read the outcome from recorders,
 * the fake consent client, the data folder or the crash report file. Where the outcome depends on
 * a combination of values, the combinations are rows of a parameterised suite.
 */
#include "GatewayTestSupport.h"

#include "data/gateway/BuildNumber.h"
#include "data/gateway/DottedVersion.h"
#include "data/gateway/IConsentClients.h"
#include "data/gateway/PlatformVersionInfo.h"
#include "progress/records/DailyRollCountdownItem.h"
#include "platform/engine/Log.h"

#include <gtest/gtest.h>

namespace vr::testing {
namespace {

TEST(DottedVersionTest, MissingComponentIsLowerThanAnyPresentOne) {
    // The result of Parse is dereferenced unchecked, so this helper may be given valid texts only.
    const auto v = [](const char* text) { return *DottedVersion::Parse(text); };
    EXPECT_TRUE(v("1.4") < v("1.4.0"));
    EXPECT_FALSE(v("1.4.0") < v("1.4"));
    // Components compare as numbers: 9 is below 10, while a comparison of characters would put
    // "1.10" first.
    EXPECT_TRUE(v("1.9") < v("1.10"));
    EXPECT_TRUE(v("1.0.0.5") < v("1.0.0.10"));
    EXPECT_FALSE(v("2.0") < v("2.0"));
}

TEST(DottedVersionTest, TextsThatAreNoDottedVersionAreRefused) {
    // Together with the test above this sets the limits: two to four components, each made of
    // digits alone. "1" has too few and "1.2.3.4.5" too many; the others contain an empty
    // component, a sign, a blank or a letter.
    for (const char* text : {"", "1", "1.2.3.4.5", "a.b", "1.-2", "1..2", " 1.2", "1.2 ", "1.+2", "v1.2"}) {
        EXPECT_FALSE(DottedVersion::Parse(text)) << '"' << text << '"';
    }
}

struct GateCase {
    const char* minVersion;
    const char* recoVersion;
    int build;
    bool require;
    bool recommend;
    bool ready;
};

class VersionGateTest : public GatewayTest, public ::testing::WithParamInterface<GateCase> {};

TEST_P(VersionGateTest, GateRaisesTheEventsOfTheBuildsVersion) {
    const GateCase c = GetParam();
    Launch& launch = NewLaunch();
    // The sign-in is not started here. The test raises the authenticated event itself, so the gate
    // meets exactly the two records set below.
    launch.Install();
    auto platform = std::make_shared<PlatformVersionInfo>();
    platform->MinVersion = c.minVersion;
    platform->RecoVersion = c.recoVersion;
    launch.Asset<PlatformVersionInfoVariable>("SO_PlatformVersionInfo").Value = platform;
    auto build = std::make_shared<BuildNumber>();
    build->appVersion = "1.0.0";
    build->mobileBuildNumber = c.build;
    launch.Asset<BuildNumberVariable>("SO_BuildNumber").Value = build;
    Recorder<> require(launch.Asset<GameEvent>("SE_RequireAppUpdate"));
    Recorder<> recommend(launch.Asset<GameEvent>("SE_RecommendAppUpdate"));
    Recorder<> ready(launch.Asset<GameEvent>("DataGatewayInitializedGameEvent"));
    launch.Asset<GameEventBool>("UserAuthenticatedGameEvent").Raise(true);
    // No frame runs between the raise and these checks, so the gate has to decide inside the
    // event.
    EXPECT_EQ(require.count, c.require ? 1 : 0);
    EXPECT_EQ(recommend.count, c.recommend ? 1 : 0);
    EXPECT_EQ(ready.count, c.ready ? 1 : 0);
    // The flag must agree with the ready event: a build that needs an update leaves it false.
    EXPECT_EQ(launch.gateway->DataConnectionInitialized(), c.ready);
}

// The last two rows show that a text that is no version switches off only its own check: "abc" as
// minimum stops nobody while the recommendation is still given, and an empty recommended version
// gives no advice.
INSTANTIATE_TEST_SUITE_P(Builds, VersionGateTest,
                         ::testing::Values(GateCase{"1.0.0.10", "1.0.0.20", 15, false, true, true},
                                           GateCase{"1.0.0.10", "1.0.0.20", 5, true, false, false},
                                           GateCase{"1.0.0.10", "1.0.0.20", 20, false, false, true},
                                           // 1.0.0 < 1.0.0.0: the missing component is the lowest.
                                           GateCase{"1.0.0.0", "1.0.0.0", 0, false, false, true},
                                           GateCase{"abc", "1.0.0.20", 15, false, true, true},
                                           GateCase{"1.0.0.10", "", 15, false, false, true}));

// Each row has one unreadable text among its three versions, and reported is that text as the
// crash report must quote it. The app version is quoted with the build number attached, so "beta"
// with build 15 becomes "beta.15".
struct UnparsableCase {
    const char* minVersion;
    const char* recoVersion;
    const char* appVersion;
    const char* reported;
};

class UnparsableVersionTest : public GatewayTest, public ::testing::WithParamInterface<UnparsableCase> {};

TEST_P(UnparsableVersionTest, GameStartsAndTheCrashReportsNameTheText) {
    const UnparsableCase c = GetParam();
    Launch& launch = SignedIn();
    auto platform = std::make_shared<PlatformVersionInfo>();
    platform->MinVersion = c.minVersion;
    platform->RecoVersion = c.recoVersion;
    launch.Asset<PlatformVersionInfoVariable>("SO_PlatformVersionInfo").Value = platform;
    auto build = std::make_shared<BuildNumber>();
    build->appVersion = c.appVersion;
    build->mobileBuildNumber = 15;
    launch.Asset<BuildNumberVariable>("SO_BuildNumber").Value = build;
    // These recorders are made after the sign-in has finished, so its own ready event is not
    // counted and the expected 1 belongs to the raise below.
    Recorder<> require(launch.Asset<GameEvent>("SE_RequireAppUpdate"));
    Recorder<> ready(launch.Asset<GameEvent>("DataGatewayInitializedGameEvent"));
    launch.Asset<GameEventBool>("UserAuthenticatedGameEvent").Raise(true);
    EXPECT_EQ(require.count, 0);
    EXPECT_EQ(ready.count, 1);
    // Flushed first so that the reports are in the file when it is read.
    launch.cloud->Flush();
    const std::string reports = ReadText(launch.cloud->Folder() / "crash-reports.jsonl");
    // The quotes are searched for with a backslash before them, because the message is itself a
    // string inside a line of JSON. For 9.x the text sought is \"9.x\".
    EXPECT_NE(reports.find(std::string("\\\"") + c.reported + "\\\""), std::string::npos) << reports;
    EXPECT_NE(reports.find("not a dotted version"), std::string::npos) << reports;
}

INSTANTIATE_TEST_SUITE_P(Texts, UnparsableVersionTest,
                         ::testing::Values(UnparsableCase{"9.x", "1.0.0.1", "1.0.0", "9.x"},
                                           UnparsableCase{"1.0.0.0", "1.0..1", "1.0.0", "1.0..1"},
                                           UnparsableCase{"9.0.0.0", "9.0.0.0", "beta", "beta.15"}));

TEST_F(GatewayTest, GateWithoutPlatformRecordPassesAndLaterStopNeverClearsTheFlag) {
    Launch& launch = NewLaunch();
    launch.Install();
    Recorder<> ready(launch.Asset<GameEvent>("DataGatewayInitializedGameEvent"));
    launch.Asset<GameEventBool>("UserAuthenticatedGameEvent").Raise(true);
    EXPECT_EQ(ready.count, 1);
    auto platform = std::make_shared<PlatformVersionInfo>();
    // Far above 1.0.0, so the first component already decides and the build number can keep its
    // default. The second raise is therefore stopped: the ready count stays at 1, but the flag set
    // by the first pass remains true.
    platform->MinVersion = "9.0.0.0";
    launch.Asset<PlatformVersionInfoVariable>("SO_PlatformVersionInfo").Value = platform;
    auto build = std::make_shared<BuildNumber>();
    build->appVersion = "1.0.0";
    launch.Asset<BuildNumberVariable>("SO_BuildNumber").Value = build;
    launch.Asset<GameEventBool>("UserAuthenticatedGameEvent").Raise(true);
    EXPECT_EQ(ready.count, 1);
    EXPECT_TRUE(launch.gateway->DataConnectionInitialized());
}

// Writes each call down as text in one list, so that a single comparison checks which calls were
// made, with what values and in what order.
class FakeConsent : public IConsentClients {
public:
    void SetAdConsent(bool consent) override { calls.push_back(consent ? "consent:true" : "consent:false"); }
    void SetAdMetaData(std::string_view key, std::string_view value) override {
        // The views are copied into strings because the list is read long after the call has
        // returned.
        calls.push_back(std::string(key) + ":" + std::string(value));
    }
    void SetSharingFilterForAllPartners() override { calls.push_back("sharing-filter"); }
    std::vector<std::string> calls;
};

class ConsentTest : public GatewayTest {
protected:
    Launch& Ready() {
        Launch& launch = NewLaunch();
        launch.Install(&consent);
        Recorder<> ready(launch.Asset<GameEvent>("DataGatewayInitializedGameEvent"));
        launch.Start();
        EXPECT_TRUE(launch.RunUntil([&] { return ready.count > 0; }));
        // The files are written after the sign-in, and each one names its own folder in its
        // content. A test can so tell that a moved file ended up under the right folder.
        for (const char* folder : {"Character", "Notifications", "Settings"}) {
            WriteText(launch.DataFolder() / folder / "progress.json",
                      std::string("{\"in\": \"") + folder + "\"}");
        }
        return launch;
    }
    // True only if both files are there, so a false result says that at least one has gone, not
    // that both have. Notifications is not looked at here.
    bool InPlace(Launch& launch) const {
        return std::filesystem::exists(launch.DataFolder() / "Character" / "progress.json") &&
               std::filesystem::exists(launch.DataFolder() / "Settings" / "progress.json");
    }
    // The launch is given a pointer to this object. TearDown closes the launch before the
    // fixture's members are destroyed, so the pointer stays valid for as long as it is used.
    FakeConsent consent;
};

TEST_F(ConsentTest, AcceptingTheTermsMovesProgressAsideWritesAndReloads) {
    Launch& launch = Ready();
    // Ready has already used up the first ready event; this recorder waits for the one raised by
    // the reload.
    Recorder<> ready(launch.Asset<GameEvent>("DataGatewayInitializedGameEvent"));
    launch.gateway->UpdateTermsAcceptance(true);
    ASSERT_TRUE(launch.RunUntil([&] { return ready.count > 0; }));
    EXPECT_FALSE(InPlace(launch));
    const auto resets = launch.DataFolder() / "Reset";
    ASSERT_TRUE(std::filesystem::exists(resets));
    // The name of the folder below Reset is not known to the test, so its first entry is taken.
    const auto moved = std::filesystem::directory_iterator(resets)->path();
    for (const char* folder : {"Character", "Notifications", "Settings"}) {
        EXPECT_EQ(ReadText(moved / folder / "progress.json"), std::string("{\"in\": \"") + folder + "\"}");
    }
    // The reload can be over before the written record has come back into the player data, hence a
    // few more frames.
    launch.Run(5);
    EXPECT_TRUE(launch.Asset<FirebasePlayerDataVariable>("SO_FirebasePlayerData").Value()->HasAcceptedTerms);
    EXPECT_TRUE(launch.cloud->GetAnalytics().AnalyticsCollectionEnabled());
    EXPECT_EQ(consent.calls, (std::vector<std::string>{"consent:true", "do_not_sell:false"}));
}

// Goes through the four calls that must leave progress alone: accepting without a reset,
// declining, opting out without a reset, and withdrawing the opt-out. Frames run after each so
// that its effects are over before the next begins.
TEST_F(ConsentTest, OperationsWithoutResetOrDecliningKeepProgressInPlace) {
    Launch& launch = Ready();
    launch.gateway->UpdateTermsAcceptanceNoReset(true);
    launch.Run(5);
    launch.gateway->UpdateTermsAcceptance(false);
    launch.Run(5);
    launch.gateway->UpdateOptOutNoReset(true);
    launch.Run(5);
    launch.gateway->UpdateOptOut(false);
    launch.Run(5);
    EXPECT_TRUE(InPlace(launch));
    EXPECT_FALSE(std::filesystem::exists(launch.DataFolder() / "Reset"));
}

TEST_F(ConsentTest, OptingOutMovesProgressAsideAndStopsSharing) {
    Launch& launch = Ready();
    // Collection is off for a player who has not accepted the terms, so without this step the
    // check that opting out stops it would prove nothing.
    launch.gateway->UpdateTermsAcceptanceNoReset(true);
    launch.Run(5);
    // Drops the calls made by the acceptance; the list below must hold those of the opt-out alone.
    consent.calls.clear();
    launch.gateway->UpdateOptOut(true);
    launch.Run(5);
    EXPECT_FALSE(InPlace(launch));
    EXPECT_FALSE(launch.cloud->GetAnalytics().AnalyticsCollectionEnabled());
    EXPECT_EQ(consent.calls,
              (std::vector<std::string>{"consent:false", "do_not_sell:true", "sharing-filter"}));
}

// The values are texts and not bools so that nullptr can stand for a missing one. Collection needs
// accepted terms and no opt-out: a missing OptOut counts as not opted out, while missing terms
// count as not accepted.
struct AnalyticsCase {
    const char* terms;  // JSON value or nullptr for absent
    const char* optOut;
    bool collecting;
};

class AnalyticsSwitchTest : public GatewayTest, public ::testing::WithParamInterface<AnalyticsCase> {};

TEST_P(AnalyticsSwitchTest, CollectionFollowsTheValuesOfTheRecord) {
    const AnalyticsCase c = GetParam();
    Launch& launch = SignedIn();
    const auto player = launch.cloud->GetDatabase().GetReference("Players/" + launch.UserId());
    cloud::CloudValue::Map update;
    update["TermsAccept"] = c.terms ? cloud::CloudValue(std::string(c.terms) == "true") : cloud::CloudValue();
    update["OptOut"] = c.optOut ? cloud::CloudValue(std::string(c.optOut) == "true") : cloud::CloudValue();
    update["BonusRollBank"] = 7;  // a change, so the record is delivered in every case
    // The switch is first put in the opposite position, so the test passes only if the arriving
    // record really sets it.
    launch.cloud->GetAnalytics().SetAnalyticsCollectionEnabled(!c.collecting);
    auto write = player.UpdateChildrenAsync(update);
    launch.RunUntil([&] { return write.IsCompleted(); });
    launch.Run(3);
    EXPECT_EQ(launch.cloud->GetAnalytics().AnalyticsCollectionEnabled(), c.collecting);
}

INSTANTIATE_TEST_SUITE_P(
    Values, AnalyticsSwitchTest,
    ::testing::Values(AnalyticsCase{"true", nullptr, true}, AnalyticsCase{"true", "false", true},
                      AnalyticsCase{"true", "true", false}, AnalyticsCase{"false", nullptr, false},
                      AnalyticsCase{nullptr, "false", false}, AnalyticsCase{nullptr, nullptr, false}));

TEST_F(GatewayTest, FailedPurchaseRecordIsLoggedAndReported) {
    Launch& launch = SignedIn();
    // Armed after the sign-in, so that the single failure is kept for the purchase and not spent
    // on an earlier write.
    launch.cloud->FailNextWrites(1, "Players");
    engine::Log::Capture log;
    launch.gateway->AddIAPPurchaseRecordToAccount("Gems");
    launch.Run(5);
    EXPECT_TRUE(log.Contains("Failed to record the purchase of Gems"));
    launch.cloud->Flush();
    EXPECT_NE(ReadText(launch.cloud->Folder() / "crash-reports.jsonl").find("Gems"), std::string::npos);
}

TEST_F(GatewayTest, RollSlotsAndTotalArriveAsEvents) {
    Launch& launch = SignedIn();
    const auto player = launch.cloud->GetDatabase().GetReference("Players/" + launch.UserId());
    auto write = player.Child("RollTimes")
                     .UpdateChildrenAsync({{"a", std::int64_t{1700000000000}},
                                           {"b", std::int64_t{1700000001000}},
                                           {"c", std::int64_t{1}}});
    launch.RunUntil([&] { return write.IsCompleted(); });
    std::vector<std::shared_ptr<DailyRollCountdownItem>> slots;
    CueEventOfDailyRollCountdownItem responses;
    responses.AddListener(
        [&](const std::shared_ptr<DailyRollCountdownItem>& item) { slots.push_back(item); });
    GameEventDailyRollCountdownItemListener listener(
        &launch.Asset<GameEventDailyRollCountdownItem>("SE_DailyRollCountdownItemUpdated"), responses);
    launch.Asset<GameEventDailyRollCountdownItem>("SE_DailyRollCountdownItemUpdated")
        .RegisterListener(listener);
    Recorder<> total(launch.Asset<GameEvent>("SE_DailyRollTotalRollsUpdate"));
    // The second call comes before any frame has run and must add nothing: three slots and one
    // total are expected below, not six and two.
    launch.gateway->LoadDailyRollTimes();
    launch.gateway->LoadDailyRollTimes();
    launch.Run(5);
    // Done before the removals, so that slots keeps its three entries and the indexes used below
    // stay right, and before the listener goes out of scope.
    launch.Asset<GameEventDailyRollCountdownItem>("SE_DailyRollCountdownItemUpdated")
        .UnregisterListener(listener);
    ASSERT_EQ(slots.size(), 3u);
    EXPECT_EQ(slots[0]->KeyId, "a");
    // The stored number is taken over unchanged as milliseconds.
    EXPECT_EQ(slots[0]->AvailableDate.UnixMilliseconds, 1700000000000);
    EXPECT_EQ(total.count, 1);
    EXPECT_EQ(launch.Asset<FirebasePlayerDataVariable>("SO_FirebasePlayerData").Value()->TotalRolls, 0);

    auto removed = launch.gateway->RemoveDailyRollCountdownItem(slots[0]);
    launch.RunUntil([&] { return removed.IsCompleted(); });
    EXPECT_TRUE(removed.Result());
    // Armed only after the first removal has completed, so the failing write is that of slot b.
    // The failure comes back as a false result and a log line, not as an exception.
    launch.cloud->FailNextWrites(1, "Players");
    engine::Log::Capture log;
    auto failed = launch.gateway->RemoveDailyRollCountdownItem(slots[1]);
    launch.RunUntil([&] { return failed.IsCompleted(); });
    EXPECT_FALSE(failed.Result());
    EXPECT_TRUE(log.Contains("Failed to remove countdown item b"));
}

}  // namespace
}  // namespace vr::testing
