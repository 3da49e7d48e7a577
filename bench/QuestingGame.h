#pragma once

// The whole game as the executable composes it, headless on a fresh data
// folder, started to the questing screen with a fight under way: the frame
// the benchmarks of the composed game measure.

#include "main/GameRoot.h"
#include "main/Presentation.h"

#include "data/gateway/FirebaseAuth.h"
#include "platform/engine/Engine.h"
#include "platform/ui/UiDriver.h"
#include "platform/ui/UiSystem.h"

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

namespace vr::bench {

namespace fs = std::filesystem;

inline constexpr float kFrame = 1.0f / 60.0f;

inline bool WaitFor(vr::ui::UiDriver& driver, const std::function<bool()>& done) {
    for (int i = 0; i < 3000 && !done(); ++i) {
        driver.Frames(1);
    }
    return done();
}

// The options of a headless game on the packaged assets, its data in folder/data.
inline vr::Options HeadlessOptions(const fs::path& folder) {
    vr::Options options;
    options.headless = true;
    options.dataDir = (folder / "data").string();
    options.assetsDir = VR_ASSETS_DIR;
    options.seed = 7;
    return options;
}

// The game started to its main screen, the terms accepted, a fight under way.
struct QuestingGame {
    explicit QuestingGame(fs::path where = fs::temp_directory_path() /
                                           ("vr-questing-bench-" + std::to_string(::getpid())),
                          bool keep = false)
        : folder(std::move(where)), keep_(keep) {
        fs::remove_all(folder);
        vr::FirebaseAuth::ClearFirebaseDataInitialized();
        root = std::make_unique<vr::GameRoot>(HeadlessOptions(folder));
        vr::ui::UiDriver& driver = root->GetPresentation().Driver();
        if (!WaitFor(driver, [&] { return driver.FindNode("GDPRModal (Clone)") != nullptr; })) {
            throw std::runtime_error("no consent modal");
        }
        driver.Frames(5);
        driver.Tap("GDPRModal (Clone)/Container/CheckBox");
        driver.Tap("GDPRModal (Clone)/Container/ContinueButton");
        if (!WaitFor(driver, [&] { return !driver.Read("Loading/Screen").active; })) {
            throw std::runtime_error("the game did not load");
        }
        driver.Wait(10.0);  // past the first fight's entrance
    }
    ~QuestingGame() {
        root.reset();
        if (!keep_) {
            fs::remove_all(folder);
        }
    }
    vr::engine::Engine& Engine() { return root->GetEngine(); }
    vr::ui::UiSystem& Ui() { return root->GetPresentation().Ui(); }

    fs::path folder;
    std::unique_ptr<vr::GameRoot> root;

private:
    bool keep_ = false;
};

inline QuestingGame& Game() {
    static QuestingGame game;
    return game;
}

}  // namespace vr::bench
