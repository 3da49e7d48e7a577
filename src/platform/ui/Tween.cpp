/*
 * Evaluates easing curves and moves a value along them, one step after each frame.
 */
#include "platform/ui/Tween.h"

#include "platform/engine/Time.h"

#include <algorithm>

namespace vr::ui {

float Evaluate(Ease ease, float u) {
    u = std::clamp(u, 0.0f, 1.0f);
    switch (ease) {
        case Ease::Linear:
            return u;
        case Ease::EaseInOut:
        case Ease::SmoothStep:
            return u * u * (3.0f - 2.0f * u);
    }
    return u;
}

float Lerp(float from, float to, float t) {
    return from + (to - from) * t;
}

engine::Routine Tween(const engine::Time& time, float from, float to, float seconds, Ease ease,
                      std::function<void(float)> set, bool unscaled) {
    float elapsed = 0.0f;
    set(from);
    // A duration of zero or less skips the loop, so the end value follows at once. `time` is held
    // by reference over the frames and must outlive the routine.
    while (elapsed < seconds) {
        co_await engine::NextFrame{};
        elapsed += unscaled ? time.unscaledDeltaTime() : time.deltaTime();
        set(Lerp(from, to, Evaluate(ease, elapsed / seconds)));
    }
    set(to);
}

}  // namespace vr::ui
