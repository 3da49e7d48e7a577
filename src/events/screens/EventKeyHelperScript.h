#pragma once

// The player's event keys and the countdown to the next free key. When the
// countdown has run out it asks the event manager, once, for the keys due;
// that request stays open until the balance changes or the manager says it
// has ended, so a request that pays nothing never stops the countdown for
// good. The countdown runs in unscaled time: every second, or every 30 s
// while more than 2 hours remain.

#include "data/catalogue/records/GameDataHolders.h"
#include "data/gateway/FirebasePlayerDataVariable.h"
#include "events/records/EventHolders.h"
#include "events/screens/EventScreenParts.h"
#include "framework/GameEvent.h"
#include "framework/ListenerTable.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

#include <chrono>
#include <cstdint>

namespace vr {

namespace ui {
class LocalizedText;
}

class EventKeyHelperScript : public engine::Component {
public:
    EventKeyHelperScript();
    std::string TypeName() const override { return "EventKeyHelperScript"; }
    void Bind(engine::AssetBinder& binder) override;

    VersionConfigVariable* SO_VersionConfig = nullptr;
    FirebasePlayerDataVariable* SO_FirebasePlayerData = nullptr;
    PlayerEventStatusVariable* SO_PlayerEventStatus = nullptr;
    engine::Handle<ui::LocalizedText> EventKeyParams;
    // Its node is the countdown line.
    engine::Handle<ui::LocalizedText> TimeLeftParams;
    GameEvent* SE_FirebasePlayerDataUpdated = nullptr;
    GameEvent* SE_RequestRewardEventKeys = nullptr;
    GameEvent* SE_EventKeyRequestEnded = nullptr;
    // The countdown line follows the status at once (it hides outside the event).
    GameEvent* SE_PlayerEventStatusUpdated = nullptr;

    void OnFirebasePlayerDataUpdated();
    void OnKeyRequestEnded();
    void UpdateKeyTime();
    // The per-frame step, with the frame's unscaled seconds.
    void Step(float unscaledSeconds);

    bool RequestInFlight() const { return eventKeyRequestInFlight; }
    std::chrono::seconds TimeRemaining() const { return timeRemaining; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    ListenerTable listeners_;
    std::int32_t lastStoredKeyQuantity = 0;
    std::chrono::seconds timeRemaining{0};
    bool eventKeyRequestInFlight = false;
    event_screens::IntervalTicker ticker_;
};

}  // namespace vr
