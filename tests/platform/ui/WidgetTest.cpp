/*
 * Builds small trees of widgets under the fixture's root canvas and checks how they answer to
 * time, input, text sources and changes in the tree. Time moves in two ways: Step gives one
 * component an exact number of seconds, while Frames runs the whole engine at 1/60 s a frame.
 * Sprite requests and queued pointer events take effect when a frame runs, so their results are
 * checked after Frames. Canvas scale and rectangles are read after UpdateLayout or a frame.
 * GoogleTest makes a new fixture for every TEST_F, so no node or setting passes from one test to
 * the next.
 */
#include "UiFixture.h"

#include "platform/ui/ScrollRect.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/CountUpText.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/ParticleBurst.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Tween.h"

#include <map>

namespace vr::ui::test {
namespace {

// Closed is the start state, the Open trigger leads to Open, and the end of the open clip leads on
// to Idle, which plays no clip. The tests below count on the times and scales set here.
AnimatorController OpenCloseController() {
    AnimatorController c;
    c.defaultState = "Closed";
    c.states = {{"Closed", "close"}, {"Open", "open"}, {"Idle", ""}};
    auto transition = [](std::string from, std::string to, std::string trigger, bool onClipEnd) {
        AnimatorController::Transition t;
        t.from = std::move(from);
        t.to = std::move(to);
        t.trigger = std::move(trigger);
        t.onClipEnd = onClipEnd;
        return t;
    };
    // An empty source state lets the trigger work without naming the state it leaves, as when Open
    // is set while in Closed. The last transition has no trigger and waits for the clip's end
    // instead.
    c.transitions = {transition("", "Open", "Open", false), transition("", "Closed", "Close", false),
                     transition("Open", "Idle", "", true)};
    // ScaleX grows from 0 to 1 in half a second, so the scale is twice the clip time. One event
    // lies midway and one exactly on the end, where it could be lost when the state is left.
    AnimationClip open{"open",
                       0.5f,
                       false,
                       {{"", AnimationClip::Property::ScaleX, {{0, 0}, {0.5f, 1}}}},
                       {{0.25f, "Half"}, {0.5f, "Done"}}};
    AnimationClip close{
        "close", 0.2f, false, {{"", AnimationClip::Property::ScaleX, {{0, 1}, {0.2f, 0}}}}, {}};
    c.clips = {{"open", open}, {"close", close}};
    return c;
}

TEST_F(UiFixture, AnimatorTriggerPlaysClipFiresEventsAndLeavesOnClipEnd) {
    RectTransform& rt = AddRect(canvasNode, "Arrow");
    auto& anim = rt.GetNode().AddComponent<Animator>();
    anim.SetController(OpenCloseController());
    std::vector<std::string> events;
    anim.AddEventListener("Half", [&] { events.push_back("Half"); });
    anim.AddEventListener("Done", [&] { events.push_back("Done"); });
    // A step of zero seconds enters a state without moving its clip, so the times below count from
    // the clip's start.
    anim.Step(0.0f);
    EXPECT_EQ(anim.CurrentState(), "Closed");
    anim.SetTrigger("Open");
    anim.Step(0.0f);
    EXPECT_EQ(anim.CurrentState(), "Open");
    // Taking the transition uses the trigger up; otherwise it would start the clip again on a
    // later step.
    EXPECT_FALSE(anim.IsTriggerSet("Open"));
    anim.Step(0.3f);
    // 0.3 s of the 0.5 s clip gives 0.3 / 0.5 = 0.6, and of the two events only the one at 0.25 s
    // has been passed.
    EXPECT_NEAR(rt.localScale().x, 0.6f, 1e-5);
    EXPECT_EQ(events, (std::vector<std::string>{"Half"}));
    // The total of 0.6 s overshoots the end at 0.5 s. The end event must still fire and the last
    // key must be applied before Idle takes over, which leaves the scale at 1.
    anim.Step(0.3f);
    EXPECT_EQ(events, (std::vector<std::string>{"Half", "Done"}));
    EXPECT_EQ(anim.CurrentState(), "Idle");
    EXPECT_FLOAT_EQ(rt.localScale().x, 1.0f);
}

TEST_F(UiFixture, AnimatorRunsInFramesAndOverrideByAddressSwapsClipOnLaterFrame) {
    RectTransform& rt = AddRect(canvasNode, "Chest");
    auto& anim = rt.GetNode().AddComponent<Animator>();
    anim.SetController(OpenCloseController());
    AnimatorOverride chestB;
    // The key names the clip to replace; states and transitions stay those of the controller. This
    // clip ends at 3 instead of 1, so halfway it gives 1.5 where the controller's own would give
    // 0.5.
    chestB.clips["open"] = {
        "open", 0.5f, false, {{"", AnimationClip::Property::ScaleX, {{0, 0}, {0.5f, 3}}}}, {}};
    ui.Animations().Register("ChestBAnimController", chestB);
    anim.LoadOverride("ChestBAnimController");
    anim.LoadOverride("NoSuchController");  // fails, keeps what it has
    // The override has to be in place before the trigger starts the clip, hence a frame between
    // the two.
    Frames(1);
    anim.SetTrigger("Open");
    // This frame takes the transition but adds no time to the new clip: a further 1/60 s would
    // make the scale 1.6 instead of 1.5.
    Frames(1);
    anim.Step(0.25f);
    EXPECT_NEAR(rt.localScale().x, 1.5f, 1e-4);  // the override's open clip
}

TEST_F(UiFixture, LoopingClipFiresItsEventEveryLap) {
    RectTransform& rt = AddRect(canvasNode, "Spin");
    auto& anim = rt.GetNode().AddComponent<Animator>();
    AnimatorController c;
    c.defaultState = "Loop";
    c.states = {{"Loop", "loop"}};
    c.clips["loop"] = {"loop", 1.0f, true, {}, {{0.5f, "Tick"}}};
    anim.SetController(c);
    int ticks = 0;
    anim.AddEventListener("Tick", [&] { ++ticks; });
    anim.Step(0.4f);
    anim.Step(2.2f);  // passes 0.5, 1.5 and 2.5
    EXPECT_EQ(ticks, 3);
    // 0.4 + 2.2 = 2.6 s, which is 0.6 s into the third lap of a one-second clip.
    EXPECT_NEAR(anim.StateTime(), 0.6f, 1e-4);
}

// A term table with a language switch.
class TableTerms : public ITermSource {
public:
    std::map<std::string, std::string> table;
    std::string Translate(const std::string& term) override {
        const auto it = table.find(term);
        // A term without an entry comes back unchanged, so a gap in the table shows as the term
        // itself.
        return it == table.end() ? term : it->second;
    }
    // The table is replaced before the notice goes out, because labels translate again in answer
    // to it and would otherwise read the old language.
    void Switch(std::map<std::string, std::string> t) {
        table = std::move(t);
        NotifyLanguageChanged();
    }
};

TEST_F(UiFixture, LocalizedTextRendersTermWithParametersAndFollowsLanguage) {
    RectTransform& rt = AddRect(canvasNode, "Label");
    auto& text = rt.GetNode().AddComponent<Text>();
    auto& label = rt.GetNode().AddComponent<LocalizedText>();
    label.SetTerm("UI/Greeting");
    EXPECT_EQ(text.text(), "UI/Greeting");  // pass-through until a source is set
    TableTerms terms;
    terms.table = {{"UI/Greeting", "Hello {[name]}, level {[level]}"}};
    ui.SetTermSource(&terms);
    label.SetParameter("name", "Ayla");
    label.SetParameter("level", "7");
    EXPECT_EQ(text.text(), "Hello Ayla, level 7");
    terms.Switch({{"UI/Greeting", "Hallo {[name]}, Stufe {[level]}"}});
    EXPECT_EQ(text.text(), "Hallo Ayla, Stufe 7");
    // A hidden label keeps its old text through a language switch and catches up when it is shown
    // again. The new text has no place for the level, and that parameter is simply left out.
    rt.GetNode().SetActive(false);
    terms.Switch({{"UI/Greeting", "Bonjour {[name]}"}});
    EXPECT_EQ(text.text(), "Hallo Ayla, Stufe 7");
    rt.GetNode().SetActive(true);
    EXPECT_EQ(text.text(), "Bonjour Ayla");
    // The source is a local that dies before the fixture's UI system, so it is taken out first.
    // Without a source the label falls back to its term.
    ui.SetTermSource(nullptr);
    EXPECT_EQ(text.text(), "UI/Greeting");
}

TEST_F(UiFixture, SpriteRequestCompletesOnLaterFrameThroughBackend) {
    std::vector<std::string> asked;
    ui.Sprites().SetBackend([&](const std::string& address) -> std::optional<Sprite> {
        asked.push_back(address);
        if (address == "missing") {
            return std::nullopt;
        }
        return Sprite{address, 64, 32, address == "placeholder"};
    });
    RectTransform& rt = AddRect(canvasNode, "Icon");
    auto& img = rt.GetNode().AddComponent<Image>();
    engine::Handle<Image> handle(img);
    bool done = false;
    bool failed = false;
    // The answer comes on a later frame, when the image might be gone, so the callback tests the
    // handle as well as the sprite before writing. A null sprite means the load failed.
    ui.Sprites().Request("icons/sword", [&, handle](const Sprite* s) {
        done = true;
        if (handle && s) {
            handle->SetSprite(*s);
        }
    });
    ui.Sprites().Request("missing", [&](const Sprite* s) { failed = s == nullptr; });
    EXPECT_FALSE(done);
    Frames(1);
    EXPECT_TRUE(done);
    EXPECT_TRUE(failed);
    EXPECT_EQ(img.sprite().address, "icons/sword");
    EXPECT_EQ(ui.LastDrawList().size(), 1u);
    EXPECT_EQ(ui.LastDrawList()[0].sprite, "icons/sword");
    // The backend has been asked for the sword and the missing sprite, one time each; this repeat
    // must not add a third call.
    ui.Sprites().Request("icons/sword", [](const Sprite*) {});
    Frames(1);
    EXPECT_EQ(asked.size(), 2u);  // cached after the first load
}

TEST_F(UiFixture, ToggleGroupKeepsOneOn) {
    auto& group = canvasNode.AddComponent<ToggleGroup>();
    std::vector<Toggle*> toggles;
    for (int i = 0; i < 3; ++i) {
        auto& t = AddRect(canvasNode, "T" + std::to_string(i)).GetNode().AddComponent<Toggle>();
        t.SetGroup(&group);
        toggles.push_back(&t);
    }
    toggles[0]->SetIsOn(true);
    toggles[2]->SetIsOn(true);
    EXPECT_FALSE(toggles[0]->isOn());
    EXPECT_TRUE(toggles[2]->isOn());
    toggles[2]->SetIsOn(false);  // the last one on stays on
    EXPECT_TRUE(toggles[2]->isOn());
}

TEST_F(UiFixture, SliderClampsRoundsAndNotifiesOnlyWhenAsked) {
    auto& slider = AddRect(canvasNode, "S").GetNode().AddComponent<Slider>();
    slider.minValue = 0;
    slider.maxValue = 10;
    slider.wholeNumbers = true;
    std::vector<float> seen;
    slider.onValueChanged.AddListener([&](float v) { seen.push_back(v); });
    slider.SetValue(3.6f);
    slider.SetValue(42.0f);
    slider.SetValueWithoutNotify(1.0f);
    // 3.6 is rounded to 4 and 42 is clamped to 10 before listeners hear of them. The silent change
    // to 1 shows in the value but not here.
    EXPECT_EQ(seen, (std::vector<float>{4.0f, 10.0f}));
    EXPECT_FLOAT_EQ(slider.value(), 1.0f);
}

TEST_F(UiFixture, InputFieldTakesTextWhileSelectedAndEndsEditOnDeselect) {
    // Anchors measure up from the bottom left, while pointer positions count down from the top: y
    // = 940 on a screen 960 high is 20 above the bottom, inside the field's 50.
    RectTransform& rt = AddRect(canvasNode, "Field", {0, 0}, {0, 0}, {0, 0}, {0, 0}, {200, 50});
    rt.GetNode().AddComponent<Image>();
    auto& field = rt.GetNode().AddComponent<InputField>();
    field.characterLimit = 4;
    std::vector<std::string> ended;
    field.onEndEdit.AddListener([&](const std::string& s) { ended.push_back(s); });
    // Nothing is selected yet, so this text must not reach the field.
    ui.SubmitText("ignored");
    ui.QueuePointer({PointerEvent::Type::Down, 0, 10, 940});
    ui.QueuePointer({PointerEvent::Type::Up, 0, 10, 940});
    Frames(1);
    ui.SubmitText("pä");
    ui.SubmitText("ssword");
    // The limit counts characters, not bytes: these four take five bytes in UTF-8. Text that goes
    // over the limit is cut, not refused whole.
    EXPECT_EQ(field.text(), "päss");
    ui.SubmitKey(ITextInputHandler::Key::Backspace);
    EXPECT_EQ(field.text(), "päs");
    ui.QueuePointer({PointerEvent::Type::Down, 0, 400, 100});  // elsewhere
    Frames(1);
    EXPECT_EQ(ended, (std::vector<std::string>{"päs"}));
}

TEST_F(UiFixture, ScalerMatchesWidthOrHeightAndReplaceableStep) {
    auto& scaler = canvasNode.AddComponent<CanvasScaler>();
    scaler.referenceResolution = {1080, 1920};
    ui.SetScreenSize(540, 960);
    ui.UpdateLayout();
    // 540 / 1080 and 960 / 1920 are both 0.5, so the balance between width and height does not
    // matter here.
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 0.5f);
    // A match of 1 follows the height alone: 1920 / 1920 = 1, although the width ratio is still
    // 0.5.
    scaler.matchWidthOrHeight = 1.0f;
    ui.SetScreenSize(540, 1920);
    ui.UpdateLayout();
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1.0f);
    EXPECT_FLOAT_EQ(scaler.ScreenSizeFactor(540, 1920), 1.0f);
    // Expand takes the smaller of the two ratios, 0.5, and Shrink the larger, 1.
    scaler.screenMatchMode = CanvasScaler::ScreenMatchMode::Expand;
    EXPECT_FLOAT_EQ(scaler.ScreenSizeFactor(540, 1920), 0.5f);
    scaler.screenMatchMode = CanvasScaler::ScreenMatchMode::Shrink;
    EXPECT_FLOAT_EQ(scaler.ScreenSizeFactor(540, 1920), 1.0f);
}

