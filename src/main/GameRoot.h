#pragma once

// The composition root: it makes the platform services, the engine and the
// game's scene, points every component's asset fields at the shared assets,
// and tears everything down in the reverse order. The executable and the
// tests that compose the whole game both put it together here.

#include "Options.h"

#include "app/AppShellInstaller.h"
#include "progression/screens/ProgressionScreens.h"
#include "platform/engine/App.h"
#include "platform/engine/Asset.h"

#include <memory>

namespace vr::engine {
class Engine;
class FolderLock;
}  // namespace vr::engine

namespace vr::cloud {
class LocalCloud;
}

namespace vr {

namespace purchasing {
class LocalPurchasingService;
}

struct SettingsScreenOptions;
struct DungeonScreenOptions;
class DataFolderGuard;
class LocalisedTerms;
class Presentation;
class AdServices;

class GameRoot {
public:
    // Throws engine::AppSetupError when a folder the game needs is unusable,
    // engine::AssetTypeConflict when two parts ask for one asset as two types.
    explicit GameRoot(const Options& options);
    ~GameRoot();
    GameRoot(const GameRoot&) = delete;
    GameRoot& operator=(const GameRoot&) = delete;

    // Runs the loop as the options say, then ends the session as a pause
    // that never resumes; returns the process exit code (128 + the signal
    // when SIGTERM or SIGINT ended it).
    int Run();
    // Rechecks the data folder's lock while the game runs and before its last
    // save; the lock must outlive the root.
    void GuardDataFolder(engine::FolderLock& lock);

    engine::Engine& GetEngine() { return *engine_; }
    engine::App& GetApp() { return *app_; }
    cloud::LocalCloud& GetCloud() { return *cloud_; }
    Presentation& GetPresentation() { return *presentation_; }
    const AppShell& Shell() const { return shell_; }
    const engine::AssetAliases& Aliases() const { return aliases_; }

private:
    void Compose();
    void TearDown();
    SettingsScreenOptions SettingsOptions();
    DungeonScreenOptions DungeonsOptions();
    ProgressionScreenOptions ProgressionOptions();
    int FrameBudget() const;
    int RunWindow();
    // Fixed steps of --dt: headless runs and scripted runs, in a window or not.
    int RunStepped();
    // The pause's saves, and the answers they wait for, before the process ends.
    void EndSession();

    Options options_;
    engine::AssetAliases aliases_;
    std::unique_ptr<engine::App> app_;
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<cloud::LocalCloud> cloud_;
    std::unique_ptr<purchasing::LocalPurchasingService> purchasing_;
    std::unique_ptr<LocalisedTerms> terms_;
    std::unique_ptr<Presentation> presentation_;
    std::unique_ptr<AdServices> ads_;
    std::unique_ptr<DataFolderGuard> folderGuard_;
    AppShell shell_;
    // The calendar clock follows this run's frames (see Options::clockStart).
    bool pinnedClock_ = false;
    double clockSeconds_ = 0;
};

}  // namespace vr
