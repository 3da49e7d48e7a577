/*
 * These tests check a loading screen by sending it progress reports and letting simulated frames
 * pass. The fixture builds a small canvas tree with a bar, a tip and a retry panel, hands the
 * parts to GameLoading and activates it. Reports raise the percentage and the bar follows over
 * time, while silence first brings up the retry panel and later the watchdog. Most checks sit just
 * before and just after a time limit, so they depend on the frame count that Wait works out.
 */
#include "app/GameLoading.h"

#include "ShellFixture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/Text.h"

#include <set>

namespace vr::test {
namespace {

class GameLoadingTest : public ShellFixture {
protected:
    // The node is inactive until the parts are assigned and bound, so GameLoading does not start
    // without them. The single frame at the end lets it run once before a test begins.
    GameLoadingTest() {
        engine::Node& node = canvas.AddChild("Loading");
        node.SetActive(false);
        node.AddComponent<ui::RectTransform>().Stretch();
        // The faded layer is its own object: the component stays enabled while it is hidden.
        engine::Node& layer = node.AddChild("Screen");
        layer.AddComponent<ui::RectTransform>().Stretch();
        auto& screen = layer.AddComponent<ui::Image>();
        auto& barBox = layer.AddChild("BarBox").AddComponent<ui::RectTransform>();
        // The width of 400 is the full length of the bar, and the inner bar starts at 1. Tests
        // read progress from these two numbers.
        barBox.SetSizeDelta({400.0f, 20.0f});
        auto& bar = barBox.GetNode().AddChild("Bar").AddComponent<ui::RectTransform>();
        bar.SetSizeDelta({1.0f, 20.0f});
        engine::Node& tip = layer.AddChild("Tip");
        tip.AddComponent<ui::RectTransform>();
        tip.AddComponent<ui::Text>();
        auto& tipText = tip.AddComponent<ui::LocalizedText>();
        auto& retry = layer.AddChild("Retry").AddComponent<ui::RectTransform>();
        auto& group = retry.GetNode().AddComponent<ui::CanvasGroup>();
        loading = &node.AddComponent<GameLoading>();
        loading->LoadingScreenContainer = &screen;
        loading->LoadingBarContainer = &barBox;
        loading->LoadingBar = &bar;
        loading->LoadingTextLocalize = &tipText;
        loading->RetryContainer = &retry;
        loading->RetryCanvasGroup = &group;
        loading->Bind(binder);
        retryPanel = &retry.GetNode();
        barRect = &bar;
        node.SetActive(true);
        Frames();
    }

    void Report(float amount) { loading->SE_AnimateLoadingPercent->Raise(amount); }
    // Turns seconds into frames at 60 a second; adding 0.5 rounds to the nearest instead of
    // cutting off. So 14.9 seconds gives 894 frames, even if the product falls slightly below
    // that.
    void Wait(double seconds) { Frames(static_cast<int>(seconds * 60.0 + 0.5)); }

