#pragma once

// One breadcrumb arrow: AnimateIn fires the animator's "Open" trigger and
// AnimateOut its "Close" trigger, every time, whatever the arrow shows.

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

#include <string>

namespace vr {

namespace ui {
class Animator;
class Image;
}  // namespace ui

class BreadcrumbWidget : public engine::Component {
public:
    engine::Handle<ui::Image> StretchingImage;
    engine::Handle<ui::Image> ArrowImage;
    engine::Handle<ui::Animator> ArrowAnimator;

    std::string TypeName() const override { return "BreadcrumbWidget"; }

    void AnimateIn();
    void AnimateOut();
};

}  // namespace vr
