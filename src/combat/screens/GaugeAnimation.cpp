/*
 * Computes what a hit-point bar and its number show, at rest and while they move. Start stores the
 * end points and resets the clock, and each Step returns one frame's value and advances that
 * clock. A finished tween goes on returning its target.
 */
#include "combat/screens/GaugeAnimation.h"

#include "common/LongFormatter.h"

#include <algorithm>
#include <cmath>

namespace vr {

float GaugeFraction(std::int64_t value, std::int64_t cap) {
    if (cap <= 0 || value <= 0) {
        return 0.0f;
    }
    // 50 of 200 gives 0.25; a value above the cap, such as 250 of 200, is held at 1.
    return std::clamp(static_cast<float>(value) / static_cast<float>(cap), 0.0f, 1.0f);
}

std::string HpNumberText(std::int64_t hp) {
    return LongFormatter::FormatNumberString(std::max<std::int64_t>(hp, 0), 10, true);
}

void BarTween::Start(float fromWidth, float toWidth, float duration) {
    running_ = true;
    from_ = fromWidth;
    to_ = toWidth;
    duration_ = duration;
    t_ = 0.0f;
}

float BarTween::Step(float dt) {
    if (!running_) {
        return to_;
    }
    if (duration_ <= 0.0f || t_ / duration_ >= 1.0f) {
        running_ = false;
        return to_;
    }
    // The width is taken before the clock moves, so the first frame still shows the starting
    // width.
    const float width = from_ + (to_ - from_) * (t_ / duration_);
    t_ += dt;
    return width;
}

void CountTween::Start(std::int64_t from, std::int64_t to, float duration, std::string prefix,
                       std::string suffix) {
    running_ = true;
    from_ = std::max<std::int64_t>(from, 0);
    to_ = std::max<std::int64_t>(to, 0);
    duration_ = duration;
    t_ = 0.0f;
    prefix_ = std::move(prefix);
    suffix_ = std::move(suffix);
}

std::string CountTween::Step(float dt) {
    if (!running_ || from_ == to_ || duration_ <= 0.0f || t_ / duration_ >= 1.0f) {
        running_ = false;
        return Text(to_);
    }
    // The count's clock runs at twice the frame time, so the number settles
    // about halfway through the bar's slide.
    t_ += dt;
    // With 0.1 s frames and a 0.5 s duration, k is 0.2, 0.6 and then 1.
    const float k = std::min(t_ / duration_, 1.0f);
    const double line = static_cast<double>(from_) + static_cast<double>(to_ - from_) * k;
    const std::int64_t shown = k >= 1.0f ? to_ : static_cast<std::int64_t>(std::nearbyint(line));
    t_ += dt;
    return Text(shown);
}

}  // namespace vr
