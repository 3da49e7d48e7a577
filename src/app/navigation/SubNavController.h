#pragma once

// A footer button's sliding sub-menu. Its height eases between minHeight and
// maxHeight over 0.3 s of real time. At most one opening, one closing and
// one auto-hide timer run at once; a new one of a kind replaces the old one,
// and an animation that gets under way stops the opposite one. The open
// state changes only when an animation finishes.

#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"

#include <string>

namespace vr {

namespace ui {
class RectTransform;
}

class SubNavController : public engine::Component {
public:
    static constexpr float AnimationSeconds = 0.3f;

    bool CurrentNavStateOpen = false;
    float minHeight = 0.0f;
    float maxHeight = 0.0f;

    std::string TypeName() const override { return "SubNavController"; }

    void ShowSubMenu(float delay);
    void HideSubMenu(float delay);
    void SetHiderTimer(float delay);
    void DisableHider();
    ui::RectTransform* Rect() const;

    bool IsHiderPending() const { return hider.IsRunning(); }

protected:
    void OnEnable() override;

private:
    engine::Routine Hider(float delay);
    engine::Routine Animate(float delay, bool open);

    engine::RoutineHandle hider;
    engine::RoutineHandle animateIn;
    engine::RoutineHandle animateOut;
};

}  // namespace vr
