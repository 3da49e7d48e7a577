/*
 * Makes a scheduler that starts one routine on the owner per call; it holds the owner by
 * reference, so the owner must outlive it.
 */
#include "framework/EndOfFrame.h"

#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"

#include <utility>

namespace vr {

namespace {

// Taken by value, so the suspended routine keeps the work alive itself.
engine::Routine RunAtEndOfFrame(std::function<void()> work) {
    co_await engine::EndOfFrame{};
    work();
}

}  // namespace

EndOfFrameScheduler EndOfFrameOf(engine::Component& owner) {
    return [&owner](std::function<void()> work) { owner.StartRoutine(RunAtEndOfFrame(std::move(work))); };
}

}  // namespace vr
