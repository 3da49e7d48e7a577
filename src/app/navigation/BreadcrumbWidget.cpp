/*
 * Passes arrow requests on to the animator as triggers; when the handle yields no animator, a
 * request does nothing.
 */
#include "app/navigation/BreadcrumbWidget.h"

#include "platform/ui/Animator.h"

namespace vr {

void BreadcrumbWidget::AnimateIn() {
    if (ui::Animator* animator = ArrowAnimator.Get()) {
        animator->SetTrigger("Open");
    }
}

void BreadcrumbWidget::AnimateOut() {
    if (ui::Animator* animator = ArrowAnimator.Get()) {
        animator->SetTrigger("Close");
    }
}

}  // namespace vr
