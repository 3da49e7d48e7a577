#pragma once

#include "platform/engine/Routine.h"
#include "platform/engine/Time.h"

#include <functional>

namespace vr::ui {

// Curves over u in [0, 1] (held at the ends) and tween routines on top.
// EaseInOut is the cubic with flat ends (3u² − 2u³), the same as SmoothStep;
// both names exist because screens ask for either.
enum class Ease { Linear, EaseInOut, SmoothStep };

float Evaluate(Ease ease, float u);
float Lerp(float from, float to, float t);

// A routine that moves a value from `from` to `to` over `seconds` of game
// time (real time when unscaled): each frame it adds the frame time, then
// sets the curve's value; at the end it sets `to` exactly.
engine::Routine Tween(const engine::Time& time, float from, float to, float seconds, Ease ease,
                      std::function<void(float)> set, bool unscaled = false);

}  // namespace vr::ui
