/*
 * Checks the update prompt opened by two events, one for a required and one for a recommended
 * update: its cancel button, the versions it names, the store link and its place in the modal
 * stack. The fixture fills the build and version assets and raises the loading-screen event before
 * any prompt, because the two kinds differ in what they do to that screen.
 */
#include "app/AppUpdateManager.h"
#include "app/AppUpdateModal.h"

#include "AppShellFixture.h"
#include "app/GameLoading.h"
#include "data/gateway/BuildNumber.h"
#include "data/gateway/PlatformVersionInfo.h"
#include "platform/ui/LocalizedText.h"

namespace vr::test {
namespace {

class AppUpdateTest : public AppShellFixture {
protected:
    AppUpdateTest() {
        auto build = std::make_shared<BuildNumber>();
        build->appVersion = "1.0.0";
        build->mobileBuildNumber = 1;
        Asset<BuildNumberVariable>("SO_BuildNumber").Value = build;
        auto versions = std::make_shared<PlatformVersionInfo>();
        // Differs from the recommended version, so the newver check can tell which of the two is
        // shown.
        versions->MinVersion = "1.0.0.5";
        versions->RecoVersion = "1.2.0.7";
        Asset<PlatformVersionInfoVariable>("SO_PlatformVersionInfo").Value = versions;
        Asset<GameEventBool>("SE_DisplayLoadingScreen").Raise(true);
        Frames();
    }
    static std::string Param(const AppUpdateModal& modal, const std::string& name) {
        for (const auto& [key, value] : modal.VersionParams->Parameters()) {
            if (key == name) {
                return value;
            }
        }
        // Equals no expected version, so a missing parameter fails the comparison with a readable
        // value.
        return "(none)";
    }
    AppUpdateModal& Prompt(const char* event) {
        Asset<GameEvent>(event).Raise();
        auto* modal = CurrentAs<AppUpdateModal>();
        EXPECT_NE(modal, nullptr);
        return *modal;
    }
};

TEST_F(AppUpdateTest, RequiredUpdateHasNoWayOutButTheStoreAndHidesTheLoadingScreen) {
    AppUpdateModal& modal = Prompt("SE_RequireAppUpdate");
    EXPECT_TRUE(modal.UpdateRequired);
    EXPECT_FALSE(modal.CancelButton->GetNode().activeSelf());
    EXPECT_EQ(Param(modal, "oldver"), "1.0.0.1");
    EXPECT_EQ(Param(modal, "newver"), "1.2.0.7") << "the recommended version, not the minimum";
    EXPECT_TRUE(shell.Loading->LoadingScreenDisabled());
}

TEST_F(AppUpdateTest, RecommendedUpdateMayBeDismissedAndLeavesTheLoadingScreen) {
    AppUpdateModal& modal = Prompt("SE_RecommendAppUpdate");
    // The handle turns false once the modal is destroyed, which the plain reference could not
    // show.
    engine::Handle<AppUpdateModal> handle = &modal;
    EXPECT_FALSE(modal.UpdateRequired);
    EXPECT_TRUE(modal.CancelButton->GetNode().activeSelf());
    EXPECT_FALSE(shell.Loading->LoadingScreenDisabled());
    Press(modal.CancelButton);
    Frames(2);
    EXPECT_FALSE(handle);
    EXPECT_EQ(Current(), nullptr);
}

TEST_F(AppUpdateTest, GoOpensTheStoreAndKeepsTheModalOpen) {
    AppUpdateModal& modal = Prompt("SE_RequireAppUpdate");
    modal.OnGoButtonSelected();
    Frames(2);
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/store"}));
    EXPECT_EQ(Current(), &modal);
}

TEST_F(AppUpdateTest, TermsModalStackedLaterCoversARecommendedPrompt) {
    AppUpdateModal& modal = Prompt("SE_RecommendAppUpdate");
    // Neither consent flag is set in the record, so the ready event brings up the terms. They are
    // current at once, but the prompt below is hidden only when the frame ends, hence the frame
    // before the last check.
    GatewayReady();
    EXPECT_NE(CurrentAs<GDPRModal>(), nullptr);
    Frames();
    EXPECT_FALSE(Shown(modal));
}

}  // namespace
}  // namespace vr::test
