/*
 * Runs one complete screen the way a player or a JSON script would and checks what comes back.
 * Each fixture test starts from a newly built screen that has already run one frame. Taps, drags
 * and script steps go in through the driver, handlers write to the status label, and the tests
 * read that label, node rectangles and scroll positions to see what happened. Script steps run in
 * order, and the first one that fails ends the run with its index and a message. Pointer positions
 * and node rectangles are in window pixels with y growing downwards.
 */
#include "DemoScreen.h"
#include "UiFixture.h"

#include "platform/engine/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/UiDriver.h"

#include <fstream>

namespace vr::ui::test {
namespace {

class DemoScreenTest : public UiFixture {
protected:
    // The screen is built under the fixture's canvas before the driver runs a frame, so each test
    // body finds nodes that have been through the engine loop once.
    DemoScreenTest() : driver(engine, ui) {
        BuildDemoScreen(canvasNode);
        driver.Frames(1);
    }
    std::string Status() { return driver.Read("Canvas/Status").text; }
    UiDriver driver;
};

TEST_F(DemoScreenTest, TapOnRowButtonClicksIt) {
    // The path leaves out the canvas at its root, so this also relies on lookup by the tail of a
    // path. The assertion stops the test early, because the label says nothing useful if no tap
    // took place.
    ASSERT_TRUE(driver.Tap("Scroll/Content/Row 2/Button"));
    EXPECT_EQ(Status(), "Tapped row 2");
}

TEST_F(DemoScreenTest, DragStartingOnRowButtonScrollsListAndCancelsClick) {
    auto* scroll = driver.FindNode("Canvas/Scroll")->GetComponent<ScrollRect>();
    // A position of 1 is the top of the list and 0 is its end, so scrolling down makes the value
    // smaller.
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1.0f);
    driver.Drag({100, 300}, {100, 100}, 10);  // finger moves up: content follows
    // The press began on a row button, so a label still at its first text shows that the drag took
    // the press away from the button.
    EXPECT_EQ(Status(), "Ready");
    EXPECT_LT(scroll->verticalNormalizedPosition(), 1.0f);
    // The button of row 0 rests at y = 5 before any scrolling. Its rectangle is reported even when
    // it has left the window, so the value expected here is negative: 5 - 180 = -175.
    const NodeState row = driver.Read("Canvas/Scroll/Content/Row 0/Button");
    // The drag starts at the first move past the threshold (20 px in), so the
    // content follows the remaining 180 px.
    EXPECT_NEAR(row.rect.y, 5.0f - 180.0f, 0.01f);
}

TEST_F(DemoScreenTest, MovementBelowDragThresholdStillClicks) {
    // Three moves of 2 px add up to 6 px, too little to begin a drag, so the release still counts
    // as a click on row 0.
    driver.Drag({100, 30}, {106, 30}, 3);
    EXPECT_EQ(Status(), "Tapped row 0");
}

TEST_F(DemoScreenTest, ScrollStopsAtTheEndOfTheList) {
    auto* scroll = driver.FindNode("Canvas/Scroll")->GetComponent<ScrollRect>();
    // Each drag moves 78 px per step. The first step is spent on starting the drag, so the content
    // is asked to follow 4 × 78 = 312 px, or 1560 px over five drags. That is more than the list
    // has, and the surplus must not push the position below 0.
    for (int i = 0; i < 5; ++i) {
        driver.Drag({300, 390}, {300, 0}, 5);
    }
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0.0f);
    // No frame is run between setting the position and reading the row, so the new scroll offset
    // must already show in the rectangle.
    scroll->SetVerticalNormalizedPosition(1.0f);
    EXPECT_EQ(driver.Read("Canvas/Scroll/Content/Row 0/Button").rect.y, 5.0f);
}

TEST_F(DemoScreenTest, DropOnZoneKeepsItemThereAndMissSpringsBack) {
    driver.Drag({90, 850}, {440, 850}, 8);
    EXPECT_EQ(Status(), "Dropped Item");
    EXPECT_NEAR(driver.Read("Item").rect.x, 390.0f, 0.01f);
    driver.Drag({440, 850}, {300, 700}, 8);  // nowhere: back to where this drag began
    // Springing back means the place where the second drag began, not the item's first place on
    // the screen. If the first drop still counted as a success for this drag, the item would stay
    // where it was let go.
    EXPECT_NEAR(driver.Read("Item").rect.x, 390.0f, 0.01f);
    // The drop that missed must not reach the zone, so the count stays at one.
    EXPECT_EQ(driver.FindNode("Zone")->GetComponent<DropZone>()->drops, 1);
}

