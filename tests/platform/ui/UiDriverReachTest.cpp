#include "UiFixture.h"

#include "DemoScreen.h"

#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ClipAbove.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiDriver.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

namespace vr::ui::test {
namespace {

// A screen with buttons a player can and cannot reach: one in a clipped
// list, one beyond the screen's edge, one in a hidden panel, one under a
// modal's background, and two same-named rows told apart by their texts.
class UiDriverReachTest : public UiFixture {
protected:
    UiDriverReachTest() : driver(engine, ui) {
        engine::Node& list = Place(canvasNode, "List", 20, 100, 200, 100).GetNode();
        list.AddComponent<RectMask>();
        AddButton(list, "Visible", 0, 0, 200, 40);
        AddButton(list, "HalfClipped", 0, 80, 200, 40);  // its upper half shows
        AddButton(list, "Clipped", 0, 150, 200, 40);
        AddButton(canvasNode, "OffScreen", 600, 100, 100, 40);
        engine::Node& panel = Place(canvasNode, "Panel", 300, 100, 200, 200).GetNode();
        AddButton(panel, "InPanel", 0, 0, 100, 40);
        panel.SetActive(false);
        AddButton(canvasNode, "Hidden", 300, 400, 100, 40).GetNode().SetActive(false);
        AddButton(canvasNode, "UnderModal", 20, 600, 200, 40);
        engine::Node& rows = Place(canvasNode, "Rows", 300, 600, 200, 100).GetNode();
        AddButton(rows, "Row", 0, 0, 200, 40, "First");
        AddButton(rows, "Row", 0, 50, 200, 40, "Second");

        engine::Node& modal = Place(canvasNode, "Modal", 0, 550, 260, 200).GetNode();
        auto& modalCanvas = modal.AddComponent<Canvas>();
        modalCanvas.overrideSorting = true;
        modalCanvas.sortingLayerName = "Modal";
        modal.AddComponent<Image>();  // the background that takes every touch
        driver.Frames(1);
    }

    RectTransform& AddButton(engine::Node& parent, const std::string& name, float x, float y, float w, float h,
                             const std::string& label = {}) {
        RectTransform& rt = Place(parent, name, x, y, w, h);
        rt.GetNode().AddComponent<Image>();
        const std::string pressed = label.empty() ? name : label;
        rt.GetNode().AddComponent<Button>().onClick.AddListener([this, pressed] { presses += pressed + ";"; });
        if (!label.empty()) {
            engine::Node& text = rt.GetNode().AddChild("Label");
            text.AddComponent<RectTransform>().Stretch();
            text.AddComponent<Text>().SetText(label);
        }
        return rt;
    }

