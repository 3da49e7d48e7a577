/*
 * Counts frames against real time: at the default rate a window is 0.25 seconds, and 16 frames in
 * 0.256 seconds store 62.5.
 */
#include "app/navigation/FPS.h"

#include "platform/engine/Time.h"

namespace vr {

void FPS::Update() {
    ++frameCount;
    deltaTime += GetTime().unscaledDeltaTime();
    const float window = 1.0f / updateRateSeconds;
    if (deltaTime > window) {
        if (CurrentFPS.Variable) {
            CurrentFPS.Variable->Value = static_cast<float>(frameCount) / deltaTime;
        }
        frameCount = 0;
        deltaTime -= window;
    }
}

}  // namespace vr
