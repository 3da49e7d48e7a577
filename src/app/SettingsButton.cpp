#include "app/SettingsButton.h"

#include "platform/engine/Asset.h"

namespace vr {

void SettingsButton::Bind(engine::AssetBinder& binder) {
    // Stacked over what is shown: the same asset as every SE_AddModalToStack.
    binder.Field("SE_AddModalToStack", AddModalViewGameEvent);
    binder.Field("SE_RequestPlayButtonTap", SE_RequestPlayButtonTap);
}

void SettingsButton::OnSettingsButtonClicked() {
    if (SE_RequestPlayButtonTap) {
        SE_RequestPlayButtonTap->Raise();
    }
    SettingsModal* modal = settingsModalViewPrefab.Instantiate();
    if (modal && AddModalViewGameEvent) {
        AddModalViewGameEvent->Raise(modal, true);
    }
}

}  // namespace vr