TEST_F(DemoScreenTest, DropdownListOpensOverTheModalAndChoosesAnOption) {
    ASSERT_TRUE(driver.Tap("Choice"));
    engine::Node* list = driver.FindNode("Dropdown List");
    // The list has to exist as soon as the tap returns, and the next line dereferences it.
    ASSERT_NE(list, nullptr);
    // This layer comes from OverModalDropdown; the dropdown itself sits inside a panel on the
    // "Modal" layer, which the list has to cover.
    EXPECT_EQ(list->GetComponent<Canvas>()->sortingLayerName, "OverModal");
    // The list's second item lies over the modal's Close button.
    const NodeState item = driver.Read("Dropdown List/Item 1");
    const NodeState close = driver.Read("Close");
    // Two spans overlap when each starts before the other ends, which is what this pair of checks
    // says about the vertical extents. It gives the next tap its meaning: a press in that region
    // has to go to the list and not to the button beneath.
    EXPECT_LT(item.rect.y, close.rect.y + close.rect.h);
    EXPECT_GT(item.rect.y + item.rect.h, close.rect.y);
    ASSERT_TRUE(driver.Tap("Dropdown List/Item 1"));
    // Options count from zero, so index 1 is the second one, whose caption is "Normal".
    EXPECT_EQ(Status(), "Chose 1");
    EXPECT_EQ(driver.Read("Choice").text, "Normal");
    // The closed list is looked up only after another frame, which gives its removal time to take
    // effect.
    driver.Frames(1);
    EXPECT_EQ(driver.FindNode("Dropdown List"), nullptr);
}

TEST_F(DemoScreenTest, TapOutsideOpenListClosesItWithoutTouchingWhatIsUnder) {
    ASSERT_TRUE(driver.Tap("Choice"));
    driver.TapAt({50, 30});  // over row 0, but the blocker is on top
    // The tap is used up by closing the list: row 0 gets no click and no option is chosen, so the
    // label keeps its first text.
    EXPECT_EQ(Status(), "Ready");
    driver.Frames(1);
    EXPECT_EQ(driver.FindNode("Dropdown List"), nullptr);
}

TEST_F(DemoScreenTest, SetValueWithoutNotifyUpdatesCaptionOnly) {
    auto* dropdown = driver.FindNode("Choice")->GetComponent<Dropdown>();
    // Index 2 is "Hard". The caption follows the value, but the listener that would write "Chose
    // 2" to the label must not run.
    dropdown->SetValueWithoutNotify(2);
    EXPECT_EQ(driver.Read("Choice").text, "Hard");
    EXPECT_EQ(Status(), "Ready");
}

TEST_F(DemoScreenTest, ScriptTapsThroughTheScreen) {
    // Nodes are named here both by full path and by bare name. The short wait lets the chosen list
    // disappear, and a node that no longer exists satisfies an expectation of "active": false.
    const DriveResult r = driver.RunScript(R"([
        {"frames": 2},
        {"tap": "Canvas/Scroll/Content/Row 3/Button"},
        {"expectText": {"node": "Canvas/Status", "text": "Tapped row 3"}},
        {"tap": "Choice"},
        {"expectActive": {"node": "Dropdown List", "active": true}},
        {"tap": "Dropdown List/Item 2"},
        {"wait": 0.1},
        {"expectText": {"node": "Choice", "text": "Hard"}},
        {"expectActive": {"node": "Dropdown List", "active": false}},
        {"drag": {"from": [90, 850], "to": [440, 850], "frames": 6}},
        {"expectText": {"node": "Canvas/Status", "text": "Dropped Item"}}
    ])");
    EXPECT_TRUE(r.ok) << r.message;
}

