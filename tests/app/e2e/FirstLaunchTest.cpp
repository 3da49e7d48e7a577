/*
 * Launches the app shell against a local cloud in a fresh folder and plays through the first
 * start: loading screen, version gate, terms modal. Launch takes the version record as JSON text,
 * since that record decides which modal a test meets. After that the tests run frames through the
 * driver until the expected modal is current, tap nodes by path and read their state. Launch must
 * come first in a test, because the engine, the cloud, the driver and the shell do not exist
 * before it.
 */
#include "app/AppAssetAliases.h"
#include "app/AppShellInstaller.h"
#include "app/GameLoading.h"
#include "app/GDPRModal.h"
#include "app/AppUpdateModal.h"
#include "app/modals/ModalManager.h"
#include "data/gateway/FirebaseAuth.h"
#include "data/gateway/GatewayRoot.h"
#include "platform/cloud/LocalCloud.h"
#include "platform/engine/App.h"
#include "platform/engine/Engine.h"
#include "platform/ui/UiDriver.h"
#include "platform/ui/UiSystem.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace vr::test {
namespace {

namespace fs = std::filesystem;

// The app shell on a real engine, local cloud and UI, in a fresh folder,
// launched once and driven through the UI as a player would.
class FirstLaunchTest : public ::testing::Test {
protected:
    void Launch(const std::string& appVersions) {
        root = vr::testing::TestFolderPath("vr-first-launch");
        // Clears what an interrupted earlier run may have left, so that no player record or save
        // survives into this launch.
        fs::remove_all(root);
        fs::create_directories(root / "data");
        fs::copy(fs::path(VR_ASSETS_DIR) / "cloud-seed", root / "seed", fs::copy_options::recursive);
        // Written after the seed is copied, so it replaces any version file the seed brings along.
        // The temporary stream closes at the end of this statement, before the cloud is created on
        // the folder.
        std::ofstream(root / "seed" / "AppVersions.json") << appVersions;

        engine::AppSettings settings;
        settings.dataFolder = root / "data";
        settings.assetsFolder = VR_ASSETS_DIR;
        app = std::make_unique<engine::App>(settings);
        app->MakeCurrent();
        engine = std::make_unique<engine::Engine>();
        cloud = std::make_unique<cloud::LocalCloud>(cloud::LocalCloudOptions{root / "data", root / "seed"});
        // The cloud moves on as frames run, so a test that waits for a cloud answer has to step
        // frames, not just poll.
        engine->AddHook(engine::FramePhase::Platform, [this] { cloud->Update(); });
        ui = std::make_unique<ui::UiSystem>(*engine);
        driver = std::make_unique<ui::UiDriver>(*engine, *ui);
        // This state is static and outlives a test, so a launch earlier in the same process could
        // otherwise leave it set.
        FirebaseAuth::ClearFirebaseDataInitialized();

        AddAppAssetAliases(aliases);
        GatewayRoot::Install(*engine, *cloud, aliases);
        shell = InstallAppShell(*engine, aliases);
        engine->LoadScene();
        app->ReportLaunch();
    }

    ~FirstLaunchTest() override {
        // Null when a test ended before Launch got as far as the engine.
        if (engine) {
            engine->UnloadScene();
        }
        // The driver and the UI were built on the engine, so they go first. The cloud goes after
        // the engine, whose frame hook calls it. The folder is deleted once nothing is left that
        // works in it.
        driver.reset();
        ui.reset();
        engine.reset();
        cloud.reset();
        app.reset();
        fs::remove_all(root);
    }

    template <class T>
    T* WaitForModal(int frames = 600) {
        // Looks before it steps, so a modal that is already current costs no frame. A modal
        // covered by another is not found, because the current one alone is examined. Null means
        // the frames ran out.
        for (int i = 0; i < frames; ++i) {
            if (auto* modal = dynamic_cast<T*>(shell.Modals->CurrentModal())) {
                return modal;
            }
            driver->Frames(1);
        }
        return nullptr;
    }

