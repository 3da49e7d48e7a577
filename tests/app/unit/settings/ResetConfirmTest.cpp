/*
 * Follows a reset from the settings row through the confirmation modal to the reset event,
 * counting how often that event is raised. The fixture installs the page with a factory for the
 * confirmation, and Answer opens it, presses the named button and lets frames pass. The count
 * therefore shows whether the answer found its way back to the settings.
 */
#include "app/SettingsScreenInstaller.h"
#include "app/SettingsSubScreen.h"
#include "app/ShellModalTemplates.h"
#include "app/unit/AppShellFixture.h"
#include "platform/ui/Button.h"

namespace vr::test {
namespace {

// The settings page's reset row with the confirmation the game gives it,
// wired through the app's alias table.
class ResetConfirmTest : public AppShellFixture {
protected:
    ResetConfirmTest() {
        engine::Node& page = canvas.AddChild("SettingsScreen");
        page.AddComponent<ui::RectTransform>().Stretch();
        SettingsScreenOptions options;
        options.AssetsFolder = VR_ASSETS_DIR;
        // A factory rather than a finished modal: each call instantiates a confirmation and sets
        // its texts before handing it over.
        options.ResetGameConfirmModal = [this]() -> IModalView* {
            ConfirmationModal* modal = MakeConfirmationModalTemplate(engine.GetScene(), binder).Instantiate();
            modal->SetVariables("ResetGame", "ResetDesc", "Cancel", "Reset");
            return modal;
        };
        screen = &InstallSettingsScreen(page, binder, options);
        resets.AddListener([this] { ++resetRequests; });
        resetListener.GameEvent = &Asset<GameEvent>("DebugResetGameEvent");
        resetListener.Event = &resets;
        resetListener.GameEvent->RegisterListener(resetListener);
        Frames();
    }
    // Runs before the members are destroyed, so the event lets go of the listener while it and its
    // responses still exist.
    ~ResetConfirmTest() override { resetListener.GameEvent->UnregisterListener(resetListener); }

    // The button is looked up by node name inside the confirmation's container. A failed ASSERT
    // leaves only this helper, and the calling test runs on.
    void Answer(const char* button) {
        screen->Controls.OnDebugResetGameButtonSelected(*screen);
        auto* confirm = CurrentAs<ConfirmationModal>();
        ASSERT_NE(confirm, nullptr);
        Press(confirm->Container->GetNode().Find(button)->GetComponent<ui::Button>());
        Frames(2);
    }

    SettingsSubScreen* screen = nullptr;
    int resetRequests = 0;
    CueEvent resets;
    GameEventListener resetListener;
};

TEST_F(ResetConfirmTest, ConfirmingTheResetRequestsItOnce) {
    Answer("ConfirmButton");
    EXPECT_EQ(resetRequests, 1) << "the settings hear the confirmation's answer";
    EXPECT_EQ(Current(), nullptr);
}

TEST_F(ResetConfirmTest, CancellingTheResetRequestsNothing) {
    Answer("CancelButton");
    EXPECT_EQ(resetRequests, 0);
    // Asking again after a cancel shows that the first answer left the page listening: the count
    // goes from 0 to 1.
    Answer("ConfirmButton");
    EXPECT_EQ(resetRequests, 1) << "a later confirmation is still heard";
}

}  // namespace
}  // namespace vr::test
