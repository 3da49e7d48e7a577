/*
 * Slides a sub-menu open or shut with coroutines that set its height frame by frame. Showing,
 * hiding and the timer each keep a handle, through which a repeated call stops its predecessor;
 * hiding also cancels the timer, while showing leaves it running. Enabling the component starts a
 * closing at once.
 */
#include "app/navigation/SubNavController.h"

#include "platform/engine/Node.h"
#include "platform/engine/Time.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Tween.h"

#include <algorithm>

namespace vr {

void SubNavController::OnEnable() {
    HideSubMenu(0.0f);
}

ui::RectTransform* SubNavController::Rect() const {
    return GetNode().GetComponent<ui::RectTransform>();
}

void SubNavController::ShowSubMenu(float delay) {
    animateIn.Stop();
    animateIn = StartRoutine(Animate(delay, true));
}

void SubNavController::HideSubMenu(float delay) {
    animateOut.Stop();
    hider.Stop();
    animateOut = StartRoutine(Animate(delay, false));
}

void SubNavController::SetHiderTimer(float delay) {
    hider.Stop();
    hider = StartRoutine(Hider(delay));
}

void SubNavController::DisableHider() {
    hider.Stop();
}

engine::Routine SubNavController::Hider(float delay) {
    co_await engine::WaitForSecondsRealtime{delay};
    // The closing stops this timer; drop the handle first so it does not stop
    // the routine that is running it.
    hider = {};
    HideSubMenu(0.0f);
}

engine::Routine SubNavController::Animate(float delay, bool open) {
    if (delay > 0.0f) {
        co_await engine::WaitForSecondsRealtime{delay};
    }
    // The opposite animation is stopped after the delay, not at the call, so a running close
    // carries on until a delayed open really starts.
    if (open) {
        animateOut.Stop();
    } else {
        animateIn.Stop();
    }
    ui::RectTransform* rect = Rect();
    if (!rect) {
        co_return;
    }
    const float target = open ? maxHeight : minHeight;
    // Starting from the present height keeps a reversal from jumping: closed while at 80 of 200,
    // the menu eases from 80 to minHeight.
    const float start = rect->height();
    float elapsed = 0.0f;
    while (elapsed < AnimationSeconds) {
        elapsed += GetTime().unscaledDeltaTime();
        const float u = std::min(elapsed / AnimationSeconds, 1.0f);
        rect->SetHeight(start + (target - start) * ui::Evaluate(ui::Ease::SmoothStep, u));
        co_await engine::NextFrame{};
    }
    rect->SetHeight(target);
    CurrentNavStateOpen = open;
}

}  // namespace vr
