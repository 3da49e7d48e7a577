/*
 * Tests the parts around the navigation pages on a bare canvas: content scaling, the frame rate
 * counter and its label, a scroller that moves by pages of entries, and a sub-menu that opens and
 * closes by height. Each test adds its component, loads the scene, then runs frames of a fixed
 * 1/60 s, so that elapsed time follows from the frame count. Where game time and real time must be
 * told apart, the time scale is changed, which leaves the real length of a frame as it was.
 */
#include "app/navigation/FPS.h"
#include "app/navigation/FPSDisplay.h"
#include "app/navigation/ScriptedScroller.h"
#include "app/navigation/SubNavController.h"
#include "app/navigation/VaultreachContentScaler.h"
#include "common/CultureInfo.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vr::test {

class UiTest : public ::testing::Test {
protected:
    UiTest() : ui(engine), root(engine.GetScene().CreateRoot("Canvas")) {
        root.AddComponent<ui::RectTransform>();
        root.AddComponent<ui::Canvas>();
    }
    // Clearing in the destructor body removes the nodes while ui is still alive; ui and engine are
    // destroyed afterwards.
    ~UiTest() override { engine.GetScene().Clear(); }
    void Frames(int n) { engine.RunFrames(n, 1.0f / 60.0f); }

    engine::Engine engine;
    ui::UiSystem ui;
    engine::Node& root;
};

// One screen size with the match value and canvas scale expected for it, against a 1080 × 1920
// reference. With match 0 the width decides, with 1 the height: 720 × 1600 is narrower than 9:16,
// so the factor is 720 / 1080, while 1536 × 2048 is wider and gives 2048 / 1920.
struct ScaleCase {
    float w;
    float h;
    float match;
    float factor;
};

class ContentScale : public UiTest, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(ContentScale, MatchesWidthBelowNineBySixteenAndHeightOtherwise) {
    auto& scaler = root.AddComponent<VaultreachContentScaler>();
    scaler.referenceResolution = {1080.0f, 1920.0f};
    scaler.uiScaleMode = ui::CanvasScaler::ScaleMode::ConstantPixelSize;  // replaced whatever the mode
    ui.SetScreenSize(GetParam().w, GetParam().h);
    engine.LoadScene();
    Frames(1);
    EXPECT_FLOAT_EQ(scaler.matchWidthOrHeight, GetParam().match);
    EXPECT_NEAR(root.GetComponent<ui::Canvas>()->scaleFactor(), GetParam().factor, 1e-4f);
}

// The first case is exactly 9:16 and pins the boundary: equality counts as the height side, so
// match is 1.
INSTANTIATE_TEST_SUITE_P(Phones, ContentScale,
                         ::testing::Values(ScaleCase{1080.0f, 1920.0f, 1.0f, 1.0f},
                                           ScaleCase{1080.0f, 2340.0f, 0.0f, 1.0f},
                                           ScaleCase{1536.0f, 2048.0f, 1.0f, 2048.0f / 1920.0f},
                                           ScaleCase{720.0f, 1600.0f, 0.0f, 720.0f / 1080.0f},
                                           ScaleCase{540.0f, 960.0f, 1.0f, 0.5f}));

TEST_F(UiTest, ForcedScaleFactorHoldsUntilReleased) {
    auto& scaler = root.AddComponent<VaultreachContentScaler>();
    scaler.referenceResolution = {1080.0f, 1920.0f};
    ui.SetScreenSize(1080.0f, 2340.0f);
    engine.LoadScene();
    Frames(1);
    scaler.OverrideScaleFactor(0.8f);
    // Two frames pass to show that the forced factor is not overwritten by the next frame's own
    // scaling, which would give 1.0 here.
    Frames(2);
    EXPECT_FLOAT_EQ(root.GetComponent<ui::Canvas>()->scaleFactor(), 0.8f);
    scaler.UnOverrideScaleFactor();
    Frames(1);
    EXPECT_FLOAT_EQ(root.GetComponent<ui::Canvas>()->scaleFactor(), 1.0f);
    // Releasing brings the canvas back to its computed scale, but CurrentScaleFactor keeps the
    // last forced value.
    EXPECT_FLOAT_EQ(scaler.CurrentScaleFactor, 0.8f);
}

TEST_F(UiTest, FrameCounterWritesTheRateEveryQuarterSecond) {
    FloatVariable fps;
    auto& counter = root.AddComponent<FPS>();
    counter.CurrentFPS.UseConstant = false;
    counter.CurrentFPS.Variable = &fps;
    engine.LoadScene();
    // Twenty frames last a third of a second, enough for one quarter-second interval to end and
    // the rate to be written.
    Frames(20);
    EXPECT_NEAR(fps.Value, 60.0f, 0.5f);
}

