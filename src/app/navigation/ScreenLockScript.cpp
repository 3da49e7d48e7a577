/*
 * Answers the go button by raising the tap and page-swipe requests, followed by at most one
 * navigation request. An event that was not bound is skipped.
 */
#include "app/navigation/ScreenLockScript.h"

#include "app/navigation/SubMatrixScreen.h"
#include "platform/engine/Asset.h"

namespace vr {

void ScreenLockScript::Bind(engine::AssetBinder& binder) {
    binder.Field("SE_RequestSetSubscreenByName", SE_RequestSetSubscreenByName);
    binder.Field("SE_NavigateToSubscreenAndSection", SE_NavigateToSubscreenAndSection);
    binder.Field("SE_RequestPlayButtonTap", SE_RequestPlayButtonTap);
    binder.Field("SE_RequestPlayPageSwipe", SE_RequestPlayPageSwipe);
}

void ScreenLockScript::OnGoButtonSelected() {
    if (SE_RequestPlayButtonTap) {
        SE_RequestPlayButtonTap->Raise();
    }
    if (SE_RequestPlayPageSwipe) {
        SE_RequestPlayPageSwipe->Raise();
    }
    // A set name decides alone: the method returns even if the by-name event is unbound, so the
    // fixed screen is used only while the name is NotSet.
    if (NavToScreenName != SubscreenName::NotSet) {
        if (SE_RequestSetSubscreenByName) {
            SE_RequestSetSubscreenByName->Raise(NavToScreenName);
        }
        return;
    }
    if (SubMatrixScreen* screen = NavigateToScreen.Get(); screen && SE_NavigateToSubscreenAndSection) {
        SE_NavigateToSubscreenAndSection->Raise(screen);
    }
}

}  // namespace vr