// Same-named rows told apart by what they show; a wait for a node ends when it is so, or fails in time.
TEST_F(DemoScreenTest, ScriptTapsTheRowShowingATextAndWaitsForANode) {
    // The name "Button" alone fits a node in every row, so the text decides which one is meant.
    const DriveResult r = driver.RunScript(R"([
        {"tap": {"node": "Content/Row 3/Button", "text": "Row 3"}},
        {"expectText": {"node": "Canvas/Status", "text": "Tapped row 3"}},
        {"tap": {"node": "Button", "text": "Row 1"}},
        {"waitFor": {"node": "Canvas/Status", "text": "Tapped row 1", "seconds": 1}}
    ])");
    EXPECT_TRUE(r.ok) << r.message;
    driver.FindNode("Canvas/Scroll/Content/Row 2")->SetActive(false);
    const DriveResult hidden = driver.RunScript(R"([{"tap": {"node": "Button", "text": "Row 2"}}])");
    EXPECT_FALSE(hidden.ok) << "a row that is not shown is not tapped";
    // The label never shows this text, so the wait has to give up after half a second and report
    // failure rather than go on forever.
    const DriveResult late = driver.RunScript(
        R"([{"waitFor": {"node": "Canvas/Status", "text": "Never", "seconds": 0.5}}])");
    EXPECT_FALSE(late.ok);
    EXPECT_NE(late.message.find("within"), std::string::npos) << late.message;
}

// Siblings of one name share a path; the row found by its text is the one pressed, not the first of that path.
TEST_F(DemoScreenTest, ScriptTapsTheFoundRowAmongSiblingsOfOneName) {
    // Only the node names change. The buttons keep their texts and handlers, so pressing the
    // second of the two still reports "Tapped row 2".
    driver.FindNode("Canvas/Scroll/Content/Row 1")->SetName("Row");
    driver.FindNode("Canvas/Scroll/Content/Row 2")->SetName("Row");
    const DriveResult r = driver.RunScript(R"([
        {"frames": 2},
        {"tap": {"node": "Content/Row/Button", "text": "Row 2"}},
        {"expectText": {"node": "Canvas/Status", "text": "Tapped row 2"}}
    ])");
    EXPECT_TRUE(r.ok) << r.message;
}

// A row far down the list is swiped into view as a player would, as many swipes as it takes and no more;
// one that never comes into view fails after the swipes allowed.
TEST_F(DemoScreenTest, ScriptSwipesUntilARowIsInViewThenTapsIt) {
    auto* scroll = driver.FindNode("Canvas/Scroll")->GetComponent<ScrollRect>();
    // This failing tap establishes the starting point: if the row were already in view, the swipes
    // below would prove nothing.
    const DriveResult out = driver.RunScript(R"([{"tap": {"node": "Button", "text": "Row 17"}}])");
    ASSERT_FALSE(out.ok) << "the row starts below the list's view";
    // A swipe covers 250 px in steps of 25, and the content follows about 225 px of it after the
    // drag has started. All eight swipes would ask for about 1800 px and run into the end of the
    // list, so the position checked afterwards shows whether "until" stopped them early.
    const DriveResult r = driver.RunScript(R"([
        {"drag": {"from": [300, 350], "to": [300, 100], "frames": 10,
                  "until": {"node": "Button", "text": "Row 17"}, "times": 8}},
        {"tap": {"node": "Button", "text": "Row 17"}},
        {"expectText": {"node": "Canvas/Status", "text": "Tapped row 17"}}
    ])");
    EXPECT_TRUE(r.ok) << r.message;
    EXPECT_GT(scroll->verticalNormalizedPosition(), 0.0f) << "no swipe past the one that showed the row";
    // A hidden row cannot come into view however far the list is swiped back, so both permitted
    // swipes are used up.
    driver.FindNode("Canvas/Scroll/Content/Row 2")->SetActive(false);
    const DriveResult never = driver.RunScript(R"([
        {"drag": {"from": [300, 100], "to": [300, 350], "frames": 10,
                  "until": {"node": "Button", "text": "Row 2"}, "times": 2}}
    ])");
    EXPECT_FALSE(never.ok);
    EXPECT_NE(never.message.find("after 2 swipes"), std::string::npos) << never.message;
}