class FixedScaler : public CanvasScaler {
public:
    // Replaces the scaler's per-frame step with a constant factor, whatever the screen size.
    void Handle() override { SetCanvasScaleFactor(0.8f); }
};

TEST_F(UiFixture, GameScalerReplacesPerFrameStep) {
    canvasNode.AddComponent<FixedScaler>();
    Frames(1);
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 0.8f);
    // The root rectangle is measured in canvas units, so a factor below 1 makes it wider than the
    // screen: 540 / 0.8 = 675.
    EXPECT_FLOAT_EQ(canvasNode.GetComponent<RectTransform>()->rect().w, 540.0f / 0.8f);
}

TEST(Curves, EndsAndMiddles) {
    EXPECT_FLOAT_EQ(Evaluate(Ease::Linear, 0.25f), 0.25f);
    // 3t² − 2t³ at 0.25 is 0.1875 − 0.03125 = 0.15625.
    EXPECT_FLOAT_EQ(Evaluate(Ease::SmoothStep, 0.25f), 0.15625f);
    EXPECT_FLOAT_EQ(Evaluate(Ease::EaseInOut, 0.5f), 0.5f);
    // Times outside 0 to 1 are clamped, so a late frame cannot overshoot the end value.
    EXPECT_FLOAT_EQ(Evaluate(Ease::SmoothStep, 2.0f), 1.0f);
    EXPECT_FLOAT_EQ(Evaluate(Ease::Linear, -1.0f), 0.0f);
}

