/*
 * Gathers real frame time in t_ and charges it to the party's remaining seconds in lumps of at
 * least one second, raising the event after each charge.
 */
#include "chests/AutoChestCountdown.h"

#include "characters/records/CharacterParty.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Time.h"

namespace vr {

void AutoChestCountdown::Bind(engine::AssetBinder& b) {
    b.Field("SO_CharacterParty", SO_CharacterParty);
    b.Field("SO_ActivelyInCombat", SO_ActivelyInCombat);
    b.Field("SE_AutoChestTimeUpdated", SE_AutoChestTimeUpdated);
}

void AutoChestCountdown::Update() {
    Tick(GetTime().unscaledDeltaTime(), GetTime().timeScale());
}

void AutoChestCountdown::Tick(float unscaledDt, float timeScale) {
    const auto party = SO_CharacterParty ? SO_CharacterParty->Value : nullptr;
    const bool inCombat = SO_ActivelyInCombat && SO_ActivelyInCombat->Value;
    // Negating the comparison makes a NaN remainder count as none left. Stopping also drops the
    // uncharged part of a second.
    if (!party || !inCombat || !(party->AutoChestSecondsRemaining > 0.0f)) {
        t_ = 0.0f;
        return;
    }
    // A pause keeps the partial second, unlike the reset above.
    if (timeScale == 0.0f) {
        return;
    }
    t_ += unscaledDt;
    if (t_ >= 1.0f) {
        // Charging t_ rather than 1 keeps the overshoot: 0.98 + 0.05 takes off 1.03.
        party->AutoChestSecondsRemaining -= t_;
        t_ = 0.0f;
        if (SE_AutoChestTimeUpdated) {
            SE_AutoChestTimeUpdated->Raise();
        }
    }
}

}  // namespace vr
