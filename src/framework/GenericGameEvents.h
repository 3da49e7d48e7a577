#pragma once

// The generic events of one, two and three arguments of any types. They are
// the same mechanism as every other event: an instantiation is the very
// class of a named alias or typed event with those argument types, so a
// listener made for the generic form works with the alias and the reverse.

#include "framework/BasicGameEvent.h"

namespace vr {

template <class T>
using GameEventOfT = BasicGameEvent<T>;
template <class T, class R>
using GameEventOfTAndR = BasicGameEvent<T, R>;
template <class T, class R, class S>
using GameEventOfTAndRAndS = BasicGameEvent<T, R, S>;

template <class T>
using IGameEventOfTListener = IBasicGameEventListener<T>;
template <class T, class R>
using IGameEventOfTAndRListener = IBasicGameEventListener<T, R>;
template <class T, class R, class S>
using IGameEventOfTAndRAndSListener = IBasicGameEventListener<T, R, S>;

template <class T>
using GameEventOfTListener = BasicGameEventListener<T>;
template <class T, class R>
using GameEventOfTAndRListener = BasicGameEventListener<T, R>;
template <class T, class R, class S>
using GameEventOfTAndRAndSListener = BasicGameEventListener<T, R, S>;

}  // namespace vr