TEST_F(UiTest, DisplayLooksAtTheValueOnTheGameClock) {
    FloatVariable fps;
    engine::Node& label = root.AddChild("Fps");
    label.AddComponent<ui::RectTransform>();
    auto& text = label.AddComponent<ui::Text>();
    auto& display = label.AddComponent<FPSDisplay>();
    display.CurrentFPS.UseConstant = false;
    display.CurrentFPS.Variable = &fps;
    display.FPSField = text;
    engine.LoadScene();
    // At scale 1 both clocks would agree, and the test could not tell which one the display reads.
    engine.GetTime().setTimeScale(2.0f);
    fps.Value = 59.96f;
    Frames(5);  // 0.083 s real, 0.167 s game: not yet
    EXPECT_EQ(text.text(), "");
    Frames(2);  // 0.117 s real, 0.233 s game
    EXPECT_EQ(text.text(), "60.0");
}

TEST(FPSDisplayFormat, OneDecimalWithCultureGrouping) {
    CultureInfo::SetCurrent(CultureInfo::FromName("en-US"));
    EXPECT_EQ(FPSDisplay::FormatN1(59.96f), "60.0");
    EXPECT_EQ(FPSDisplay::FormatN1(1234.5f), "1,234.5");
    EXPECT_EQ(FPSDisplay::FormatN1(0.04f), "0.0");
    // The culture is set through a static call and would carry over into later tests. EXPECT
    // failures do not leave the test, so this line still runs after one.
    CultureInfo::SetCurrent(CultureInfo::Invariant());
}

class ScrollerTest : public UiTest {
protected:
    // Builds a window 400 high over a column of entries 100 high each, so four entries make a full
    // page and the last top index is entries - 4. Anchors and pivots sit at the top centre, which
    // puts entry i at -100 * i and makes a content offset of 100 * i bring it to the window's top.
    // References and the widget list are set before the scene loads and the first frame runs.
    void Build(int entries) {
        auto& viewport = root.AddChild("Viewport").AddComponent<ui::RectTransform>();
        viewport.SetSizeDelta({300.0f, 400.0f});
        auto& content = viewport.GetNode().AddChild("Content").AddComponent<ui::RectTransform>();
        content.SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
        content.SetPivot({0.5f, 1.0f});
        content.SetSizeDelta({300.0f, 100.0f * static_cast<float>(entries)});
        std::vector<engine::Handle<ui::RectTransform>> widgets;
        for (int i = 0; i < entries; ++i) {
            auto& entry =
                content.GetNode().AddChild("Entry " + std::to_string(i)).AddComponent<ui::RectTransform>();
            entry.SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
            entry.SetPivot({0.5f, 1.0f});
            entry.SetSizeDelta({300.0f, 100.0f});
            entry.SetAnchoredPosition({0.0f, -100.0f * static_cast<float>(i)});
            widgets.emplace_back(entry);
        }
        auto& bg = root.AddChild("Track").AddComponent<ui::RectTransform>();
        bg.SetSizeDelta({10.0f, 400.0f});
        auto& thumb = bg.GetNode().AddChild("Thumb").AddComponent<ui::RectTransform>();
        engine::Node& up = root.AddChild("Up");
        engine::Node& down = root.AddChild("Down");
        up.AddComponent<ui::RectTransform>();
        down.AddComponent<ui::RectTransform>();
        scroller = &root.AddComponent<ScriptedScroller>();
        scroller->Viewport = viewport;
        scroller->Content = content;
        scroller->ScrollBar = thumb;
        scroller->ScrollBarBG = bg;
        scroller->ScrollUpButton = up.AddComponent<ui::Button>();
        scroller->ScrollDownButton = down.AddComponent<ui::Button>();
        scroller->UpArrow = up.AddComponent<ui::Image>();
        scroller->DownArrow = down.AddComponent<ui::Image>();
        scroller->SetFilteredWidgets(widgets);
        engine.LoadScene();
        Frames(1);
    }
    // Half a second, for the scroll movement to end before positions and buttons are checked.
    void Settle() { Frames(30); }

    ScriptedScroller* scroller = nullptr;
};

TEST_F(ScrollerTest, DownPressesStopAtTheLastFullPage) {
    Build(10);
    scroller->OnScrollDownSelected();
    Settle();
    EXPECT_EQ(scroller->CurrentTopDungeonWidgetIndex, 4);
    EXPECT_FLOAT_EQ(scroller->Content->localPosition().y, 400.0f);  // entry 4 at the window's top
    // The thumb goes down the track by the scrolled share of the content: 400 of 1000 on a track
    // of 400 gives -160.
    EXPECT_FLOAT_EQ(scroller->ScrollBar->localPosition().y, -(400.0f / 1000.0f) * 400.0f);
    scroller->OnScrollDownSelected();
    Settle();
    // A press moves by four entries, but 4 + 4 = 8 would leave the window partly empty, so the
    // index stops at 10 - 4 = 6.
    EXPECT_EQ(scroller->CurrentTopDungeonWidgetIndex, 6);
    EXPECT_FALSE(scroller->ScrollDownButton->interactable());
    EXPECT_EQ(scroller->DownArrow->color, ScriptedScroller::OffColor);
    scroller->OnScrollDownSelected();
    Settle();
    EXPECT_EQ(scroller->CurrentTopDungeonWidgetIndex, 6);
}

