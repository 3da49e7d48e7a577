#pragma once

// Short builders for animation clips and controller transitions written in code.

#include "platform/ui/Animator.h"

#include <initializer_list>
#include <string>

namespace vr::ui {

// A linear track of one property of the node at `path` below the animator's
// node (its own node when empty).
inline AnimationClip::Track AnimationTrack(AnimationClip::Property property,
                                           std::initializer_list<AnimationClip::Key> keys,
                                           const std::string& path = {}) {
    AnimationClip::Track track;
    track.path = path;
    track.property = property;
    track.keys = keys;
    return track;
}

// From any state to `to` when the trigger is set.
inline AnimatorController::Transition OnTrigger(const std::string& trigger, const std::string& to) {
    AnimatorController::Transition t;
    t.to = to;
    t.trigger = trigger;
    return t;
}

// From `from` to `to` when the clip of `from` has played to its end.
inline AnimatorController::Transition AtClipEnd(const std::string& from, const std::string& to) {
    AnimatorController::Transition t;
    t.from = from;
    t.to = to;
    t.onClipEnd = true;
    return t;
}

}  // namespace vr::ui
