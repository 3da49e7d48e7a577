/*
 * Drives start-up from two game events: the gateway being ready, and the core data being loaded.
 * The first either starts the load or stacks the terms modal, depending on the player's record;
 * the second stores the settings and shows the first screen. A one-shot timer between them gives
 * an unfinished load a second push.
 */
#include "app/StartupLoadChain.h"

#include "app/records/VaultreachPlayerSettings.h"
#include "common/Debug.h"
#include "data/gateway/CurrentDataSource.h"
#include "data/gateway/FirebasePlayerDataVariable.h"
#include "data/gateway/IDataSource.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Routine.h"

namespace vr {

void StartupLoadChain::Bind(engine::AssetBinder& binder) {
    binder.Field("SO_FirebasePlayerData", SO_FirebasePlayerData);
    binder.Field("SO_PlayerSettings", SO_PlayerSettings);
    binder.Field("CurrentDataSource", CurrentDataSource);
    binder.Field("DataGatewayInitializedGameEvent", DataGatewayInitializedGameEvent);
    binder.Field("SE_CoreGameDataLoaded", SE_CoreGameDataLoaded);
    binder.Field("SE_DisplayLoadingBar", SE_DisplayLoadingBar);
    binder.Field("SE_AddModalViewStack", SE_AddModalViewStack);
}

// The handlers are attached before the listeners are registered, so an event raised straight after
// registration finds them in place. OnDisable undoes this in reverse.
void StartupLoadChain::OnEnable() {
    DataGatewayInitializedEvent.AddListener<&StartupLoadChain::OnDataGatewayInitialized>(this);
    CoreGameDataLoadedEvent.AddListener<&StartupLoadChain::OnCoreGameDataLoaded>(this);
    DataGatewayInitializedGameEvent->RegisterListener(
        gatewayListener_.Get(DataGatewayInitializedGameEvent, DataGatewayInitializedEvent));
    SE_CoreGameDataLoaded->RegisterListener(
        loadedListener_.Get(SE_CoreGameDataLoaded, CoreGameDataLoadedEvent));
}

void StartupLoadChain::OnDisable() {
    DataGatewayInitializedGameEvent->UnregisterListener(
        gatewayListener_.Get(DataGatewayInitializedGameEvent, DataGatewayInitializedEvent));
    SE_CoreGameDataLoaded->UnregisterListener(
        loadedListener_.Get(SE_CoreGameDataLoaded, CoreGameDataLoadedEvent));
    DataGatewayInitializedEvent.RemoveListener<&StartupLoadChain::OnDataGatewayInitialized>(this);
    CoreGameDataLoadedEvent.RemoveListener<&StartupLoadChain::OnCoreGameDataLoaded>(this);
}

void StartupLoadChain::OnDataGatewayInitialized() {
    SE_DisplayLoadingBar->Raise(true);
    const FirebasePlayerData& record = *SO_FirebasePlayerData->Value();
    // Either flag is enough to start the load.
    if (record.HasAcceptedTerms || record.HasOptedOut) {
        if (LoadCoreData) {
            LoadCoreData();
            // Should the gateway event come again, the earlier timer is stopped first, so two
            // retries never run side by side.
            retryRoutine_.Stop();
            retryRoutine_ = StartRoutine(RetryUnfinished());
        }
        return;
    }
    SE_DisplayLoadingBar->Raise(false);
    GDPRModal* modal = GDPRModalTemplate.Instantiate();
    if (!modal) {
        Debug::LogError("No terms modal template: start-up waits for consent that cannot be given");
        return;
    }
    modal->UpdateVisual();
    SE_AddModalViewStack->Raise(modal, true);
}

// Waits 12 seconds and asks once; it does not start itself again.
engine::Routine StartupLoadChain::RetryUnfinished() {
    co_await engine::WaitForSeconds{kRetryUnfinishedAfter};
    if (RetryUnfinishedCoreData) {
        RetryUnfinishedCoreData();
    }
}

void StartupLoadChain::OnCoreGameDataLoaded() {
    // Stopped first, so a late retry cannot fire once the data is there.
    retryRoutine_.Stop();
    IDataSource* gateway = CurrentDataSource ? CurrentDataSource->GameDataGateway() : nullptr;
    if (gateway && SO_PlayerSettings) {
        // Stored before ShowFirstScreen runs, so the screen can already read the settings.
        SO_PlayerSettings->Value = gateway->GetPlayerSettings();
    }
    SE_DisplayLoadingBar->Raise(false);
    if (ShowFirstScreen) {
        ShowFirstScreen();
    }
}

}  // namespace vr
