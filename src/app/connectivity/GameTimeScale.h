#pragma once

// The one rule for stopping and restarting game time around a prompt: a
// stop sets the time scale to 0; a restart sets it to the selected time
// scale's amount plus the party's game-speed buff when both are known, else
// to 1. The time scale's owner (the character tracker, which composes every
// factor of it) is then asked to compute it again at once, and holds it at 0
// while `stoppedByPrompt` is set: its next computation never starts a
// stopped game, and a restart takes every factor at once.

#include "framework/GameEvent.h"
#include "framework/Variables.h"

namespace vr {

namespace engine {
class Time;
}

float RunningTimeScale(const DebugTimescaleVariable* timescale, const CharacterPartyVariable* party);

void ToggleGamePause(engine::Time& time, bool pause, const DebugTimescaleVariable* timescale,
                     const CharacterPartyVariable* party, BoolVariable* stoppedByPrompt, GameEvent* recompute);

}  // namespace vr
