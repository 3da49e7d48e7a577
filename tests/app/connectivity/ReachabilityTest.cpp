/*
 * Drives the connectivity watchdog frame by frame and checks when it asks for its prompt, what the
 * prompt does to game time, and what is left in place once a connection returns. The fixture
 * listens to the manager's stack requests and counts those that carry the prompt, while the tests
 * set a reach, step frames and read the current modal and the time scale. The reach is set before
 * the watchdog is installed, so its first frame already sees the chosen state. The watchdog
 * pointer is null until Install runs; GoOfflineUntilPrompted calls it when a test has not.
 */
#include "app/connectivity/Reachability.h"

#include "ConnectivityFixture.h"
#include "support/EventRecorder.h"

#include <vector>

namespace vr::test {
namespace {

using Kind = engine::NetworkReachability;

class ReachabilityTest : public ConnectivityFixture {
protected:
    ReachabilityTest() {
        // The cast lets modals of other types pass uncounted, so a test can stack its own
        // TestModal without disturbing the prompt count.
        requests.AddListener([this](IModalView* modal, bool stack) {
            if (dynamic_cast<ReachabilityModal*>(modal)) {
                ++prompts;
                EXPECT_TRUE(stack) << "the prompt is stacked over whatever is open";
            }
        });
        // The listener member starts out empty and gets its event and responses here. The same
        // object is registered now and unregistered in the destructor.
        requestListener =
            GameEventOfTAndRListener<IModalView*, bool>(manager->SE_AddModalViewStack, requests);
        manager->SE_AddModalViewStack->RegisterListener(requestListener);
    }
    // The event belongs to the manager, not to this fixture, so the listener comes off it before
    // the members are destroyed.
    ~ReachabilityTest() override { manager->SE_AddModalViewStack->UnregisterListener(requestListener); }

    Reachability& Install() { return *(watchdog = &InstallReachability(engine, binder)); }

    // Offline from the start until the prompt is up.
    ReachabilityModal& GoOfflineUntilPrompted() {
        SetReach(Kind::NotReachable);
        // A test that has already installed the watchdog keeps that one, so a single watchdog is
        // doing the counting.
        if (!watchdog) {
            Install();
        }
        // Needs a time scale above zero, because the offline counter adds scaled time. At scale 1
        // the ninth offline frame brings the prompt, well within the limit of 100.
        EXPECT_TRUE(engine.RunUntil([this] { return watchdog->Prompt() != nullptr; }, 100, kFrame));
        return *watchdog->Prompt();
    }

