/*
 * Shows the event key balance and the time to the next free key, and requests that key once it is
 * due. Update feeds Step, whose ticker calls UpdateKeyTime to work out the time left from the last
 * award. When it runs out, a request is raised and eventKeyRequestInFlight holds the ticks back. A
 * changed balance or the end of the request clears the flag, and the countdown resumes.
 */
#include "events/screens/EventKeyHelperScript.h"

#include "data/catalogue/records/VersionConfig.h"
#include "events/screens/EventScreenParts.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/ui/LocalizedText.h"

#include <string>

namespace vr {

EventKeyHelperScript::EventKeyHelperScript() {
    listeners_.Add(&SE_FirebasePlayerDataUpdated, [this] { OnFirebasePlayerDataUpdated(); });
    listeners_.Add(&SE_EventKeyRequestEnded, [this] { OnKeyRequestEnded(); });
    // This path skips the ticker and can run during a request, which is why UpdateKeyTime checks
    // the flag itself.
    listeners_.Add(&SE_PlayerEventStatusUpdated, [this] { UpdateKeyTime(); });
}

void EventKeyHelperScript::Bind(engine::AssetBinder& b) {
    b.Field("SO_VersionConfig", SO_VersionConfig);
    b.Field("SO_FirebasePlayerData", SO_FirebasePlayerData);
    b.Field("SO_PlayerEventStatus", SO_PlayerEventStatus);
    b.Field("SE_FirebasePlayerDataUpdated", SE_FirebasePlayerDataUpdated);
    b.Field("SE_RequestRewardEventKeys", SE_RequestRewardEventKeys);
    b.Field("SE_EventKeyRequestEnded", SE_EventKeyRequestEnded);
    b.Field("SE_PlayerEventStatusUpdated", SE_PlayerEventStatusUpdated);
}

void EventKeyHelperScript::OnEnable() {
    listeners_.Enable();
    // Read at once, since the balance may have changed while the listeners were off.
    OnFirebasePlayerDataUpdated();
}

void EventKeyHelperScript::OnDisable() {
    listeners_.Disable();
}

void EventKeyHelperScript::Update() {
    Step(GetEngine().GetTime().unscaledDeltaTime());
}

void EventKeyHelperScript::Step(float unscaledSeconds) {
    // The flag is tested first, so the ticker does not advance at all during a request.
    if (!eventKeyRequestInFlight && ticker_.Tick(unscaledSeconds)) {
        UpdateKeyTime();
    }
    ticker_.Follow(timeRemaining);
}

void EventKeyHelperScript::OnFirebasePlayerDataUpdated() {
    if (!SO_FirebasePlayerData || !SO_FirebasePlayerData->HasValue()) {
        return;
    }
    const std::int32_t balance = SO_FirebasePlayerData->Value()->EventKeyBalance;
    // An update that leaves the balance alone must not end a running request. Zero still passes,
    // so an empty balance is written even when the stored value is 0 too.
    if (balance == lastStoredKeyQuantity && balance != 0) {
        return;
    }
    lastStoredKeyQuantity = balance;
    if (ui::LocalizedText* keys = EventKeyParams.Get()) {
        keys->SetParameter("x", std::to_string(balance));
    }
    eventKeyRequestInFlight = false;
}

void EventKeyHelperScript::OnKeyRequestEnded() {
    // A request that paid nothing leaves the balance as it was; the
    // countdown goes on from the award time the record holds now.
    eventKeyRequestInFlight = false;
}

void EventKeyHelperScript::UpdateKeyTime() {
    engine::Node* line = TimeLeftParams ? &TimeLeftParams->GetNode() : nullptr;
    const auto record = SO_PlayerEventStatus ? SO_PlayerEventStatus->PlayerEvent : nullptr;
    // The record is tested before Status is read: a null SO_PlayerEventStatus gives a null record,
    // and the condition stops there.
    if (!SO_FirebasePlayerData || !SO_FirebasePlayerData->HasValue() || !record ||
        SO_PlayerEventStatus->Status != EventStatus::Participating) {
        if (line) {
            line->SetActive(false);
        }
        return;
    }
    if (line) {
        line->SetActive(true);
    }
    // Without an award time there is nothing to count from; taking 0 as a time would make the key
    // look long overdue and send a request at once.
    if (record->LastKeyAwardedTime == 0) {
        return;
    }
    const std::int64_t interval =
        SO_VersionConfig && SO_VersionConfig->Value ? SO_VersionConfig->Value->EventConfig.FreeKeyInterval : 0;
    const std::int64_t now = SO_FirebasePlayerData->RealCurrentTime().ToUnixTimeSeconds();
    // All values are in seconds. With an interval of 3600 and an award at 1000, a time of 2800
    // leaves 3600 - 1800 = 1800, and at 4600 nothing is left, so the key is due.
    timeRemaining = std::chrono::seconds(interval - (now - record->LastKeyAwardedTime));
    if (timeRemaining > std::chrono::seconds::zero()) {
        if (ui::LocalizedText* text = TimeLeftParams.Get()) {
            text->SetParameter("x", event_screens::CountdownText(timeRemaining));
            text->SetParameter("y", std::to_string(event_screens::KeysPerAward(record->EventKeyBoost)));
        }
        return;
    }
    if (!eventKeyRequestInFlight) {
        // Set before raising: a handler that finishes at once clears the flag, and setting it
        // afterwards would undo that and stop the ticks.
        eventKeyRequestInFlight = true;
        if (SE_RequestRewardEventKeys) {
            SE_RequestRewardEventKeys->Raise();
        }
    }
}

}  // namespace vr