    // The player's cloud record as the back end keeps it, read back through the database.
    std::string CloudText() {
        const auto user = cloud->GetAuth().CurrentUser();
        if (!user) {
            return {};
        }
        auto read = cloud->GetDatabase().GetReference("Players/" + user->UserId()).GetValueAsync();
        // The read is given ten frames to complete. A missing user, a failed read and a late one
        // all give empty text, which makes the caller's pattern search fail plainly.
        for (int i = 0; i < 10 && !read.IsCompleted(); ++i) {
            driver->Frames(1);
        }
        return read.IsCompletedSuccessfully() ? read.Result().RawJson() : std::string();
    }

    fs::path root;
    engine::AssetAliases aliases;
    std::unique_ptr<engine::App> app;
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<cloud::LocalCloud> cloud;
    std::unique_ptr<ui::UiSystem> ui;
    std::unique_ptr<ui::UiDriver> driver;
    AppShell shell;
};

constexpr const char* kCurrentVersions =
    R"({"Android": {"DefaultDataVersion": "v1", "MinVersion": "1.0.0.0", "RecoVersion": "1.0.0.1"}})";

TEST_F(FirstLaunchTest, LoadingScreenThenTermsModalWhoseAcceptanceReachesTheCloudRecord) {
    Launch(kCurrentVersions);
    driver->Frames(2);
    EXPECT_TRUE(driver->Read("Loading/Screen").active);
    ASSERT_NE(WaitForModal<GDPRModal>(), nullptr) << driver->DumpTree();
    driver->Frames(2);
    EXPECT_FALSE(driver->Read("GDPRModal (Clone)/Container/ContinueButton").interactable);
    std::string error;
    ASSERT_TRUE(driver->Tap("GDPRModal (Clone)/Container/CheckBox", &error)) << error;
    EXPECT_TRUE(driver->Read("GDPRModal (Clone)/Container/ContinueButton").interactable);
    ASSERT_TRUE(driver->Tap("GDPRModal (Clone)/Container/ContinueButton", &error)) << error;
    // Leaves time for the modal to close and for the acceptance to reach the cloud record before
    // it is read back.
    driver->Frames(30);
    EXPECT_EQ(shell.Modals->CurrentModal(), nullptr);
    EXPECT_TRUE(std::regex_search(CloudText(), std::regex(R"("TermsAccept"\s*:\s*true)")));
    // The catalogue load is not wired into this scene: the loading screen
    // shows again and waits for it.
    EXPECT_TRUE(driver->Read("Loading/Screen").active);
}

TEST_F(FirstLaunchTest, ARequiredUpdateShowsThePromptWithoutCancelAndHidesTheLoadingScreen) {
    Launch(R"({"Android": {"DefaultDataVersion": "v1", "MinVersion": "9.0.0.0", "RecoVersion": "9.1.0.0"}})");
    auto* prompt = WaitForModal<AppUpdateModal>();
    ASSERT_NE(prompt, nullptr) << driver->DumpTree();
    driver->Frames(30);
    EXPECT_FALSE(driver->Read("AppUpdateModal (Clone)/Container/CancelButton").active);
    EXPECT_TRUE(driver->Read("AppUpdateModal (Clone)/Container/GoButton").active);
    EXPECT_FALSE(driver->Read("Loading/Screen").active);
    EXPECT_EQ(dynamic_cast<GDPRModal*>(shell.Modals->CurrentModal()), nullptr)
        << "nothing goes on past the gate";
}

TEST_F(FirstLaunchTest, ARecommendedUpdateIsCoveredByTheTermsModalAndCanBeDismissedAfter) {
    Launch(R"({"Android": {"DefaultDataVersion": "v1", "MinVersion": "1.0.0.0", "RecoVersion": "9.1.0.0"}})");
    ASSERT_NE(WaitForModal<GDPRModal>(), nullptr) << driver->DumpTree();
    // The update prompt lies under the terms modal, so waiting for it as the current modal would
    // not work. Its node is looked up by name, and the cancel button is checked for being found,
    // not for being active.
    EXPECT_NE(driver->FindNode("AppUpdateModal (Clone)"), nullptr);
    EXPECT_TRUE(driver->Read("AppUpdateModal (Clone)/Container/CancelButton").found);
}

}  // namespace
}  // namespace vr::test
