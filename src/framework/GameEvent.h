#pragma once

// The event that carries no argument, with its listener interface, its
// listener object and the engine's response list without arguments.

#include "framework/BasicGameEvent.h"
#include "framework/ResponseList.h"

namespace vr {

using GameEvent = BasicGameEvent<>;
using IGameEventListener = IBasicGameEventListener<>;
using GameEventListener = BasicGameEventListener<>;
using CueEvent = ResponseList<>;

}  // namespace vr
