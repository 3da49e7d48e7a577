/*
 * Turns each reported sub-screen into a change of the shared history and the two arrow events.
 * CurrentScreen remembers the last report, so that the next one knows what to push onto the back
 * list. Reports arrive only between OnEnable and OnDisable.
 */
#include "app/navigation/BreadcrumbManager.h"

#include "app/navigation/BreadcrumbHistory.h"
#include "app/navigation/SubMatrixScreen.h"
#include "platform/engine/Asset.h"

namespace vr {

void BreadcrumbManager::Bind(engine::AssetBinder& binder) {
    binder.Field("History", History);
    binder.Field("SE_CurrentBreadcrumbSubscreenUpdated", SE_CurrentBreadcrumbSubscreenUpdated);
    binder.Field("SE_ForwardWidgetAnimate", SE_ForwardWidgetAnimate);
    binder.Field("SE_BackWidgetAnimate", SE_BackWidgetAnimate);
}

void BreadcrumbManager::OnEnable() {
    updated_.Listen<&BreadcrumbManager::OnCurrentSubScreenUpdated>(this,
                                                                   SE_CurrentBreadcrumbSubscreenUpdated);
}

void BreadcrumbManager::OnDisable() {
    updated_.Stop<&BreadcrumbManager::OnCurrentSubScreenUpdated>(this, SE_CurrentBreadcrumbSubscreenUpdated);
}

void BreadcrumbManager::OnCurrentSubScreenUpdated(SubMatrixScreen* screen) {
    if (!History) {
        return;
    }
    History->ForwardHistory.clear();
    SubMatrixScreen* current = CurrentScreen.Get();
    // With no current screen, a null report or a repeat, nothing is pushed: from an empty start,
    // reports A, B, B leave [A] in the back list.
    if (current && screen && current != screen) {
        History->BackwardHistory.emplace_back(current);
        CurrentScreen = screen;
        if (SE_ForwardWidgetAnimate) {
            SE_ForwardWidgetAnimate->Raise(false);
        }
        if (SE_BackWidgetAnimate) {
            SE_BackWidgetAnimate->Raise(true);
        }
        return;
    }
    CurrentScreen = screen;
    if (SE_ForwardWidgetAnimate) {
        SE_ForwardWidgetAnimate->Raise(false);
    }
    // The back arrow closes only when there is nothing to go back to; otherwise it is left as it
    // was.
    if (History->BackwardHistory.empty() && SE_BackWidgetAnimate) {
        SE_BackWidgetAnimate->Raise(false);
    }
}

}  // namespace vr