    GameLoading* loading = nullptr;
    engine::Node* retryPanel = nullptr;
    ui::RectTransform* barRect = nullptr;
};

TEST_F(GameLoadingTest, ProgressAccumulatesToACapOfOne) {
    // The fourth report would bring the sum to 1.2, so the last value is where the cap takes
    // effect.
    const float expected[] = {0.3f, 0.6f, 0.9f, 1.0f};
    for (float e : expected) {
        Report(0.3f);
        EXPECT_FLOAT_EQ(loading->Percent(), e);
    }
    Wait(0.6);
    EXPECT_FLOAT_EQ(barRect->width(), 400.0f);
}

TEST_F(GameLoadingTest, ALoadThatEndsInTheFrameOfItsLastReportStillShowsTheBarFull) {
    for (int i = 0; i < 4; ++i) {
        Report(0.3f);
    }
    // Sent in the same frame as the last report, before the bar has had time to move. Hiding must
    // wait for it: at 0.55 seconds the bar is full and the screen still shown, at 1.05 the screen
    // is gone.
    loading->SE_DisplayLoadingScreen->Raise(false);
    Wait(0.25);
    EXPECT_GT(barRect->width(), 1.0f) << "the bar moves before the screen goes";
    EXPECT_TRUE(loading->LoadingScreenContainer->GetNode().activeSelf());
    Wait(0.3);
    EXPECT_FLOAT_EQ(barRect->width(), 400.0f);
    EXPECT_TRUE(loading->LoadingScreenContainer->GetNode().activeSelf()) << "full before the fade";
    Wait(0.5);
    EXPECT_FALSE(loading->LoadingScreenContainer->GetNode().activeSelf());
}

TEST_F(GameLoadingTest, FortySetReportsOfTheCatalogueFillHalfTheBar) {
    for (int i = 0; i < 40; ++i) {
        Report(0.5f / 40.0f);
    }
    // Each report adds 0.0125, which is rounded as a float, so forty of them are compared with a
    // small tolerance.
    EXPECT_NEAR(loading->Percent(), 0.5f, 1e-5f);
}

TEST_F(GameLoadingTest, TipChangesOnlyAtAReportMoreThanThreeQuartersOfASecondAfterTheLastChange) {
    const std::string first = loading->CurrentTerm();
    ASSERT_FALSE(first.empty());
    Wait(0.5);
    Report(0.01f);
    EXPECT_EQ(loading->CurrentTerm(), first);
    // Brings the time since the last change to 0.85 seconds. The report at 0.5 changed nothing and
    // did not restart the count, otherwise only 0.35 would have passed here.
    Wait(0.35);
    Report(0.01f);
    EXPECT_NE(loading->CurrentTerm(), first);
}

TEST_F(GameLoadingTest, TipsNeverRunOutAndTheFirstEightAreAllDifferent) {
    // Starts with the tip already on show, so seven further picks make eight. A repeat would leave
    // the set smaller than 8.
    std::set<std::string> firstEight{loading->CurrentTerm()};
    for (int i = 1; i < 8; ++i) {
        loading->PickAndSetNewTerm();
        firstEight.insert(loading->CurrentTerm());
    }
    EXPECT_EQ(firstEight.size(), 8u);
    const std::string eighth = loading->CurrentTerm();
    loading->PickAndSetNewTerm();
    EXPECT_FALSE(loading->CurrentTerm().empty());
    // The ninth pick may repeat an earlier tip, but not the one just shown.
    EXPECT_NE(loading->CurrentTerm(), eighth);
}

TEST_F(GameLoadingTest, RetryPanelFadesInFifteenSecondsAfterTheLastReportInScaledTime) {
    Report(0.1f);
    Wait(14.9);
    EXPECT_FALSE(retryPanel->activeSelf());
    // Goes from 14.9 to 15.1 seconds, across the limit. A new report then hides the panel at once
    // and starts the wait over.
    Wait(0.2);
    EXPECT_TRUE(retryPanel->activeSelf());
    Wait(0.4);
    EXPECT_FLOAT_EQ(loading->RetryCanvasGroup->alpha, 1.0f);
    Report(0.1f);
    EXPECT_FALSE(retryPanel->activeSelf());

    // Twenty seconds of frames at half speed count as ten, which is below the fifteen needed.
    engine.GetTime().setTimeScale(0.5f);
    Wait(20.0);
    EXPECT_FALSE(retryPanel->activeSelf()) << "half speed: only ten game seconds have passed";
}

TEST_F(GameLoadingTest, WatchdogFiresAfterFortySecondsWithoutAnyReportAndHidesTheScreen) {
    std::vector<IModalView*> added;
    CueEventOfIModalViewAndBool responses;
    responses.AddListener([&](IModalView* m, bool stack) {
        added.push_back(m);
        EXPECT_TRUE(stack);
    });
    GameEventOfTAndRListener<IModalView*, bool> listener(loading->SE_AddModalToStack, responses);
    // Counts the modals the watchdog sends. The listener refers to locals, so it is removed at the
    // end of the test.
    loading->SE_AddModalToStack->RegisterListener(listener);
    loading->DebugUploadDataModal = ModalTemplate<DebugUploadData>(
        engine.GetScene(), "DebugUploadData", [this](engine::Node& root) -> DebugUploadData& {
            return BuildModalFrame<DebugUploadData>(root, binder);
        });
    Wait(39.9);
    EXPECT_TRUE(added.empty());
    Wait(0.2);
    EXPECT_EQ(added.size(), 1u);
    Wait(1.0);
    EXPECT_FALSE(loading->LoadingScreenContainer->GetNode().activeSelf());

    // Showing the screen again starts a fresh forty seconds, and the second modal proves that the
    // watchdog is not used up by its first firing.
    loading->SE_DisplayLoadingScreen->Raise(true);
    EXPECT_FALSE(loading->LoadingScreenDisabled()) << "a new showing re-arms the watchdog";
    Wait(40.2);
    EXPECT_EQ(added.size(), 2u);
    loading->SE_AddModalToStack->UnregisterListener(listener);
}

TEST_F(GameLoadingTest, TwoRetriesRestartTheConnectionAndTheThirdGivesUp) {
    int reinit = 0;
    CueEvent responses;
    responses.AddListener([&] { ++reinit; });
    GameEventListener listener(loading->SE_RequestReInitializeDataConnection, responses);
    loading->SE_RequestReInitializeDataConnection->RegisterListener(listener);
    Report(0.7f);
    loading->OnRetryButtonSelected();
    EXPECT_FLOAT_EQ(loading->Percent(), 0.0f);
    EXPECT_FLOAT_EQ(barRect->width(), 1.0f);
    loading->OnRetryButtonSelected();
    loading->OnRetryButtonSelected();
    // Three presses but two restarts: the third hides the screen instead of asking for another
    // connection.
    EXPECT_EQ(reinit, 2);
    Wait(1.0);
    EXPECT_FALSE(loading->LoadingScreenContainer->GetNode().activeSelf());
    loading->SE_RequestReInitializeDataConnection->UnregisterListener(listener);
}

}  // namespace
}  // namespace vr::test
