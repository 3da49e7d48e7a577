#pragma once

// The lifetime token of an owner that awaits: the owner holds a shared flag
// and clears or drops it when it goes; a step resumed after a wait asks
// IsAlive with its weak copy before it touches the owner again.

#include <memory>

namespace vr {

inline bool IsAlive(const std::weak_ptr<bool>& alive) {
    const auto life = alive.lock();
    return life && *life;
}

}  // namespace vr
