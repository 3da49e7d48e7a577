#pragma once

// The older settings panel, shown as a modal: the same controls as the
// settings sub-screen without the sound settings and the opt-out, and
// without tap sounds. It fills its labels when shown, without waiting for
// the sign-in; a tap outside or the modal system closes it. Its hidden tap
// counters live until it closes.

#include "app/SettingsControls.h"
#include "app/modals/ModalView.h"

namespace vr {

class SettingsModal : public ModalView {
public:
    SettingsModal() : ModalView({.useBrickBG = false, .allowFullScreenDismiss = true}) {
        Controls.PlayTaps = false;
    }
    std::string TypeName() const override { return "SettingsModal"; }
    void Bind(engine::AssetBinder& binder) override;

    SettingsControls Controls;
    GameEvent* RemoveCurrentModalGameEvent = nullptr;
    CueEvent PlayerSettingsUpdated;

    void UpdateVisual();
    void OnPlayerSettingsUpdated();

    void OnLanguageButtonSelected() { Controls.OnLanguageButtonSelected(); }
    void OnFpsToggleSelected() { Controls.OnFpsToggleSelected(*this); }
    void OnWakeLockButtonSelected() { Controls.OnWakeLockButtonSelected(); }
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

    void RenderContents(engine::Node* parent) override;
    // Announces its removal, then closes when active.
    void CloseModal() override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    // Removed by the modal system: close without announcing again.
    void OnModalRemoved() override { StartClosingRoutine(); }

private:
    LazyListener<GameEventListener> playerSettingsListener;
};

}  // namespace vr
