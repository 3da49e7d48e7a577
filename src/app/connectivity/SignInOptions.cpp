#include "app/connectivity/SignInOptions.h"

#include "platform/engine/Asset.h"

namespace vr {

namespace {

void RaiseIfSet(GameEvent* gameEvent) {
    if (gameEvent) {
        gameEvent->Raise();
    }
}

}  // namespace

void SignInOptions::Bind(engine::AssetBinder& binder) {
    ModalView::Bind(binder);
    binder.Field("RemoveCurrentModalGameEvent", RemoveCurrentModalGameEvent);
    binder.Field("SE_RequestGoogleSignIn", SE_RequestGoogleSignIn);
    binder.Field("SE_RemoveModalStack", SE_RemoveModalStack);
    binder.Field("SE_SaveToCloud", SE_SaveToCloud);
    binder.Field("SE_RemoveTopModalInStack", SE_RemoveTopModalInStack);
}

void SignInOptions::OnGoogleSignInButtonSelected() {
    PlayTap();
    RaiseIfSet(SE_RequestGoogleSignIn);
}

void SignInOptions::OnSaveToCloudSelected() {
    PlayTap();
    RaiseIfSet(SE_SaveToCloud);
    RaiseIfSet(SE_RemoveModalStack);
}

void SignInOptions::OnBackButtonSelected() {
    PlayTap();
    RaiseIfSet(SE_RemoveTopModalInStack);
}

void SignInOptions::CloseModal() {
    // The modal system may call Close again while it handles the
    // announcement; the modal below must not be removed as well.
    if (IsClosing() || announced_) {
        return;
    }
    announced_ = true;
    RaiseIfSet(RemoveCurrentModalGameEvent);
    ModalView::CloseModal();
}

}  // namespace vr
