#pragma once

// Builds the app shell's scene: the UI canvas root (540 × 960 reference,
// scaled by the game's content scaler), the main screen with a modal
// controller over each of its sub-screens, the loading screen, the app-wide
// modal manager above them, the frame counter over everything, the app
// lifecycle on the "GameInit" object beside the cloud sign-in, the update
// prompt, the start-up step that asks for consent or starts the game-data
// load, and the tutorial manager.
// Every asset field is bound through the given aliases, which must already
// hold AddAppAssetAliases and must outlive the scene.
//
// Call it after GatewayRoot::Install (the lifecycle talks to the sign-in
// component found there) and before the scene is loaded. The lifecycle
// starts the sign-in itself at the launch's first "not paused" report.

#include "app/ExternalLinks.h"
#include "app/SettingsModal.h"
#include "app/modals/ModalTemplate.h"
#include "app/navigation/SubscreenName.h"
#include "platform/engine/Asset.h"

#include <functional>
#include <map>

namespace vr::engine {
class Engine;
class Node;
}  // namespace vr::engine

namespace vr {

class AppUpdateManager;
class GameInit;
class GameLoading;
class ModalManager;
class ScreenModalController;
class StartupLoadChain;
class TutorialManager;

struct AppShellOptions {
    ExternalLinks Links;
    // The game-data loader's load and retry of unfinished sets; without
    // them the start-up stops after consent.
    std::function<void()> LoadCoreData;
    std::function<void()> RetryUnfinishedCoreData;
    // Builds the main screen under `parent` (stretched over the canvas); a
    // plain placeholder when unset. It is shown once the game data has loaded.
    // Each sub-screen it builds gets its own modal controller.
    std::function<void(engine::Node& parent, engine::AssetBinder& binder)> BuildMainScreen;
    // Raised when the main screen first shows (the navigation's start-up).
    std::function<void()> StartMainScreen;
    // The older settings panel; when set, the loading screen carries the
    // small settings button that opens it, so a player whose launch stalls
    // still reaches the support upload and the reset.
    ModalTemplate<SettingsModal> SettingsModalTemplate;
    // The character tracker drives start-up: no start-up step of the shell's
    // own; the tracker shows the main screen through AppShell::ShowMainScreen.
    bool StartupByCharacterTracker = false;
};

struct AppShell {
    engine::Node* Canvas = nullptr;
    engine::Node* MainScreen = nullptr;
    GameLoading* Loading = nullptr;
    ModalManager* Modals = nullptr;
    std::map<SubscreenName, ScreenModalController*> ScreenModals;
    GameInit* Lifecycle = nullptr;
    AppUpdateManager* Updates = nullptr;
    StartupLoadChain* Startup = nullptr;
    TutorialManager* Tutorials = nullptr;
    // Shows the main screen and starts it the first time; later calls do nothing.
    std::function<void()> ShowMainScreen;
};

AppShell InstallAppShell(engine::Engine& engine, const engine::AssetAliases& aliases,
                         AppShellOptions options = {});

}  // namespace vr
