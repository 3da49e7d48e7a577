/*
 * Keeps the settings page current between enabling and disabling. While the UID is blank, a
 * refresh only registers for the sign-in event, whose handler runs the same refresh again; after
 * that it fills in build info and player settings. Enabling refreshes first and then starts
 * listening, and disabling takes the listeners off again.
 */
#include "app/SettingsSubScreen.h"

#include "platform/engine/Asset.h"

namespace vr {

void SettingsSubScreen::Bind(engine::AssetBinder& binder) {
    SubMatrixScreen::Bind(binder);
    Controls.Bind(binder);
    binder.Field("UserAuthenticatedGameEvent", UserAuthenticatedGameEvent);
}

void SettingsSubScreen::UpdateVisual() {
    if (Controls.UID().find_first_not_of(" \t\r\n") == std::string::npos) {
        // The flag stops repeated refreshes from registering twice. It stays set after the
        // sign-in, and OnDisable clears it, so the next enable can wait again.
        if (UserAuthenticatedGameEvent && !waitingForSignIn_) {
            waitingForSignIn_ = true;
            UserAuthEvent.AddListener<&SettingsSubScreen::OnUserAuthed>(this);
            UserAuthenticatedGameEvent->RegisterListener(
                userAuthEventListener.Get(UserAuthenticatedGameEvent, UserAuthEvent));
        }
        return;
    }
    Controls.UpdateBuildInfo(*this);
    if (Controls.SO_PlayerSettings && Controls.SO_PlayerSettings->Value) {
        Controls.UpdatePlayerSettings();
    } else {
        // Without loaded player settings, only the build info and the wake-lock row can be filled;
        // a later settings-updated event brings the rest.
        Controls.FillWakeLock();
    }
}

void SettingsSubScreen::OnEnable() {
    UpdateVisual();
    Controls.FollowLanguage(*this);
    if (Controls.SE_PlayerSettingsUpdated) {
        PlayerSettingsUpdated.AddListener<&SettingsSubScreen::OnPlayerSettingsUpdated>(this);
        Controls.SE_PlayerSettingsUpdated->RegisterListener(
            playerSettingsListener.Get(Controls.SE_PlayerSettingsUpdated, PlayerSettingsUpdated));
    }
    SubMatrixScreen::OnEnable();
}

void SettingsSubScreen::OnDisable() {
    Controls.StopFollowingLanguage();
    if (UserAuthenticatedGameEvent && waitingForSignIn_) {
        UserAuthenticatedGameEvent->UnregisterListener(
            userAuthEventListener.Get(UserAuthenticatedGameEvent, UserAuthEvent));
        UserAuthEvent.RemoveListener<&SettingsSubScreen::OnUserAuthed>(this);
        waitingForSignIn_ = false;
    }
    Controls.StopListeningForReset();
    if (Controls.SE_PlayerSettingsUpdated) {
        Controls.SE_PlayerSettingsUpdated->UnregisterListener(
            playerSettingsListener.Get(Controls.SE_PlayerSettingsUpdated, PlayerSettingsUpdated));
        PlayerSettingsUpdated.RemoveListener<&SettingsSubScreen::OnPlayerSettingsUpdated>(this);
    }
    SubMatrixScreen::OnDisable();
}

}  // namespace vr
