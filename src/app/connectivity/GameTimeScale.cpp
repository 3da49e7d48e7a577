/*
 * Works out the running time scale and applies a pause or a restart in a fixed order: flag, scale,
 * request to recompute.
 */
#include "app/connectivity/GameTimeScale.h"

#include "app/records/DebugTimescale.h"
#include "characters/records/CharacterParty.h"
#include "platform/engine/Time.h"

namespace vr {

float RunningTimeScale(const DebugTimescaleVariable* timescale, const CharacterPartyVariable* party) {
    if (timescale && timescale->Value && party && party->Value) {
        // The buff is added, not multiplied: an amount of 2 with a buff of 0.5 gives 2.5.
        return timescale->Value->TimescaleAmount + party->Value->GameSpeedBuff;
    }
    return 1.0f;
}

void ToggleGamePause(engine::Time& time, bool pause, const DebugTimescaleVariable* timescale,
                     const CharacterPartyVariable* party, BoolVariable* stoppedByPrompt, GameEvent* recompute) {
    // Set before the event is raised, so that whoever recomputes already finds the new state.
    if (stoppedByPrompt) {
        stoppedByPrompt->Value = pause;
    }
    // Right even before the owner has what it computes from (a prompt during the loading).
    time.setTimeScale(pause ? 0.0f : RunningTimeScale(timescale, party));
    if (recompute) {
        recompute->Raise();
    }
}

}  // namespace vr
