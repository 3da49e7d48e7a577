#pragma once

// The moving parts the combat gauges share: the fraction a bar shows, the
// bar's slide to a new width and the count of a hit-point text. Both tweens
// are stepped by their owner with the frame's scaled time, so a frozen game
// freezes them too.

#include <cstdint>
#include <string>

namespace vr {

// value / cap in [0, 1]; a cap of 0 or below shows an empty bar, never NaN.
float GaugeFraction(std::int64_t value, std::int64_t cap);

// Hit points in the short format of 64-bit integers; below 0 shows 0.
std::string HpNumberText(std::int64_t hp);

// A bar width sliding in a straight line from where it stood to a target.
class BarTween {
public:
    void Start(float fromWidth, float toWidth, float duration);
    void Stop() { running_ = false; }
    bool Running() const { return running_; }
    // The width for this frame; the tween ends on the frame it reaches the target.
    float Step(float dt);

private:
    bool running_ = false;
    float from_ = 0.0f;
    float to_ = 0.0f;
    float duration_ = 0.0f;
    float t_ = 0.0f;
};

// A number counted in whole steps from one value to another, written as
// prefix + number + suffix. A new Start replaces a count in progress.
class CountTween {
public:
    void Start(std::int64_t from, std::int64_t to, float duration, std::string prefix, std::string suffix);
    bool Running() const { return running_; }
    // The text for this frame; the last step writes the target.
    std::string Step(float dt);

private:
    std::string Text(std::int64_t value) const { return prefix_ + HpNumberText(value) + suffix_; }

    bool running_ = false;
    std::int64_t from_ = 0;
    std::int64_t to_ = 0;
    float duration_ = 0.0f;
    float t_ = 0.0f;
    std::string prefix_;
    std::string suffix_;
};

}  // namespace vr