    Reachability* watchdog = nullptr;
    int prompts = 0;
    CueEventOfIModalViewAndBool requests;
    GameEventOfTAndRListener<IModalView*, bool> requestListener;
};

// At 0.25 s a frame, 8 frames at scale 1, 4 at scale 2 and 16 at scale 0.5 all add up to exactly
// 2.0 scaled seconds, the last moment without a prompt.
struct ScaledDelayCase {
    float timeScale;
    int framesWithoutPrompt;  // frames of kFrame whose scaled sum is at most 2.0
};

class PromptDelayTest : public ReachabilityTest, public ::testing::WithParamInterface<ScaledDelayCase> {};

// The watchdog starts offline here, so its very first frame already counts. At scale 1 the eighth
// frame reaches 2.0 and stays quiet, and the ninth reaches 2.25 and prompts.
TEST_P(PromptDelayTest, PromptAppearsInTheFirstFrameBeyondTwoScaledSeconds) {
    SetTimeScale(GetParam().timeScale);
    SetReach(Kind::NotReachable);
    Install();
    Step(GetParam().framesWithoutPrompt);
    EXPECT_EQ(prompts, 0) << "exactly 2.0 scaled seconds is not enough";
    Step();
    ASSERT_EQ(prompts, 1);
    EXPECT_EQ(Current(), watchdog->Prompt());
    EXPECT_EQ(TimeScale(), 0.0f) << "showing the prompt stops game time";
    // The prompt has stopped game time, which would also hold the offline counter. With the scale
    // back at 1, the 40 frames add 10 scaled seconds, enough for further prompts if the watchdog
    // asked again.
    SetTimeScale(1.0f);
    Step(40);
    EXPECT_EQ(prompts, 1) << "no second prompt while the first is up";
}

INSTANTIATE_TEST_SUITE_P(TimeScales, PromptDelayTest,
                         ::testing::Values(ScaledDelayCase{1.0f, 8}, ScaledDelayCase{2.0f, 4},
                                           ScaledDelayCase{0.5f, 16}));

TEST_F(ReachabilityTest, StoppedGameTimeHoldsTheOfflineCounter) {
    SetTimeScale(0.0f);
    SetReach(Kind::NotReachable);
    Install();
    // 50 seconds of real time pass without adding anything to the counter. The nine frames after
    // the restart are therefore the full count from zero.
    Step(200);
    EXPECT_EQ(prompts, 0);
    EXPECT_EQ(watchdog->SecondsAtCurrentReach(), 0.0f);
    SetTimeScale(1.0f);
    Step(9);
    EXPECT_EQ(prompts, 1);
}

TEST_F(ReachabilityTest, PromptCoversTheOpenModalAndIsRemovedByReferenceWhenTheConnectionReturns) {
    // This does not change the running time scale: the frame count further down still assumes
    // scale 1. The two numbers matter when the prompt goes and time restarts at 2.0 + 0.5 = 2.5.
    SelectTimescale(2.0f, 0.5f);
    SetReach(Kind::ReachableViaLocalAreaNetwork);
    Install();
    Step();
    TestModal& open = MakeModal();
    Stack(open);
    SetReach(Kind::NotReachable);
    Step(10);  // the change frame, then eight frames up to exactly 2.0 and one beyond
    ASSERT_EQ(prompts, 1);
    // A handle turns false once its object is destroyed, which a plain pointer could not show at
    // the end of the test.
    engine::Handle<ReachabilityModal> prompt = watchdog->Prompt();
    Step();
    EXPECT_FALSE(Shown(open)) << "the covered modal is hidden under the prompt";
    EXPECT_EQ(TimeScale(), 0.0f);

    SetReach(Kind::ReachableViaCarrierDataNetwork);
    Step();
    EXPECT_EQ(Current(), &open);
    EXPECT_TRUE(Shown(open));
    EXPECT_FALSE(watchdog->ModalActive());
    EXPECT_EQ(TimeScale(), 2.5f) << "the selected amount plus the party's game-speed buff";
    Step();
    EXPECT_FALSE(prompt) << "the prompt is destroyed at the end of its removal frame";
}

struct RestartCase {
    bool timescaleSelected;
    bool partyLoaded;
    float expected;
};

class TimeRestartTest : public ReachabilityTest, public ::testing::WithParamInterface<RestartCase> {};

TEST_P(TimeRestartTest, ReturningConnectionRestartsTimeAtTheSelectedScaleOrOne) {
    // Gives 3.0 + 0.25 = 3.25 when both settings are present. The clearing below has to come after
    // this call, since it takes away what was set here.
    SelectTimescale(3.0f, 0.25f);
    if (!GetParam().timescaleSelected) {
        Asset<DebugTimescaleVariable>("SO_CurrentDebugTimescale").Value = nullptr;
    }
    if (!GetParam().partyLoaded) {
        Asset<CharacterPartyVariable>("SO_CharacterParty").Value = nullptr;
    }
    GoOfflineUntilPrompted();
    ASSERT_EQ(TimeScale(), 0.0f);
    SetReach(Kind::ReachableViaLocalAreaNetwork);
    Step();
    EXPECT_EQ(TimeScale(), GetParam().expected);
}

// With either setting missing the restart falls back to plain 1.0. It does not use what remains:
// neither 3.0 without the party nor 1.25 without the selection.
INSTANTIATE_TEST_SUITE_P(Settings, TimeRestartTest,
                         ::testing::Values(RestartCase{true, true, 3.25f}, RestartCase{false, true, 1.0f},
                                           RestartCase{true, false, 1.0f}, RestartCase{false, false, 1.0f}));

// Reachability changes that never led to a prompt: the watchdog leaves the
// open modal and the time scale someone else set alone.
struct QuietChangeCase {
    // Becomes the suffix of the test's name, so it must be unique among the rows and made of
    // letters, digits or underscores.
    const char* name;
    std::vector<Kind> kinds;  // one per frame, after an online first frame
};

class QuietChangeTest : public ReachabilityTest, public ::testing::WithParamInterface<QuietChangeCase> {};

TEST_P(QuietChangeTest, ChangeWithoutAPromptLeavesModalsAndTimeScaleAlone) {
    TestModal& open = MakeModal();
    Stack(open);
    // Differs from both 0 and 1, so a stop or a fallback restart by the watchdog would show. At
    // this scale the seven offline frames of ShortDrop add at most 7 * 0.25 * 0.5 = 0.875 seconds.
    SetTimeScale(0.5f);
    SetReach(Kind::ReachableViaLocalAreaNetwork);
    Install();
    for (Kind kind : GetParam().kinds) {
        SetReach(kind);
        Step();
    }
    EXPECT_EQ(prompts, 0);
    EXPECT_EQ(Current(), &open);
    EXPECT_TRUE(Shown(open));
    EXPECT_EQ(TimeScale(), 0.5f);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, QuietChangeTest,
    ::testing::Values(
        QuietChangeCase{"OnlineStart", {Kind::ReachableViaLocalAreaNetwork}},
        QuietChangeCase{"NetworkSwitch",
                        {Kind::ReachableViaLocalAreaNetwork, Kind::ReachableViaCarrierDataNetwork,
                         Kind::ReachableViaLocalAreaNetwork}},
        // Under one scaled second offline.
        QuietChangeCase{"ShortDrop",
                        {Kind::ReachableViaLocalAreaNetwork, Kind::NotReachable, Kind::NotReachable,
                         Kind::NotReachable, Kind::NotReachable, Kind::NotReachable, Kind::NotReachable,
                         Kind::NotReachable, Kind::ReachableViaCarrierDataNetwork}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReachabilityTest, RetryWhileOfflineKeepsThePromptAndTimeStopped) {
    ReachabilityModal& prompt = GoOfflineUntilPrompted();
    Step();
    ASSERT_TRUE(driver.Tap("ReachabilityModal (Clone)/Container/RetryButton"));
    EXPECT_EQ(Current(), &prompt);
    EXPECT_TRUE(Shown(prompt));
    EXPECT_EQ(TimeScale(), 0.0f);
}

// The retry button and the watchdog both react to the returned connection. If the watchdog then
// removed whatever is on top, instead of the prompt itself, it would take down the modal that the
// button had just uncovered.
TEST_F(ReachabilityTest, RetryOnceReachableClosesThePromptAndTheWatchdogRemovesNothingElse) {
    TestModal& open = MakeModal();
    Stack(open);
    engine::Handle<ReachabilityModal> prompt = &GoOfflineUntilPrompted();
    Step();
    SetReach(Kind::ReachableViaLocalAreaNetwork);
    ASSERT_TRUE(driver.Tap("ReachabilityModal (Clone)/Container/RetryButton"));
    EXPECT_FALSE(prompt);
    EXPECT_EQ(Current(), &open);
    EXPECT_TRUE(Shown(open)) << "the watchdog did not take the uncovered modal down";
    EXPECT_EQ(TimeScale(), 1.0f);
    Step(20);
    EXPECT_EQ(prompts, 1);
}

TEST_F(ReachabilityTest, PromptTakenDownByOthersIsNotAskedForAgainAndTimeStillRestarts) {
    TestModal& open = MakeModal();
    Stack(open);
    GoOfflineUntilPrompted();
    manager->SE_RemoveTopModalInStack->Raise();
    Step();
    TestModal& later = MakeModal();
    Stack(later);
    // Stops time by hand, so that the 1.0 expected below has to come from the watchdog's restart
    // and not from the earlier removal of the prompt.
    SetTimeScale(0.0f);
    SetReach(Kind::ReachableViaLocalAreaNetwork);
    Step();
    EXPECT_EQ(Current(), &later) << "a modal opened after the prompt went stays";
    EXPECT_EQ(TimeScale(), 1.0f);
    EXPECT_EQ(prompts, 1);
}

// The time scale has one owner, which composes every factor (here the
// selection, the buff and a speed-up of 0.1 the prompt knows nothing of):
// asked again while the prompt is up, as it is every second, it keeps game
// time stopped; when the connection is back it sets the whole scale at once.
TEST_F(ReachabilityTest, TheTimeScalesOwnerKeepsThePromptsStopAndSetsTheWholeScaleOnItsRestart) {
    SelectTimescale(2.0f, 0.5f);
    auto& stopped = Asset<BoolVariable>("SO_GameTimeStoppedByPrompt");
    vr::testing::EventRecorder<> owner(Asset<GameEvent>("SE_RequestUpdateCurrentTimescale"));
    // Plays the owner: 2.6 is the selection 2.0, the buff 0.5 and the extra 0.1. The prompt's own
    // sum would be 2.5, so the final check can tell which of the two set the scale.
    owner.onRaise = [&] { SetTimeScale(stopped.Value ? 0.0f : 2.6f); };
    GoOfflineUntilPrompted();
    ASSERT_EQ(TimeScale(), 0.0f);
    EXPECT_TRUE(stopped.Value);
    Asset<GameEvent>("SE_RequestUpdateCurrentTimescale").Raise();
    Step(8);
    EXPECT_EQ(TimeScale(), 0.0f) << "the prompt holds game time through the owner's computations";
    SetReach(Kind::ReachableViaLocalAreaNetwork);
    Step();
    EXPECT_FALSE(stopped.Value);
    EXPECT_EQ(TimeScale(), 2.6f) << "every factor at once, not the prompt's own sum for a while";
}

}  // namespace
}  // namespace vr::test
