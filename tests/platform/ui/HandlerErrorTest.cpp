/*
 * Checks what happens when a click handler throws, and how scripts type text and test whether a
 * control accepts presses. An exception goes to the event system's onHandlerError when one is set,
 * and otherwise travels up through the driver to whoever made the tap.
 */
#include "UiFixture.h"

#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiDriver.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace vr::ui::test {
namespace {

// A button whose handler throws, and a text field, on the test canvas.
class HandlerErrorTest : public UiFixture {
protected:
    HandlerErrorTest() : driver(engine, ui) {
        RectTransform& rect =
            AddRect(canvasNode, "Throw", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 200});
        rect.GetNode().AddComponent<Image>();
        button = &rect.GetNode().AddComponent<Button>();
        // The count goes up before the throw, so it records each call of the handler even though
        // none of them finishes.
        button->onClick.AddListener([this] {
            ++clicks;
            throw std::runtime_error("handler failed");
        });
        RectTransform& field =
            AddRect(canvasNode, "Field", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -200});
        field.GetNode().AddComponent<Image>();
        input = &field.GetNode().AddComponent<InputField>();
        engine::Node& label = field.GetNode().AddChild("Text");
        label.AddComponent<RectTransform>().Stretch();
        input->textComponent = label.AddComponent<Text>();
        driver.Frames(1);
    }

    UiDriver driver;
    Button* button = nullptr;
    InputField* input = nullptr;
    int clicks = 0;
};

TEST_F(HandlerErrorTest, AThrowingHandlerIsReportedOnceAndTheNextPressClicksAgain) {
    std::vector<std::string> reported;
    // With a receiver in place the exception ends here, so the tap below still returns normally.
    // The lambda refers to the local vector and must not be called after this test ends.
    ui.Events().onHandlerError = [&reported](const std::exception& error) {
        reported.push_back(error.what());
    };
    ASSERT_TRUE(driver.Tap("Throw"));
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0], "handler failed");
    EXPECT_EQ(clicks, 1);
    ASSERT_TRUE(driver.Tap("Throw"));
    EXPECT_EQ(clicks, 2) << "the failed press is over: no second click from it";
    EXPECT_EQ(reported.size(), 2u);
}

// No receiver is set in this test, so the exception leaves the event system and passes through Tap
// unchanged.
TEST_F(HandlerErrorTest, WithoutAReceiverTheErrorReachesTheCaller) {
    EXPECT_THROW(driver.Tap("Throw"), std::runtime_error);
}

TEST_F(HandlerErrorTest, ScriptsTypeIntoTheFocusedFieldAndCheckWhetherAControlTakesPresses) {
    // The order matters: the tap gives the field focus, and the typed text goes to whichever field
    // has it.
    const DriveResult typed = driver.RunScript(R"([
        {"tap": "Field"},
        {"type": "vault"},
        {"expectInteractable": {"node": "Throw", "interactable": true}}
    ])");
    EXPECT_TRUE(typed.ok) << typed.message;
    EXPECT_EQ(input->text(), "vault");

    button->SetInteractable(false);
    // Without the flag the step expects an interactable control, so it fails on the disabled
    // button; the next script states false and passes.
    const DriveResult off = driver.RunScript(R"([{"expectInteractable": {"node": "Throw"}}])");
    EXPECT_FALSE(off.ok);
    EXPECT_NE(off.message.find("to be interactable"), std::string::npos) << off.message;
    EXPECT_TRUE(driver.RunScript(R"([{"expectInteractable": {"node": "Throw", "interactable": false}}])").ok);
    // A node that cannot be found fails the check too.
    EXPECT_FALSE(driver.RunScript(R"([{"expectInteractable": {"node": "Nowhere"}}])").ok);
}

}  // namespace
}  // namespace vr::ui::test
