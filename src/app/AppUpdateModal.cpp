/*
 * Fills the update prompt and answers its two buttons. UpdateVisual reads UpdateRequired and both
 * version records at the moment of the call, so it has to run again after any of them changes.
 */
#include "app/AppUpdateModal.h"

#include "data/gateway/BuildNumber.h"
#include "data/gateway/PlatformVersionInfo.h"
#include "platform/engine/Asset.h"
#include "platform/ui/Button.h"
#include "platform/ui/LocalizedText.h"

namespace vr {

void AppUpdateModal::Bind(engine::AssetBinder& binder) {
    ModalView::Bind(binder);
    binder.Field("SO_BuildNumber", SO_BuildNumber);
    binder.Field("SO_PlatformVersionInfo", SO_PlatformVersionInfo);
    binder.Field("SE_RemoveModalView", SE_RemoveModalView);
}

void AppUpdateModal::UpdateVisual() {
    if (CancelButton) {
        CancelButton->GetNode().SetActive(!UpdateRequired);
    }
    if (!VersionParams) {
        return;
    }
    const BuildNumber* build = SO_BuildNumber ? SO_BuildNumber->Value.get() : nullptr;
    const PlatformVersionInfo* versions =
        SO_PlatformVersionInfo ? SO_PlatformVersionInfo->Value.get() : nullptr;
    // A missing record gives an empty string, so the label never keeps an earlier version number.
    VersionParams->SetParameter("oldver", build ? build->mobileBuildVersion() : std::string());
    VersionParams->SetParameter("newver", versions ? versions->RecoVersion : std::string());
}

void AppUpdateModal::OnCancelButtonSelected() {
    PlayTap();
    if (SE_RemoveModalView) {
        // The modal only asks to be removed, passing itself; taking it off the stack is left to
        // the event's listeners.
        SE_RemoveModalView->Raise(this);
    }
}

void AppUpdateModal::OnGoButtonSelected() {
    PlayTap();
    if (Links) {
        Links->Open(Links->StoreUrl);
    }
}

}  // namespace vr
