#pragma once

// The offline prompt: stops game time as soon as the modal system shows it
// and stays until the connection is back. Retry closes the top modal only
// when the device is reachable again. The prompt never restarts game time;
// the Reachability watchdog does that when it sees the connection return.

#include "app/modals/ModalView.h"
#include "framework/Variables.h"

namespace vr {

namespace ui {
class LocalizedText;
}

class ReachabilityModal : public ModalView {
public:
    ReachabilityModal()
        : ModalView({.useBrickBG = false,
                     .allowFullScreenDismiss = false,
                     .close = CloseVariant::DestroyInactive}) {}
    std::string TypeName() const override { return "ReachabilityModal"; }
    void Bind(engine::AssetBinder& binder) override;

    CharacterPartyVariable* SO_CharacterParty = nullptr;
    DebugTimescaleVariable* SO_CurrentTimescale = nullptr;
    // Read by the time scale's owner, which is asked to compute it again.
    BoolVariable* SO_GameTimeStoppedByPrompt = nullptr;
    GameEvent* SE_RequestUpdateCurrentTimescale = nullptr;
    GameEvent* SE_RemoveTopModalInStack = nullptr;
    // Their terms come with the template; the prompt never changes them.
    engine::Handle<ui::LocalizedText> HeaderLocalize;
    engine::Handle<ui::LocalizedText> BodyLocalize;
    engine::Handle<ui::LocalizedText> ButtonLocalize;

    void RenderContents(engine::Node* parent) override;
    void OnRetryButtonSelected();
    void TogglePause(bool pause);

    // Whether showing this prompt has set the game's time scale to 0.
    bool StoppedGameTime() const { return stoppedGameTime_; }

private:
    bool stoppedGameTime_ = false;
};

}  // namespace vr
