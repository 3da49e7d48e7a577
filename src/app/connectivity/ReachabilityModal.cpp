/*
 * Stops game time when the prompt is rendered and lets Retry ask for its removal. The pause goes
 * through the shared ToggleGamePause, and stoppedGameTime_ records it for the watchdog to read.
 */
#include "app/connectivity/ReachabilityModal.h"

#include "app/connectivity/GameTimeScale.h"
#include "app/connectivity/Reachability.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Engine.h"

namespace vr {

void ReachabilityModal::Bind(engine::AssetBinder& binder) {
    ModalView::Bind(binder);
    binder.Field("SO_CharacterParty", SO_CharacterParty);
    binder.Field("SO_CurrentTimescale", SO_CurrentTimescale);
    binder.Field("SO_GameTimeStoppedByPrompt", SO_GameTimeStoppedByPrompt);
    binder.Field("SE_RequestUpdateCurrentTimescale", SE_RequestUpdateCurrentTimescale);
    binder.Field("SE_RemoveTopModalInStack", SE_RemoveTopModalInStack);
}

void ReachabilityModal::RenderContents(engine::Node* parent) {
    TogglePause(true);
    stoppedGameTime_ = true;
    ModalView::RenderContents(parent);
}

void ReachabilityModal::OnRetryButtonSelected() {
    PlayTap();
    // Asks the device afresh instead of using the watchdog's last value, so Retry can succeed
    // before the watchdog's next Update. While the device is offline, the tap sound is the only
    // effect.
    if (Reachability::IsReachable(Reachability::DeviceReachability()) && SE_RemoveTopModalInStack) {
        SE_RemoveTopModalInStack->Raise();
    }
}

void ReachabilityModal::TogglePause(bool pause) {
    ToggleGamePause(GetEngine().GetTime(), pause, SO_CurrentTimescale, SO_CharacterParty, SO_GameTimeStoppedByPrompt,
                    SE_RequestUpdateCurrentTimescale);
}

}  // namespace vr
