/*
 * Turns two gateway events into one modal prompt. Each event asset reaches a CueEvent through a
 * lazily made listener, and the cue calls a handler that ends in Show with the required flag on or
 * off. The event assets must be bound before the component enables, since OnEnable skips those
 * that are null.
 */
#include "app/AppUpdateManager.h"

#include "common/Debug.h"
#include "platform/engine/Asset.h"

namespace vr {

void AppUpdateManager::Bind(engine::AssetBinder& binder) {
    binder.Field("SE_AddModalViewStack", SE_AddModalViewStack);
    binder.Field("SE_RequireAppUpdate", SE_RequireAppUpdate);
    binder.Field("SE_RecommendAppUpdate", SE_RecommendAppUpdate);
    binder.Field("SE_DisplayLoadingScreen", SE_DisplayLoadingScreen);
}

void AppUpdateManager::OnEnable() {
    RequireAppUpdateEvent.AddListener<&AppUpdateManager::OnAppUpdateRequired>(this);
    RecommendAppUpdateEvent.AddListener<&AppUpdateManager::OnAppUpdateRecommended>(this);
    if (SE_RequireAppUpdate) {
        SE_RequireAppUpdate->RegisterListener(
            requireListener_.Get(SE_RequireAppUpdate, RequireAppUpdateEvent));
    }
    if (SE_RecommendAppUpdate) {
        SE_RecommendAppUpdate->RegisterListener(
            recommendListener_.Get(SE_RecommendAppUpdate, RecommendAppUpdateEvent));
    }
}

// Undoes OnEnable, giving Get the same asset and cue pairs so that the listeners removed are the
// ones registered there.
void AppUpdateManager::OnDisable() {
    if (SE_RequireAppUpdate) {
        SE_RequireAppUpdate->UnregisterListener(
            requireListener_.Get(SE_RequireAppUpdate, RequireAppUpdateEvent));
    }
    if (SE_RecommendAppUpdate) {
        SE_RecommendAppUpdate->UnregisterListener(
            recommendListener_.Get(SE_RecommendAppUpdate, RecommendAppUpdateEvent));
    }
    RequireAppUpdateEvent.RemoveListener<&AppUpdateManager::OnAppUpdateRequired>(this);
    RecommendAppUpdateEvent.RemoveListener<&AppUpdateManager::OnAppUpdateRecommended>(this);
}

void AppUpdateManager::Show(bool required) {
    AppUpdateModal* modal = AppUpdateModalTemplate.Instantiate();
    if (!modal) {
        Debug::LogError("No update modal template: the update prompt is not shown");
        return;
    }
    // The flag comes before UpdateVisual, which reads it to show or hide the cancel button; both
    // come before the raise, so the modal is complete when it is stacked.
    modal->UpdateRequired = required;
    modal->UpdateVisual();
    if (SE_AddModalViewStack) {
        SE_AddModalViewStack->Raise(modal, true);
    }
}

void AppUpdateManager::OnAppUpdateRequired() {
    // The modal is stacked before the loading screen is told to hide, so the prompt is already
    // there when that goes.
    Show(true);
    if (SE_DisplayLoadingScreen) {
        SE_DisplayLoadingScreen->Raise(false);
    }
}

void AppUpdateManager::OnAppUpdateRecommended() {
    Show(false);
}

}  // namespace vr
