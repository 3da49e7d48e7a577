#pragma once

// The settings sub-screen: shows the language flag, frame-rate and
// screen-sleep switches, versions and the data key, and offers language,
// audio, opt-out, feedback, links, support upload, reset, cache clearing and
// the hidden developer panel. Before the cloud sign-in it shows nothing and
// waits for it. Every control clicks.

#include "app/SettingsControls.h"
#include "app/navigation/SubMatrixScreen.h"

namespace vr {

class SettingsSubScreen : public SubMatrixScreen {
public:
    SettingsControls Controls;
    GameEventBool* UserAuthenticatedGameEvent = nullptr;
    CueEventOfBool UserAuthEvent;
    CueEvent PlayerSettingsUpdated;

    void Bind(engine::AssetBinder& binder) override;
    std::string TypeName() const override { return "SettingsSubScreen"; }

    void UpdateVisual();
    void OnPlayerSettingsUpdated() { Controls.UpdatePlayerSettings(); }
    void OnUserAuthed(bool) { UpdateVisual(); }

    void OnLanguageButtonSelected() { Controls.OnLanguageButtonSelected(); }
    void OnFpsToggleSelected() { Controls.OnFpsToggleSelected(*this); }
    void OnWakeLockButtonSelected() { Controls.OnWakeLockButtonSelected(); }
    void OnSondButtonSelected() { Controls.OnSondButtonSelected(); }
    void OnGDPRButtonSelected() { Controls.OnGDPRButtonSelected(); }
    void OnFeedbackButtonSelected() { Controls.OnFeedbackButtonSelected(); }
    void OnChatButtonSelected() { Controls.OnChatButtonSelected(); }
    void OnWikiButtonSelected() { Controls.OnWikiButtonSelected(); }
    void OnTermsSelected() { Controls.OnTermsSelected(); }
    void OnPrivacyPolicySelected() { Controls.OnPrivacyPolicySelected(); }
    void OnDataKeyButtonSelected() { Controls.OnDataKeyButtonSelected(); }
    void OnDebugUploadData() { Controls.OnDebugUploadData(); }
    void OnDebugResetGameButtonSelected() { Controls.OnDebugResetGameButtonSelected(*this); }
    void DebugClearCache() { Controls.DebugClearCache(); }
    void OnBuildNumberButtonSelected() { Controls.OnBuildNumberButtonSelected(); }
    void OnSettingsButtonSelected() { Controls.OnSettingsButtonSelected(); }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    LazyListener<GameEventBoolListener> userAuthEventListener;
    LazyListener<GameEventListener> playerSettingsListener;
    bool waitingForSignIn_ = false;
};

}  // namespace vr
