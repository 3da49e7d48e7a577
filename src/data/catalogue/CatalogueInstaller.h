#pragma once

#include "framework/GameEvent.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"

#include <functional>
#include <string>

namespace vr::engine {
class Engine;
}
namespace vr::cloud {
class CloudClient;
}

namespace vr {

class CoreDataManager;
class GameDataHolders;

// Starts the catalogue load once the gateway reports it is initialised, with
// one retry of the unfinished sets after 12 seconds of real time, dropped when
// the core-data-loaded signal arrives. It stands in for the character
// tracker's start of the load until that tracker exists.
class CoreDataLoadStarter : public engine::Component {
public:
    void Bind(engine::AssetBinder& binder) override;
    void OnEnable() override;
    void OnDisable() override;
    std::string TypeName() const override { return "CoreDataLoadStarter"; }

    CoreDataManager* Manager = nullptr;
    GameEvent* DataGatewayInitializedGameEvent = nullptr;
    GameEvent* SE_CoreGameDataLoaded = nullptr;

private:
    void OnGatewayInitialized();
    engine::Routine RetryAfterDelay();

    struct Hook : IBasicGameEventListener<> {
        std::function<void()> Call;
        void OnEventRaised() override { Call(); }
    };
    Hook initialized_;
    Hook loaded_;
    engine::RoutineHandle retry_;
    bool enabled_ = false;
};

struct InstalledCatalogue {
    CoreDataManager& Manager;
    GameDataHolders& Holders;
};

// Puts the game-data catalogue into a game whose gateway is installed: the
// holders asset "GameDataHolders" bound by name, the scene object
// "CoreDataManager" with the loader and its forty sets, the gateway's getters
// pointed at the same holders. Nothing starts the load: the app shell's
// start-up chain does, or the starter below where there is none.
InstalledCatalogue InstallCatalogue(engine::Engine& engine, cloud::CloudClient& client,
                                    const engine::AssetAliases& aliases);

// Starts the load at DataGatewayInitializedGameEvent, for a game without the
// app shell's start-up chain (never both: the chain already starts it).
CoreDataLoadStarter& InstallCoreDataLoadStarter(engine::Engine& engine, const engine::AssetAliases& aliases,
                                                CoreDataManager& manager);

}  // namespace vr
