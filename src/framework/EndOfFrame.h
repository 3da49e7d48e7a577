#pragma once

// Deferring work to the end of the current frame, after every handler of the
// frame has run: the moment at which a component stops listening for a reply
// that has just been delivered.

#include <functional>

namespace vr::engine {
class Component;
}

namespace vr {

// Runs the given work at the end of the current frame.
using EndOfFrameScheduler = std::function<void(std::function<void()>)>;

// The engine's form: a routine of owner that waits for the end of the frame.
// Like every routine it ends with its owner, so the work is dropped when the
// owner is disabled first (its OnDisable stops listening itself).
EndOfFrameScheduler EndOfFrameOf(engine::Component& owner);

}  // namespace vr