TEST_F(ScrollerTest, UpFromTwoGoesToZeroAndDimsTheUpArrow) {
    Build(10);
    scroller->UpdateLocation(2);
    Settle();
    EXPECT_EQ(scroller->CurrentTopDungeonWidgetIndex, 2);
    EXPECT_EQ(scroller->UpArrow->color, ScriptedScroller::OnColor);
    scroller->OnScrollUpSelected();
    Settle();
    // 2 - 4 would be negative; a press up stops at 0 and does not fall into the rule that a
    // negative location means the last page.
    EXPECT_EQ(scroller->CurrentTopDungeonWidgetIndex, 0);
    EXPECT_FALSE(scroller->ScrollUpButton->interactable());
    EXPECT_EQ(scroller->UpArrow->color, ScriptedScroller::OffColor);
}

TEST_F(ScrollerTest, NegativeLocationMeansTheLastPage) {
    Build(10);
    scroller->UpdateLocation(-1);
    Settle();
    EXPECT_EQ(scroller->CurrentTopDungeonWidgetIndex, 6);
}

TEST_F(ScrollerTest, FourEntriesOrFewerNeverEnableDown) {
    Build(4);
    scroller->UpdateLocation(0);
    Settle();
    // With four entries the last top index is 4 - 4 = 0, so the list is at both ends at once.
    EXPECT_FALSE(scroller->ScrollDownButton->interactable());
}

TEST_F(ScrollerTest, ScrollToAnIndexWithoutAnEntryGivesTheButtonsBack) {
    Build(10);
    scroller->UpdateLocation(2);
    Settle();
    scroller->UpdateLocation(12);
    Settle();
    // Index 12 has no entry among ten, so the top index stays at 2. That lies between 0 and 6, so
    // both buttons have to be usable again.
    EXPECT_EQ(scroller->CurrentTopDungeonWidgetIndex, 2);
    EXPECT_TRUE(scroller->ScrollUpButton->interactable());
    EXPECT_TRUE(scroller->ScrollDownButton->interactable());
}

class SubMenuTest : public UiTest {
protected:
    SubMenuTest() {
        engine::Node& node = root.AddChild("Menu");
        node.AddComponent<ui::RectTransform>().SetSizeDelta({200.0f, 50.0f});
        menu = &node.AddComponent<SubNavController>();
        menu->minHeight = 0.0f;
        menu->maxHeight = 300.0f;
        engine.LoadScene();
        // The node starts 50 high, so these frames let the menu reach its closed height of 0
        // before a test begins.
        Frames(30);
    }
    SubNavController* menu = nullptr;
};

TEST_F(SubMenuTest, OpensOverThreeTenthsOfASecondOfRealTime) {
    EXPECT_FLOAT_EQ(menu->Rect()->height(), 0.0f);  // closed when enabled
    // With game time slowed to a quarter, 21 frames are 0.35 s of real time but under 0.09 s of
    // game time, so full height at the end proves that the real clock is used.
    engine.GetTime().setTimeScale(0.25f);
    menu->ShowSubMenu(0.0f);
    Frames(9);
    EXPECT_GT(menu->Rect()->height(), 0.0f);
    EXPECT_LT(menu->Rect()->height(), 300.0f);
    // The open flag changes at the end of the movement, not when it is requested.
    EXPECT_FALSE(menu->CurrentNavStateOpen);
    Frames(12);
    EXPECT_FLOAT_EQ(menu->Rect()->height(), 300.0f);
    EXPECT_TRUE(menu->CurrentNavStateOpen);
}

TEST_F(SubMenuTest, HideTimerClosesEvenAfterAnotherOpening) {
    menu->ShowSubMenu(0.0f);
    menu->SetHiderTimer(3.0f);
    Frames(60);
    menu->ShowSubMenu(0.0f);
    Frames(90);
    EXPECT_TRUE(menu->CurrentNavStateOpen);
    // The timer runs out at frame 180 and the closing needs about 18 more, well within the 235 run
    // in total. Had the second opening restarted the timer, it would run out at frame 240 and the
    // menu would still be open here.
    Frames(60 + 25);
    EXPECT_FALSE(menu->CurrentNavStateOpen);
    EXPECT_FLOAT_EQ(menu->Rect()->height(), 0.0f);
}

TEST_F(SubMenuTest, ClosingDuringAnOpeningReturnsFromTheHeightReached) {
    menu->ShowSubMenu(0.0f);
    Frames(9);
    const float reached = menu->Rect()->height();
    ASSERT_GT(reached, 0.0f);
    menu->HideSubMenu(0.0f);
    Frames(1);
    // One frame later the height is already below the one reached; a closing that started from the
    // full 300 would jump up first.
    EXPECT_LT(menu->Rect()->height(), reached);
    Frames(25);
    EXPECT_FLOAT_EQ(menu->Rect()->height(), 0.0f);
    EXPECT_FALSE(menu->CurrentNavStateOpen);
}

}  // namespace vr::test