TEST_F(UiFixture, CountUpReachesTargetExactlyAfterDuration) {
    RectTransform& rt = AddRect(canvasNode, "Gold");
    rt.GetNode().AddComponent<Text>();
    auto& counter = rt.GetNode().AddComponent<CountUpText>();
    Frames(1);
    counter.CountTo(1000, 0.5f);
    // 15 frames are 0.25 s, half the duration. The 20 that follow bring it to about 0.58 s, past
    // the end, where the text must be exactly the target.
    Frames(15);
    EXPECT_GT(counter.shown(), 0);
    EXPECT_LT(counter.shown(), 1000);
    Frames(20);
    EXPECT_EQ(rt.GetNode().GetComponent<Text>()->text(), "1000");
}

TEST_F(UiFixture, ParticleBurstFadesAndDisappears) {
    RectTransform& rt = AddRect(canvasNode, "Burst");
    auto& burst = rt.GetNode().AddComponent<ParticleBurst>();
    burst.Emit(5);
    DrawList list;
    ui.BuildDrawList(list);
    EXPECT_EQ(list.size(), 5u);
    burst.Step(0.3f);
    ui.BuildDrawList(list);
    EXPECT_LT(list[0].color.a, 1.0f);
    // 0.3 + 0.4 = 0.7 s in all, by which time no particle is left.
    burst.Step(0.4f);
    EXPECT_EQ(burst.AliveCount(), 0);
}