TEST_F(DemoScreenTest, ScriptChecksWhetherAControlCanBePressed) {
    driver.FindNode("Canvas/Scroll/Content/Row 2/Button")->GetComponent<Button>()->SetInteractable(false);
    const DriveResult r = driver.RunScript(R"([
        {"frames": 1},
        {"expectInteractable": {"node": "Canvas/Scroll/Content/Row 3/Button"}},
        {"expectInteractable": {"node": "Canvas/Scroll/Content/Row 2/Button", "interactable": false}}
    ])");
    EXPECT_TRUE(r.ok) << r.message;
    // Leaving out the "interactable" flag means expecting true, so the same check now fails on the
    // button switched off above.
    const DriveResult wrong = driver.RunScript(
        R"([{"expectInteractable": {"node": "Canvas/Scroll/Content/Row 2/Button"}}])");
    EXPECT_FALSE(wrong.ok);
    EXPECT_NE(wrong.message.find("to be interactable"), std::string::npos) << wrong.message;
}

TEST_F(DemoScreenTest, ScriptReportsFirstFailedExpectation) {
    engine::Log::Capture log;
    const DriveResult r = driver.RunScript(R"([
        {"tap": "Canvas/Scroll/Content/Row 1/Button"},
        {"expectText": {"node": "Canvas/Status", "text": "Tapped row 9"}},
        {"expectText": {"node": "Nowhere", "text": ""}}
    ])");
    EXPECT_FALSE(r.ok);
    // The result counts steps from zero while the log counts from one, so the second step is 1
    // here and "step 2" in the log. The third step would fail as well but must not replace the
    // first failure.
    EXPECT_EQ(r.step, 1);
    // The message has to carry both the text expected and the text actually found.
    EXPECT_NE(r.message.find("Tapped row 9"), std::string::npos);
    EXPECT_NE(r.message.find("Tapped row 1"), std::string::npos);
    EXPECT_TRUE(log.Contains("step 2"));
}

// The UI here has no nodes at all, so each script must fail through its result, with a message,
// and not through a crash or an exception.
TEST(UiScript, MalformedScriptsFailClearly) {
    engine::Engine engine;
    UiSystem ui(engine);
    UiDriver driver(engine, ui);
    // The scripts fail for different reasons: text that is not JSON, an object in place of the
    // list of steps, an unknown action, an argument of the wrong type, a point with one
    // coordinate, a node that does not exist, and a step that names two actions.
    const char* bad[] = {"not json",
                         R"({"tap": "x"})",
                         R"([{"jump": 1}])",
                         R"([{"tap": 3}])",
                         R"([{"drag": {"from": [1], "to": [2, 2]}}])",
                         R"([{"tap": "Missing"}])",
                         R"([{"wait": 1, "tap": "x"}])"};
    for (const char* script : bad) {
        const DriveResult r = driver.RunScript(script);
        EXPECT_FALSE(r.ok) << script;
        EXPECT_FALSE(r.message.empty()) << script;
    }
    EXPECT_FALSE(driver.RunScriptFile("/nonexistent/script.json").ok);
}

TEST_F(DemoScreenTest, ScriptFileAndScreenshotHook) {
    const std::string path = std::string(VR_BINARY_DIR) + "/ui_demo_script.json";
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the driver opens the file.
    std::ofstream(path) << R"([{"screenshot": "demo.png"}])";
    std::string written;
    std::size_t commands = 0;
    // The hook is given the draw list and the file name from the script, and its return value
    // tells the driver whether the picture was made. Nothing is written to disk here.
    driver.SetScreenshotHook([&](const DrawList& list, const std::string& file) {
        written = file;
        commands = list.size();
        return true;
    });
    const DriveResult r = driver.RunScriptFile(path);
    EXPECT_TRUE(r.ok) << r.message;
    EXPECT_EQ(written, "demo.png");
    EXPECT_GT(commands, 20u);
}

TEST_F(DemoScreenTest, DumpTreeListsNodesWithTexts) {
    const std::string dump = driver.DumpTree();
    // Row 19 is the last of the twenty and lies below the visible part of the list, so the dump
    // has to follow the node tree and not what is on screen.
    EXPECT_NE(dump.find("Row 19"), std::string::npos);
    EXPECT_NE(dump.find("text=\"Ready\""), std::string::npos);
    EXPECT_NE(dump.find("sprite=items/sword"), std::string::npos);
}

}  // namespace
}  // namespace vr::ui::test
