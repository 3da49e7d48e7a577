/*
 * Drives a CountdownTimer with engine frames and checks its text and the name it reports on
 * finishing. The fixture leaves the timer's node inactive, so StartTimer has to wake it, and a
 * listener gathers finish names in a list. RunToFinish steps until that list has an entry, which
 * turns a duration into a frame count.
 */
#include "app/modals/CountdownTimer.h"

#include "../ShellFixture.h"
#include "platform/ui/Text.h"

namespace vr::test {
namespace {

class CountdownTimerTest : public ShellFixture {
protected:
    CountdownTimerTest() {
        engine::Node& node = canvas.AddChild("Countdown");
        node.AddComponent<ui::RectTransform>();
        text = &node.AddComponent<ui::Text>();
        timer = &node.AddComponent<CountdownTimer>();
        timer->CountText = text;
        // Binding comes before Se_TimerFinished is read for the listener below.
        timer->Bind(binder);
        node.SetActive(false);
        finished.AddListener([this](std::string name) { names.push_back(std::move(name)); });
        listener = GameEventStringListener(timer->Se_TimerFinished, finished);
        timer->Se_TimerFinished->RegisterListener(listener);
    }
    // The listener is a member of this fixture and dies before the base clears the scene, so it is
    // taken off the event while the timer still exists.
    ~CountdownTimerTest() override { timer->Se_TimerFinished->UnregisterListener(listener); }

    // The frame (1-based, at a steady 60 per second) on which the finish arrives,
    // and the texts shown on the way.
    int RunToFinish(std::vector<std::string>& shown, int limit = 600) {
        for (int frame = 1; frame <= limit; ++frame) {
            Frames();
            // Stores a text only when it differs from the last one, so a second of "3" gives one
            // entry.
            if (shown.empty() || shown.back() != text->text()) {
                shown.push_back(text->text());
            }
            if (!names.empty()) {
                return frame;
            }
        }
        // No finish within the limit; -1 lies outside the range of the frame checks.
        return -1;
    }

    ui::Text* text = nullptr;
    CountdownTimer* timer = nullptr;
    CueEventOfString finished;
    GameEventStringListener listener;
    std::vector<std::string> names;
};

TEST_F(CountdownTimerTest, ThreeWithGoShowsEachSecondThenGoAndFinishesOnTheFourthSecond) {
    timer->StartTimer("DungeonCombatTimer", 3, "GO");
    EXPECT_TRUE(timer->GetNode().activeSelf());
    std::vector<std::string> shown{text->text()};
    const int frame = RunToFinish(shown);
    // Whole seconds are gathered from frame steps of 1/60 s in float, so the
    // fourth second lands within a frame of frame 240.
    EXPECT_NEAR(frame, 240, 4);
    EXPECT_EQ(shown, (std::vector<std::string>{"3", "2", "1", "GO"}));
    EXPECT_EQ(names, (std::vector<std::string>{"DungeonCombatTimer"}));
    EXPECT_FALSE(timer->GetNode().activeSelf());
    EXPECT_FALSE(timer->TimerEnabled());
}

TEST_F(CountdownTimerTest, WithoutGoTextItFinishesAfterThreeSeconds) {
    timer->StartTimer("QuestCombatTimer", 3, "  ");
    std::vector<std::string> shown{text->text()};
    // Blank text counts as none, so there is no extra second: 3 * 60 = 180 frames.
    EXPECT_NEAR(RunToFinish(shown), 180, 4);
    EXPECT_EQ(shown, (std::vector<std::string>{"3", "2", "1"}));
    EXPECT_EQ(names, (std::vector<std::string>{"QuestCombatTimer"}));
}

TEST_F(CountdownTimerTest, ALongFrameCountsAsOneSecondOnly) {
    timer->StartTimer("T", 3, "");
    // One step of 2.5 s takes the count from 3 to 2, not to 1.
    engine.RunFrames(1, 2.5f);
    EXPECT_EQ(text->text(), "2");
    EXPECT_EQ(timer->CurrentSeconds(), 2);
}

TEST_F(CountdownTimerTest, ZeroSecondsShowsZeroAndStopsAfterOneSecond) {
    timer->StartTimer("T", 0, "");
    EXPECT_EQ(text->text(), "0");
    std::vector<std::string> shown;
    EXPECT_NEAR(RunToFinish(shown), 60, 2);
}

TEST_F(CountdownTimerTest, AFrozenClockHoldsTheCount) {
    timer->StartTimer("T", 3, "GO");
    engine.GetTime().setTimeScale(0.0f);
    // Ten seconds' worth of frames, well past the four this count would need.
    Frames(600);
    EXPECT_EQ(text->text(), "3");
    EXPECT_TRUE(names.empty());
}

TEST_F(CountdownTimerTest, RestartingWhileCountingUsesTheNewValues) {
    timer->StartTimer("First", 3, "GO");
    Frames(90);
    timer->StartTimer("Second", 2, "");
    std::vector<std::string> shown{text->text()};
    // The first run was 1.5 s in. The new one takes its full 2 * 60 = 120 frames from the restart,
    // and the first name is not reported.
    EXPECT_NEAR(RunToFinish(shown), 120, 4);
    EXPECT_EQ(names, (std::vector<std::string>{"Second"}));
}

}  // namespace
}  // namespace vr::test