TEST_F(UiFixture, EstimatedTextWrapsAtWordsAndBreaksLongWords) {
    EstimatingTextMeasurer m;
    // A character counts as half the font size, so four at size 20 are 40 wide. The last argument
    // is the width to wrap at, and 0 means no wrapping.
    EXPECT_FLOAT_EQ(m.Measure("abcd", 20, false, false, 0).w, 40.0f);
    // Markup tags add no width.
    EXPECT_FLOAT_EQ(m.Measure("<b>abcd</b>", 20, true, true, 0).w, 40.0f);
    // A line is 1.2 times the font size, here 24. A width of 50 holds five characters, giving "aa
    // bb" and "cc": two lines, 48.
    EXPECT_FLOAT_EQ(m.Measure("aa bb cc", 20, false, false, 50).h, 48.0f);
    // With no space to wrap at, the word is cut after every four characters: 4 + 4 + 2 makes three
    // lines, 72.
    EXPECT_FLOAT_EQ(m.Measure("abcdefghij", 20, false, false, 40).h, 72.0f);
    EXPECT_FLOAT_EQ(m.Measure("a\nb", 20, false, false, 0).h, 48.0f);
}

// The canvas groups above a control are remembered; groups added, switched,
// moved above or destroyed later still count at once.
TEST_F(UiFixture, ControlFollowsCanvasGroupsAboveItThroughTreeChanges) {
    RectTransform& panel = AddRect(canvasNode, "Panel");
    RectTransform& other = AddRect(canvasNode, "Other");
    RectTransform& row = AddRect(panel.GetNode(), "Row");
    auto& button = AddRect(row.GetNode(), "Button").GetNode().AddComponent<Button>();
    EXPECT_TRUE(button.IsInteractable());
    auto& group = panel.GetNode().AddComponent<CanvasGroup>();
    EXPECT_TRUE(button.IsInteractable());
    group.interactable = false;
    EXPECT_FALSE(button.IsInteractable());
    // A disabled group does not count, even though its interactable flag is still false.
    group.SetEnabled(false);
    EXPECT_TRUE(button.IsInteractable());
    group.SetEnabled(true);
    // The row is moved, not the button, so the button has to notice a change further up than its
    // own parent.
    row.GetNode().SetParent(&other.GetNode());
    EXPECT_TRUE(button.IsInteractable());
    row.GetNode().SetParent(&panel.GetNode());
    EXPECT_FALSE(button.IsInteractable());
    // A destroyed group stops counting at once, and the check is repeated after a frame to show
    // that this holds.
    group.Destroy();
    EXPECT_TRUE(button.IsInteractable());
    Frames(1);
    EXPECT_TRUE(button.IsInteractable());
    auto& inner = row.GetNode().AddComponent<CanvasGroup>();
    inner.interactable = false;
    EXPECT_FALSE(button.IsInteractable());
}

}  // namespace
}  // namespace vr::ui::test

