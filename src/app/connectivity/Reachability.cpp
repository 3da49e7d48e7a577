/*
 * Watches the device's connection from Update, which either counts time at an unchanged reach or
 * handles a change. The count leads to OnLostInternetConnectionModal, which creates the prompt and
 * hands it to the modal system by event. A change to a reachable kind leads to OnConnectionBack,
 * which undoes both the prompt and its pause. The two share modalActive, prompt_ and
 * promptStoppedTime_, so they have to be set and cleared together.
 */
#include "app/connectivity/Reachability.h"

#include "app/connectivity/GameTimeScale.h"
#include "common/Debug.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Engine.h"

namespace vr {

void Reachability::Bind(engine::AssetBinder& binder) {
    binder.Field("SO_CharacterParty", SO_CharacterParty);
    binder.Field("SO_CurrentTimescale", SO_CurrentTimescale);
    binder.Field("SO_GameTimeStoppedByPrompt", SO_GameTimeStoppedByPrompt);
    binder.Field("SE_RequestUpdateCurrentTimescale", SE_RequestUpdateCurrentTimescale);
    binder.Field("SE_AddModalToStack", SE_AddModalToStack);
    binder.Field("SE_RemoveModalView", SE_RemoveModalView);
}

engine::NetworkReachability Reachability::DeviceReachability() {
    return engine::App::HasCurrent() ? engine::App::Current().InternetReachability()
                                     : engine::NetworkReachability::NotReachable;
}

bool Reachability::IsReachable(engine::NetworkReachability kind) {
    return kind == engine::NetworkReachability::ReachableViaCarrierDataNetwork ||
           kind == engine::NetworkReachability::ReachableViaLocalAreaNetwork;
}

std::string Reachability::KindName(engine::NetworkReachability kind) {
    switch (kind) {
        case engine::NetworkReachability::NotReachable:
            return "NotReachable";
        case engine::NetworkReachability::ReachableViaCarrierDataNetwork:
            return "ReachableViaCarrierDataNetwork";
        case engine::NetworkReachability::ReachableViaLocalAreaNetwork:
            return "ReachableViaLocalAreaNetwork";
    }
    // Reached for a value outside the enumerators, so the log still shows something: a 7 gives
    // "7".
    return std::to_string(static_cast<int>(kind));
}

void Reachability::Update() {
    // A prompt may be shown by the modal system after the frame it was asked for.
    if (vr::ReachabilityModal* prompt = prompt_.Get(); prompt && prompt->StoppedGameTime()) {
        // Copied while the prompt lives, because Retry can close it before the next Update sees
        // the connection. OnConnectionBack then still knows that time has to be restarted.
        promptStoppedTime_ = true;
    }
    const engine::NetworkReachability reach = DeviceReachability();
    if (reach == currentReach) {
        secondsAtCurrentReach += GetTime().deltaTime();
        // The comparison is strict: with steps of 0.5 the fourth gives 2.0 and does nothing, the
        // fifth gives 2.5 and asks for the prompt. modalActive keeps later frames from asking
        // again.
        if (secondsAtCurrentReach > delayForReachabilityPopup && !modalActive && !IsReachable(currentReach)) {
            OnLostInternetConnectionModal();
        }
        return;
    }
    Debug::LogFormat("Reachability changed - old: {0}, new: {1}", KindName(currentReach), KindName(reach));
    currentReach = reach;
    secondsAtCurrentReach = 0.0f;
    if (IsReachable(reach)) {
        // Also runs on a switch between two reachable kinds, where modalActive is already false
        // and nothing happens.
        OnConnectionBack();
    }
}

void Reachability::OnLostInternetConnectionModal() {
    // Set even if no prompt could be created, so a failed attempt is not repeated every frame.
    modalActive = true;
    promptStoppedTime_ = false;
    prompt_ = ReachabilityModal.Instantiate();
    if (vr::ReachabilityModal* prompt = prompt_.Get(); prompt && SE_AddModalToStack) {
        SE_AddModalToStack->Raise(prompt, true);
        // Catches a prompt that was rendered during the Raise; Update catches one rendered later.
        promptStoppedTime_ = prompt->StoppedGameTime();
    }
}

void Reachability::OnConnectionBack() {
    if (!modalActive) {
        return;
    }
    if (vr::ReachabilityModal* prompt = prompt_.Get(); IsLiveModal(prompt) && SE_RemoveModalView) {
        SE_RemoveModalView->Raise(prompt);
    }
    modalActive = false;
    prompt_ = nullptr;
    if (promptStoppedTime_) {
        promptStoppedTime_ = false;
        TogglePause(false);
    }
}

void Reachability::TogglePause(bool pause) {
    ToggleGamePause(GetEngine().GetTime(), pause, SO_CurrentTimescale, SO_CharacterParty, SO_GameTimeStoppedByPrompt,
                    SE_RequestUpdateCurrentTimescale);
}

}  // namespace vr
