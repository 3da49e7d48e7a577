#pragma once

// The game as the executable composes it, headless on a fresh data folder,
// started up to its main screen: the terms accepted, the loading screen gone, the welcome met.

#include "main/GameRoot.h"
#include "main/Presentation.h"

#include "data/gateway/FirebaseAuth.h"
#include "platform/ui/UiDriver.h"
#include "support/FirstRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

namespace vr::testing {

// Steps frames until `done` or 3000 frames have passed; the last answer of `done`.
inline bool WaitForFrames(ui::UiDriver& driver, const std::function<bool()>& done) {
    for (int i = 0; i < 3000 && !done(); ++i) {
        driver.Frames(1);
    }
    return done();
}

// None (with a test failure) when the start did not reach the main screen.
inline std::unique_ptr<GameRoot> StartComposedGame(const std::filesystem::path& folder, int seed) {
    std::filesystem::remove_all(folder);
    Options options;
    options.headless = true;
    options.dataDir = (folder / "data").string();
    options.assetsDir = VR_ASSETS_DIR;
    options.seed = seed;
    FirebaseAuth::ClearFirebaseDataInitialized();
    auto root = std::make_unique<GameRoot>(options);
    ui::UiDriver& driver = root->GetPresentation().Driver();
    const bool consent = WaitForFrames(driver, [&] { return driver.FindNode("GDPRModal (Clone)") != nullptr; });
    EXPECT_TRUE(consent);
    if (!consent) {
        return nullptr;
    }
    driver.Frames(5);
    EXPECT_TRUE(AcceptTerms(driver));
    const bool loaded = WaitForFrames(driver, [&] { return !driver.Read("Loading/Screen").active; });
    EXPECT_TRUE(loaded) << driver.DumpTree();
    // The welcome ten seconds in, met as a player does.
    const std::string welcome = loaded ? MeetWelcome(driver) : std::string();
    EXPECT_EQ(welcome, "");
    return loaded && welcome.empty() ? std::move(root) : nullptr;
}

}  // namespace vr::testing
