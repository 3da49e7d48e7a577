/*
 * Checks that raising one game event launches an attribution client once, in a fixed order of
 * calls, and adds the sharing filter only for a player whose record says opted out. The fixture
 * hands the script its own event, client and opt-out getter. Each test then raises the event and
 * reads back what the client recorded and what was logged. The script listens only while enabled,
 * so activation has to come after the wiring.
 */
#include "common/AppsFlyerObjectScript.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/MainThread.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace vr {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

class AppsFlyerObjectScriptTest : public ::testing::Test {
protected:
    // The node stays inactive while the fields are filled in, so the script is first enabled, and
    // starts listening, with its event and client already set. The node owns the script; the
    // returned reference is good until the script is destroyed.
    AppsFlyerObjectScript& AddScript(std::optional<bool> hasOptedOut, bool getConversionData) {
        root.SetActive(false);
        auto& script = root.AddComponent<AppsFlyerObjectScript>();
        script.devKey = "dev-key-from-settings";
        script.isDebug = true;
        script.getConversionData = getConversionData;
        script.SO_FirebasePlayerData = [hasOptedOut] { return hasOptedOut; };
        script.SE_InitializeAppsFlyer = &initialize;
        script.Client = &client;
        root.SetActive(true);
        return script;
    }

    // The event and the client outlive the engine, whose teardown disables the script.
    GameEvent initialize;
    services::AttributionClient client;
    engine::Engine engine;
    engine::Node& root = engine.GetScene().CreateRoot("AppsFlyer");
};

struct LaunchCase {
    const char* label;
    std::optional<bool> hasOptedOut;
    std::vector<std::string> calls;
};

class AttributionLaunch : public AppsFlyerObjectScriptTest,
                          public ::testing::WithParamInterface<LaunchCase> {};

TEST_P(AttributionLaunch, CallsTheClientInOrderWithTheFilterOnlyForOptedOutPlayers) {
    AddScript(GetParam().hasOptedOut, false);
    engine::Log::Capture capture;
    initialize.Raise();
    EXPECT_EQ(client.Calls(), GetParam().calls) << GetParam().label;
    EXPECT_TRUE(client.IsDebug());
    EXPECT_TRUE(client.HasDevKey());
    EXPECT_EQ(client.Receiver(), nullptr) << "no conversion data was asked for";
    EXPECT_THAT(capture.Text(), HasSubstr(" : AppsFlyer Initializing"));
    // A missing record counts as not opted out here: nullopt becomes false, so the filter line
    // must be absent from the log just as it is for an explicit false.
    EXPECT_EQ(capture.Text().find("Setting sharing filter for all partners") != std::string::npos,
              GetParam().hasOptedOut.value_or(false));
    EXPECT_THAT(capture.Text(), Not(HasSubstr("dev-key-from-settings")));
}

INSTANTIATE_TEST_SUITE_P(
    Players, AttributionLaunch,
    ::testing::Values(LaunchCase{"opted out",
                                 true,
                                 {"setIsDebug", "initSDK", "setSharingFilterForAllPartners", "startSDK"}},
                      LaunchCase{"not opted out", false, {"setIsDebug", "initSDK", "startSDK"}},
                      LaunchCase{"no record loaded", std::nullopt, {"setIsDebug", "initSDK", "startSDK"}}));

TEST_F(AppsFlyerObjectScriptTest, LaterDeliveriesOfTheRecordNeverStartTheClientAgain) {
    AddScript(false, false);
    // A first launch delivers the record on creation, on the version write
    // and on the terms acceptance.
    for (int i = 0; i < 3; ++i) {
        initialize.Raise();
    }
    EXPECT_EQ(client.Calls(), (std::vector<std::string>{"setIsDebug", "initSDK", "startSDK"}));
}

TEST_F(AppsFlyerObjectScriptTest, ConversionDataReachesTheClientLogOnlyWhenRequested) {
    // Empties the main thread queue first, so the drain after the launch runs what this test
    // caused and not leftovers from an earlier one.
    engine::MainThread::Get().Drain();
    auto& script = AddScript(false, true);
    engine::Log::Capture capture;
    initialize.Raise();
    EXPECT_EQ(client.Receiver(), &script);
    // Conversion data is logged from the main thread queue, so the text can be expected only after
    // this drain.
    engine::MainThread::Get().Drain();
    EXPECT_THAT(capture.Text(), HasSubstr("didReceiveConversionData: {\"af_status\":\"Organic\"}"));
}

TEST_F(AppsFlyerObjectScriptTest, DisabledScriptIgnoresTheEventAndEnableNeverRegistersTwice) {
    auto& script = AddScript(false, false);
    script.SetEnabled(false);
    initialize.Raise();
    EXPECT_TRUE(client.Calls().empty());
    // Ends enabled after an extra off and on. A registration that was not removed on disable would
    // leave two listeners here.
    script.SetEnabled(true);
    script.SetEnabled(false);
    script.SetEnabled(true);
    EXPECT_EQ(initialize.ListenerCount(), 1u);
    initialize.Raise();
    // Three calls are one full launch without the filter: setIsDebug, initSDK, startSDK. The raise
    // made while disabled must not have used up that launch.
    EXPECT_EQ(client.Calls().size(), 3u);
}

TEST_F(AppsFlyerObjectScriptTest, DestroyedReceiverIsForgotten) {
    auto& script = AddScript(false, true);
    initialize.Raise();
    script.Destroy();
    // The check follows one frame, so the client must have dropped its pointer to the script by
    // then; keeping it would leave it dangling.
    engine.Frame(0.016f);
    EXPECT_EQ(client.Receiver(), nullptr);
}

}  // namespace
}  // namespace vr
