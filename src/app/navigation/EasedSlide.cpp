/*
 * Computes slide positions from a time fraction, which Step advances only after using it.
 */
#include "app/navigation/EasedSlide.h"

#include "platform/ui/Tween.h"

#include <algorithm>
#include <cmath>

namespace vr {

bool SamePosition(ui::Vec2 a, ui::Vec2 b) {
    const ui::Vec2 d = a - b;
    return static_cast<double>(d.x) * d.x + static_cast<double>(d.y) * d.y < 1e-10;
}

EasedSlide::EasedSlide(ui::Vec2 start, ui::Vec2 target, float horizontalUnits, float verticalUnits)
    : start_(start), target_(target), running_(start) {
    const ui::Vec2 delta = target - start;
    const float dx = std::fabs(delta.x);
    const float dy = std::fabs(delta.y);
    const float units = dx > dy ? horizontalUnits : verticalUnits;
    // At 576 units per half second, a longer axis of 1152 gives 1152 / 576 * 0.5 = 1 second.
    duration_ = std::max(dx, dy) / units * 0.5f;
}

ui::Vec2 EasedSlide::Step(float unscaledDelta) {
    const float e = ui::Evaluate(ui::Ease::SmoothStep, std::clamp(t_, 0.0f, 1.0f));
    running_ = start_ + (target_ - start_) * e;
    // A zero duration ends the slide here instead of dividing by zero.
    t_ = duration_ > 0.0f ? t_ + unscaledDelta / duration_ : 1.0f;
    return running_;
}

}  // namespace vr
