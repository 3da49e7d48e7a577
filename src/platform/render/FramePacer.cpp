/*
 * Times frames on a steady clock and sleeps off what is left of the target frame time.
 */
#include "platform/render/FramePacer.h"

#include <algorithm>
#include <thread>

namespace vr::render {

FramePacer::FramePacer(int targetFps) : targetFps_(targetFps), last_(Clock::now()) {}

double FramePacer::SleepFor(int targetFps, double elapsed) {
    if (targetFps <= 0) {
        return 0.0;
    }
    // At 60 fps a frame that ran 0.010 s sleeps about 0.0067 s; one that ran 0.020 s sleeps 0.
    return std::max(0.0, 1.0 / targetFps - elapsed);
}

float FramePacer::EndFrame() {
    const double elapsed = std::chrono::duration<double>(Clock::now() - last_).count();
    if (const double sleep = SleepFor(targetFps_, elapsed); sleep > 0.0) {
        std::this_thread::sleep_for(std::chrono::duration<double>(sleep));
    }
    // The clock is read again because a sleep can overrun. last_ takes the uncapped time, so after
    // a 2 s stall the caller gets 0.25 and the rest is dropped.
    const Clock::time_point now = Clock::now();
    const double delta = std::chrono::duration<double>(now - last_).count();
    last_ = now;
    return std::min(static_cast<float>(delta), kMaxDelta);
}

}  // namespace vr::render
