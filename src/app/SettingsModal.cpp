/*
 * Ties the shared settings controls to a modal's life. Enabling fills the labels, then starts
 * listening for language changes and settings updates; disabling ends both, along with any wait
 * for a reset answer.
 */
#include "app/SettingsModal.h"

#include "app/records/VaultreachPlayerSettings.h"
#include "common/AnalyticsManager.h"
#include "platform/cloud/Analytics.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Log.h"

namespace vr {

void SettingsModal::Bind(engine::AssetBinder& binder) {
    ModalView::Bind(binder);
    Controls.Bind(binder);
    binder.Field("RemoveCurrentModalGameEvent", RemoveCurrentModalGameEvent);
}

// UpdatePlayerSettings comes last so that a recorded frame rate replaces the clock's rate written
// by UpdateBuildInfo.
void SettingsModal::UpdateVisual() {
    Controls.UpdateFlag();
    engine::Log::Info("sprite = " + Controls.flagSprite());
    Controls.UpdateBuildInfo(*this);
    Controls.UpdatePlayerSettings();
}

void SettingsModal::OnPlayerSettingsUpdated() {
    const PlayerSettingsVariable* record = Controls.SO_PlayerSettings;
    // An empty language keeps the flag already shown instead of falling back to the default one.
    if (record && record->Value && !record->Value->CurrentLanguage.empty()) {
        Controls.UpdateFlag();
    }
}

void SettingsModal::RenderContents(engine::Node* parent) {
    AnalyticsManager::LogEvent("ModalView", cloud::ParameterNames::ItemName, "MODAL_Settings");
    ModalView::RenderContents(parent);
}

void SettingsModal::CloseModal() {
    // A second call during closing returns here, so the removal is announced once.
    if (IsClosing()) {
        return;
    }
    if (RemoveCurrentModalGameEvent) {
        RemoveCurrentModalGameEvent->Raise();
    }
    ModalView::CloseModal();
}

void SettingsModal::OnEnable() {
    UpdateVisual();
    ModalView::OnEnable();
    Controls.FollowLanguage(*this);
    if (Controls.SE_PlayerSettingsUpdated) {
        PlayerSettingsUpdated.AddListener<&SettingsModal::OnPlayerSettingsUpdated>(this);
        Controls.SE_PlayerSettingsUpdated->RegisterListener(
            playerSettingsListener.Get(Controls.SE_PlayerSettingsUpdated, PlayerSettingsUpdated));
    }
}

// Mirrors OnEnable; the same lazy listener must be unregistered, or updates would still reach a
// disabled modal.
void SettingsModal::OnDisable() {
    ModalView::OnDisable();
    Controls.StopListeningForReset();
    Controls.StopFollowingLanguage();
    if (Controls.SE_PlayerSettingsUpdated) {
        Controls.SE_PlayerSettingsUpdated->UnregisterListener(
            playerSettingsListener.Get(Controls.SE_PlayerSettingsUpdated, PlayerSettingsUpdated));
        PlayerSettingsUpdated.RemoveListener<&SettingsModal::OnPlayerSettingsUpdated>(this);
    }
}

}  // namespace vr
