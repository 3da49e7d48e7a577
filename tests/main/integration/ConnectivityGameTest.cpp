#include "main/GameRoot.h"
#include "main/Presentation.h"

#include "framework/GameEvent.h"
#include "framework/Variables.h"
#include "platform/cloud/LocalCloud.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "platform/ui/UiDriver.h"
#include "support/ComposedGame.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace vr::test {
namespace {

// Offline on the quest screen, as the executable composes the game: the
// prompt stops game time and keeps it stopped while the tap gauge asks the
// time scale's owner to compute it every second; back online, the owner's
// whole scale (with a speed-up the prompt's own sum leaves out) is in force
// in the frame the connection returns.
TEST(ConnectivityGameTest, TheOfflinePromptKeepsGameTimeStoppedAndItsRestartIsTheWholeScale) {
    const auto folder = vr::testing::TestFolderPath("vr-connectivity-game");
    auto root = vr::testing::StartComposedGame(folder, 4);
    ASSERT_NE(root, nullptr);
    ui::UiDriver& driver = root->GetPresentation().Driver();
    engine::AssetRegistry& assets = root->GetEngine().Assets();
    const engine::Time& time = root->GetEngine().GetTime();
    auto* speedUp = assets.Find<FloatVariable>("SO_AdLadderSpeedUp");
    auto* recompute = assets.Find<GameEvent>("SE_RequestUpdateCurrentTimescale");
    ASSERT_NE(speedUp, nullptr);
    ASSERT_NE(recompute, nullptr);
    speedUp->Value = 0.1f;  // as the ad ladder's third tier sets it
    recompute->Raise();
    const float running = time.timeScale();
    ASSERT_GT(running, 0.0f);

    root->GetCloud().SetOffline(true);
    ASSERT_TRUE(vr::testing::WaitForFrames(driver, [&] { return driver.FindNode("ReachabilityModal (Clone)"); }));
    driver.Frames(2);
    EXPECT_EQ(time.timeScale(), 0.0f);
    driver.Frames(200);  // more than three seconds of the tap gauge's checks
    EXPECT_EQ(time.timeScale(), 0.0f) << "the prompt's stop holds";

    root->GetCloud().SetOffline(false);
    ASSERT_TRUE(vr::testing::WaitForFrames(driver, [&] { return time.timeScale() > 0.0f; }));
    EXPECT_FLOAT_EQ(time.timeScale(), running) << "the whole scale at once";
    driver.Frames(30);
    EXPECT_EQ(driver.FindNode("ReachabilityModal (Clone)"), nullptr);
    root.reset();
    if (!::testing::Test::HasFailure()) {
        std::filesystem::remove_all(folder);
    }
}

}  // namespace
}  // namespace vr::test
