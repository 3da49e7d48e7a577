#pragma once

// The connectivity watchdog. Every frame it compares the device's internet
// reachability with the last kind it saw; after more than two scaled seconds
// unreachable it stacks one offline prompt (which stops game time). When a
// reachable kind returns it removes that prompt, by reference and only while
// the prompt is still up, and restarts game time only if its prompt stopped
// it: other modals and other pauses are never touched.

#include "app/connectivity/ReachabilityModal.h"
#include "app/modals/ModalTemplate.h"
#include "framework/GameEventAliases.h"
#include "framework/TypedEvents.h"
#include "framework/Variables.h"
#include "platform/engine/App.h"
#include "platform/engine/Component.h"

#include <string>

namespace vr {

class Reachability : public engine::Component {
public:
    static constexpr float kDelayForReachabilityPopup = 2.0f;

    CharacterPartyVariable* SO_CharacterParty = nullptr;
    DebugTimescaleVariable* SO_CurrentTimescale = nullptr;
    // Read by the time scale's owner, which is asked to compute it again.
    BoolVariable* SO_GameTimeStoppedByPrompt = nullptr;
    GameEvent* SE_RequestUpdateCurrentTimescale = nullptr;
    ModalTemplate<vr::ReachabilityModal> ReachabilityModal;
    GameEventOfIModalViewBool* SE_AddModalToStack = nullptr;
    GameEventIModalView* SE_RemoveModalView = nullptr;

    void Bind(engine::AssetBinder& binder) override;
    std::string TypeName() const override { return "Reachability"; }

    void OnLostInternetConnectionModal();
    void TogglePause(bool pause);

    // What the device reports now; not reachable when the app has none.
    static engine::NetworkReachability DeviceReachability();
    static bool IsReachable(engine::NetworkReachability kind);
    static std::string KindName(engine::NetworkReachability kind);

    bool ModalActive() const { return modalActive; }
    engine::NetworkReachability CurrentReach() const { return currentReach; }
    float SecondsAtCurrentReach() const { return secondsAtCurrentReach; }
    // The prompt requested last, while it lives.
    vr::ReachabilityModal* Prompt() const { return prompt_.Get(); }

protected:
    void Update() override;

private:
    void OnConnectionBack();

    bool modalActive = false;
    engine::NetworkReachability currentReach = engine::NetworkReachability::NotReachable;
    float secondsAtCurrentReach = 0.0f;
    const float delayForReachabilityPopup = kDelayForReachabilityPopup;
    engine::Handle<vr::ReachabilityModal> prompt_;
    bool promptStoppedTime_ = false;
};

}  // namespace vr
