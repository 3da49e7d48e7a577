/*
 * Fades a white image in and out without end, one alpha step per frame, and finishes when the
 * image's handle no longer resolves.
 */
#include "questing/screens/FooterPanelParts.h"

#include "platform/engine/Time.h"
#include "platform/ui/Image.h"

#include <algorithm>
#include <utility>

namespace vr {

namespace {

constexpr float kFadeSeconds = 0.5f;

// False once the image is gone.
bool SetWhite(const engine::Handle<ui::Image>& image, float alpha) {
    ui::Image* live = image.Get();
    if (!live) {
        return false;
    }
    live->color = {1.0f, 1.0f, 1.0f, alpha};
    return true;
}

}  // namespace

// The handle is taken by value, so the suspended routine keeps its own copy. The time is a
// reference and has to outlive the routine.
engine::Routine AnimateNotifier(engine::Handle<ui::Image> whichImage, const engine::Time& time) {
    for (;;) {
        for (const auto& [from, to] : {std::pair{0.0f, 1.0f}, std::pair{1.0f, 0.0f}}) {
            float elapsed = 0.0f;
            while (elapsed < kFadeSeconds) {
                elapsed += time.deltaTime();
                // The cap keeps a long frame from overshooting: at 0.2 seconds a frame, k runs
                // 0.4, 0.8, 1.
                const float k = std::min(1.0f, elapsed / kFadeSeconds);
                if (!SetWhite(whichImage, from + (to - from) * k)) {
                    co_return;
                }
                co_await engine::NextFrame{};
            }
            if (!SetWhite(whichImage, to)) {
                co_return;
            }
        }
        co_await engine::NextFrame{};
    }
}

}  // namespace vr