    UiDriver driver;
    std::string presses;
};

struct Refusal {
    const char* node;
    const char* reason;
};

TEST_F(UiDriverReachTest, RefusesWhatAPlayerCannotTouchAndSaysWhy) {
    const Refusal cases[] = {
        {"Canvas/List/Clipped", "is clipped away by the mask of 'Canvas/List'"},
        {"Canvas/OffScreen", "is off screen"},
        {"Canvas/Panel/InPanel", "is inside the hidden 'Canvas/Panel'"},
        {"Canvas/Hidden", "is hidden"},
        {"Canvas/UnderModal", "is covered by 'Canvas/Modal'"},
    };
    for (const Refusal& c : cases) {
        std::string error;
        EXPECT_FALSE(driver.Tap(c.node, &error)) << c.node;
        EXPECT_NE(error.find(std::string("'") + c.node + "'"), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    EXPECT_EQ(presses, "");
}

// What can be seen of a node is what the driver lets a script tap, but for
// what covers it: a node under a modal is still in view.
TEST_F(UiDriverReachTest, InViewIsTheShownPartOfTheScreenAndTheMasksAboveANode) {
    const std::pair<const char*, bool> cases[] = {
        {"Canvas/List/Visible", true},   {"Canvas/List/HalfClipped", true}, {"Canvas/List/Clipped", false},
        {"Canvas/OffScreen", false},     {"Canvas/Panel/InPanel", false},   {"Canvas/Hidden", false},
        {"Canvas/UnderModal", true},
    };
    for (const auto& [path, seen] : cases) {
        const engine::Node* node = engine.GetScene().Find(path);
        ASSERT_NE(node, nullptr) << path;
        EXPECT_EQ(InView(*node), seen) << path;
    }
    EXPECT_FALSE(InView(canvasNode.AddChild("NoRectangle"))) << "a node without a rectangle has no place to show";
}

// A layer that sorts on its own reaches past the masks above it in height
// (a page's modal over the header and the footer) but stays in their column:
// beside it, it neither takes a touch nor lets a script tap it.
TEST_F(UiDriverReachTest, ALayerThatSortsOnItsOwnStaysInTheColumnOfTheMasksAboveIt) {
    engine::Node& column = Place(canvasNode, "Column", 300, 760, 100, 40).GetNode();
    column.AddComponent<RectMask>();
    engine::Node& layer = Place(column, "Layer", 0, 0, 100, 40).GetNode();
    auto& layerCanvas = layer.AddComponent<Canvas>();
    layerCanvas.overrideSorting = true;
    layerCanvas.sortingLayerName = "Modal";
    AddButton(layer, "Below", 0, 60, 100, 40);
    AddButton(layer, "Beside", -150, 0, 100, 40);
    driver.Frames(1);

    std::string error;
    EXPECT_TRUE(driver.Tap("Canvas/Column/Layer/Below", &error)) << error;
    EXPECT_FALSE(driver.Tap("Canvas/Column/Layer/Beside", &error));
    EXPECT_NE(error.find("is clipped away by the mask of 'Canvas/Column'"), std::string::npos) << error;
    const engine::Node* touched = ui.Raycast({200.0f, 780.0f});
    EXPECT_TRUE(touched == nullptr || touched->Name() != "Beside") << touched->Path();
    EXPECT_EQ(presses, "Below;");
}

TEST_F(UiDriverReachTest, TapsTheShownPartOfAPartlyClippedNode) {
    ASSERT_TRUE(driver.Tap("Canvas/List/Visible"));
    ASSERT_TRUE(driver.Tap("Canvas/List/HalfClipped"));
    EXPECT_EQ(presses, "Visible;HalfClipped;");
}

TEST_F(UiDriverReachTest, AScriptRefusalNamesTheNodeAndWhy) {
    const DriveResult r = driver.RunScript(R"([{"tap": "Canvas/List/Clipped"}])");
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.message.find("Canvas/List/Clipped"), std::string::npos) << r.message;
    EXPECT_NE(r.message.find("clipped"), std::string::npos) << r.message;
}

TEST_F(UiDriverReachTest, TappingByTextPressesThatSiblingNotTheFirstOfItsName) {
    const DriveResult r = driver.RunScript(R"([{"tap": {"node": "Rows/Row", "text": "Second"}}])");
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(presses, "Second;");
}

// A panel over a dismiss area that fills the screen, as a modal that closes on a tap beside it: the area is
// pressed around the panel, and what lies under the area takes no tap.
TEST_F(UiDriverReachTest, ADismissAreaIsPressedBesideItsPanelAndCoversThePageBelow) {
    engine::Node& overlay = Place(canvasNode, "Overlay", 0, 0, 540, 960).GetNode();
    auto& overlayCanvas = overlay.AddComponent<Canvas>();
    overlayCanvas.overrideSorting = true;
    overlayCanvas.sortingLayerName = "Modal";
    AddButton(overlay, "DismissArea", 0, 0, 540, 960);
    engine::Node& sheet = Place(overlay, "Sheet", 60, 200, 420, 560).GetNode();
    sheet.AddComponent<Image>();
    driver.Frames(1);

    std::string error;
    EXPECT_FALSE(driver.Tap("Canvas/List/Visible", &error));
    EXPECT_NE(error.find("is covered by 'Canvas/Overlay/DismissArea'"), std::string::npos) << error;
    ASSERT_TRUE(driver.Tap("Canvas/Overlay/DismissArea", &error)) << error;
    EXPECT_EQ(presses, "DismissArea;");
}

// What comes up at a time of its own is pressed once a player could press it, within a quarter second, and only
// once: not while it is hidden, not while something covers it.
TEST_F(UiDriverReachTest, AStandingTapWaitsUntilTheNodeCanBePressedThenPressesItOnce) {
    engine::Node& panel = *driver.FindNode("Canvas/Panel");
    const DriveResult r = driver.RunScript(R"([{"tapWhenShown": "Panel/InPanel"}, {"frames": 20}])");
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(presses, "");

    // Shown under the modal's background: still waiting.
    engine::Node& modal = *driver.FindNode("Canvas/Modal");
    modal.GetComponent<RectTransform>()->SetAnchoredPosition({300.0f, -100.0f});
    panel.SetActive(true);
    driver.Frames(20);
    EXPECT_EQ(presses, "");

    modal.SetActive(false);
    driver.Frames(20);
    EXPECT_EQ(presses, "InPanel;");
    panel.SetActive(false);
    driver.Frames(20);
    panel.SetActive(true);
    driver.Frames(20);
    EXPECT_EQ(presses, "InPanel;");
}

// A script names another by a path from its own folder; a step that fails there fails the script and says where.
TEST_F(UiDriverReachTest, AnIncludedScriptRunsFromTheIncludingScriptsFolder) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "vr-driver-include";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "shared");
    std::filesystem::create_directories(folder / "runs");
    std::ofstream(folder / "shared" / "start.json") << R"([{"tap": "Canvas/List/Visible"}])";
    std::ofstream(folder / "shared" / "broken.json") << R"([{"tap": "Canvas/List/Clipped"}])";
    std::ofstream(folder / "runs" / "run.json")
        << R"([{"include": "../shared/start.json"}, {"tap": {"node": "Rows/Row", "text": "Second"}}])";
    std::ofstream(folder / "runs" / "fails.json") << R"([{"include": "../shared/broken.json"}, {"tap": "Canvas/List/Visible"}])";

    const DriveResult ran = driver.RunScriptFile((folder / "runs" / "run.json").string());
    EXPECT_TRUE(ran.ok) << ran.message;
    EXPECT_EQ(presses, "Visible;Second;");

    const DriveResult failed = driver.RunScriptFile((folder / "runs" / "fails.json").string());
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(failed.step, 0);
    EXPECT_NE(failed.message.find("broken.json"), std::string::npos) << failed.message;
    EXPECT_NE(failed.message.find("clipped"), std::string::npos) << failed.message;
    EXPECT_EQ(presses, "Visible;Second;");
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace vr::ui::test
