/*
 * Edits the shared settings record directly and keeps the widgets in step with it. Each handler
 * changes the record before raising its event, so listeners read the new value; without a record
 * the event is still raised. The checkbox handlers then refresh the widgets, while the slider
 * handlers need not, as the slider already shows the new value.
 */
#include "app/AudioSettingsModal.h"

#include "app/records/VaultreachPlayerSettings.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Node.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"

namespace vr {

namespace {
void Raise(GameEvent* event) {
    if (event) {
        event->Raise();
    }
}
}  // namespace

void AudioSettingsModal::Bind(engine::AssetBinder& binder) {
    ModalView::Bind(binder);
    binder.Field("SO_PlayerSettings", SO_PlayerSettings);
    binder.Field("SO_ViewingSoundSettings", SO_ViewingSoundSettings);
    binder.Field("SE_SFXToggled", SE_SFXToggled);
    binder.Field("SE_MusicToggled", SE_MusicToggled);
    binder.Field("SE_SFXVolumeUpdated", SE_SFXVolumeUpdated);
    binder.Field("SE_MusicVolumeUpdated", SE_MusicVolumeUpdated);
    binder.Field("SE_RemoveModalView", SE_RemoveModalView);
}

// Null when the variable is unbound or holds no record, so callers test the result.
VaultreachPlayerSettings* AudioSettingsModal::Settings() const {
    return SO_PlayerSettings ? SO_PlayerSettings->Value.get() : nullptr;
}

void AudioSettingsModal::UpdateVisual() {
    const VaultreachPlayerSettings* settings = Settings();
    if (!settings) {
        return;
    }
    if (SFXSlider) {
        SFXSlider->SetInteractable(!settings->SFXDisabled);
        // The record stores the slider's value minus one: a stored 0 shows as 1, and -0.25 as
        // 0.75. Setting it without notifying keeps a refresh from coming back through the change
        // handler and raising the volume event.
        SFXSlider->SetValueWithoutNotify(settings->SFXVolume + 1.0f);
    }
    if (MusicSlider) {
        MusicSlider->SetInteractable(!settings->MusicDisabled);
        MusicSlider->SetValueWithoutNotify(settings->MusicVolume + 1.0f);
    }
    if (SFXCheckBoxImage) {
        SFXCheckBoxImage->GetNode().SetActive(!settings->SFXDisabled);
    }
    if (MusicCheckBoxImage) {
        MusicCheckBoxImage->GetNode().SetActive(!settings->MusicDisabled);
    }
}

void AudioSettingsModal::OnSFXCheckboxSelected() {
    // The click of this very press is asked for before the flip, so
    // switching effects off still clicks once.
    PlayTap();
    if (VaultreachPlayerSettings* settings = Settings()) {
        settings->SFXDisabled = !settings->SFXDisabled;
    }
    Raise(SE_SFXToggled);
    UpdateVisual();
}

void AudioSettingsModal::OnMusicCheckboxSelected() {
    PlayTap();
    if (VaultreachPlayerSettings* settings = Settings()) {
        settings->MusicDisabled = !settings->MusicDisabled;
    }
    Raise(SE_MusicToggled);
    UpdateVisual();
}

void AudioSettingsModal::OnSFXSliderValueChanged(float value) {
    if (VaultreachPlayerSettings* settings = Settings()) {
        // The inverse of UpdateVisual's shift: a slider at 0.5 stores -0.5, which is shown as 0.5
        // again.
        settings->SFXVolume = value - 1.0f;
    }
    Raise(SE_SFXVolumeUpdated);
}

void AudioSettingsModal::OnMusicSliderValueChanged(float value) {
    if (VaultreachPlayerSettings* settings = Settings()) {
        settings->MusicVolume = value - 1.0f;
    }
    Raise(SE_MusicVolumeUpdated);
}

void AudioSettingsModal::OnXButtonSelected() {
    PlayTap();
    if (SE_RemoveModalView) {
        SE_RemoveModalView->Raise(this);
    }
}

void AudioSettingsModal::RenderContents(engine::Node* parent) {
    // Set before the volume event below, so that a listener working out the music volume already
    // sees the flag.
    if (SO_ViewingSoundSettings) {
        SO_ViewingSoundSettings->Value = true;
    }
    Raise(SE_MusicVolumeUpdated);
    ModalView::RenderContents(parent);
}

// The flag is cleared here and not in the close button's handler, so it resets however the modal
// comes to be hidden.
void AudioSettingsModal::OnDisable() {
    if (SO_ViewingSoundSettings) {
        SO_ViewingSoundSettings->Value = false;
    }
    ModalView::OnDisable();
}

}  // namespace vr