namespace vr::ui::test {

// A list shorter than its view sits at the view's top when told to scroll
// there, as a list that fills the view does.
TEST_F(UiFixture, ScrollingAShortListToTheTopPutsItsFirstRowAtTheViewsTop) {
    RectTransform& view = AddRect(canvasNode, "View", {0, 1}, {0, 1}, {0, 1}, {0, -100}, {300, 400});
    auto& scroll = view.GetNode().AddComponent<ScrollRect>();
    RectTransform& content = AddRect(view.GetNode(), "Content", {0, 1}, {0, 1}, {0, 1}, {0, 0}, {300, 120});
    scroll.content = &content;
    ui.UpdateLayout();
    // −280 is 120 − 400, which puts the content at the view's bottom. Starting there makes the
    // scroll do real work; content already at the top would pass without it.
    content.SetAnchoredPosition({0, -280});
    ui.UpdateLayout();
    scroll.SetVerticalNormalizedPosition(1.0f);
    ui.UpdateLayout();
    const RectF c = content.WorldRect();
    const RectF v = view.WorldRect();
    // World rectangles have y at the lower edge, so y + h is the top, and the two tops must meet.
    EXPECT_FLOAT_EQ(c.y + c.h, v.y + v.h);
    EXPECT_FLOAT_EQ(scroll.verticalNormalizedPosition(), 1.0f);
}

}  // namespace vr::ui::test
