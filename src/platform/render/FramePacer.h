#pragma once

#include <chrono>

namespace vr::render {

// Holds a window's loop to a target frame rate: each EndFrame sleeps out what
// is left of the frame and reports the real time the frame took, capped so a
// stall (a breakpoint, a dragged window) does not leap the game clock.
// A target of 0 or less paces nothing (vsync may pace instead).
class FramePacer {
public:
    static constexpr float kMaxDelta = 0.25f;

    explicit FramePacer(int targetFps = 60);

    void SetTargetFps(int fps) { targetFps_ = fps; }
    int TargetFps() const { return targetFps_; }

    // Seconds since the previous call (or construction), after the sleep.
    float EndFrame();

    // How long to sleep when a frame of the target rate has run for elapsed seconds.
    static double SleepFor(int targetFps, double elapsed);

private:
    using Clock = std::chrono::steady_clock;
    int targetFps_;
    Clock::time_point last_;
};

}  // namespace vr::render
