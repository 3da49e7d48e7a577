#pragma once

// The character tracker's part of start-up, in its least form until the
// tracker exists: when the gateway is ready it shows the loading screen and
// starts the game-data load if the player has accepted the terms or opted
// out, else hides the loading screen and stacks the terms modal; when the
// game data has loaded it hides the loading screen and shows the main
// screen, with the player's settings loaded, so the settings screens have a
// record to change and save. Nothing loads before consent is recorded in
// memory.

#include "app/GDPRModal.h"
#include "app/modals/ModalTemplate.h"
#include "framework/GameEvent.h"
#include "framework/GameEventAliases.h"
#include "framework/ResponseLists.h"
#include "framework/TypedEvents.h"
#include "framework/Variables.h"
#include "platform/engine/Component.h"

#include <functional>

namespace vr {

class CurrentDataSource;
class FirebasePlayerDataVariable;

class StartupLoadChain : public engine::Component {
public:
    static constexpr double kRetryUnfinishedAfter = 12.0;

    std::string TypeName() const override { return "StartupLoadChain"; }
    void Bind(engine::AssetBinder& binder) override;

    ModalTemplate<GDPRModal> GDPRModalTemplate;
    FirebasePlayerDataVariable* SO_FirebasePlayerData = nullptr;
    PlayerSettingsVariable* SO_PlayerSettings = nullptr;
    vr::CurrentDataSource* CurrentDataSource = nullptr;
    GameEvent* DataGatewayInitializedGameEvent = nullptr;
    GameEvent* SE_CoreGameDataLoaded = nullptr;
    GameEventBool* SE_DisplayLoadingBar = nullptr;
    GameEventOfIModalViewBool* SE_AddModalViewStack = nullptr;

    // The catalogue's load and its retry of unfinished sets; the main
    // screen's first showing. Unset ones are skipped.
    std::function<void()> LoadCoreData;
    std::function<void()> RetryUnfinishedCoreData;
    std::function<void()> ShowFirstScreen;

    CueEvent DataGatewayInitializedEvent;
    CueEvent CoreGameDataLoadedEvent;

    void OnDataGatewayInitialized();
    void OnCoreGameDataLoaded();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Routine RetryUnfinished();

    engine::RoutineHandle retryRoutine_;
    LazyListener<GameEventListener> gatewayListener_;
    LazyListener<GameEventListener> loadedListener_;
};

}  // namespace vr
