#pragma once

// The motion of a section slide and a page move: from where the rectangle
// stands to the target along smooth-step, half a second for every
// `unitsPerHalfSecond` of the longer axis of travel, driven by real frame
// time. Two positions count as equal when their squared distance is below
// 1e-10; a slide of zero length ends before its first step.

#include "platform/ui/Vec2.h"

namespace vr {

bool SamePosition(ui::Vec2 a, ui::Vec2 b);

class EasedSlide {
public:
    // horizontalUnits applies when the travel is mostly horizontal, else
    // verticalUnits.
    EasedSlide(ui::Vec2 start, ui::Vec2 target, float horizontalUnits, float verticalUnits);

    bool Running() const { return !SamePosition(running_, target_) && t_ < 1.0f; }
    // One frame: the position for the fraction reached so far, then the
    // fraction moves on by the frame's real duration.
    ui::Vec2 Step(float unscaledDelta);
    float Duration() const { return duration_; }
    ui::Vec2 Target() const { return target_; }

private:
    ui::Vec2 start_;
    ui::Vec2 target_;
    ui::Vec2 running_;
    float t_ = 0.0f;
    float duration_ = 0.0f;
};

}  // namespace vr
