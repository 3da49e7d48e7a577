/*
 * Edits the opt-out flag in the shared player record and passes it to the gateway. The handlers
 * change the record and UpdateVisual redraws from it. UpdateVisual also takes the snapshot that
 * the X button restores, so it has to run before the first tick. The modal does not remove itself:
 * it raises an event for this view or for the whole stack.
 */
#include "app/CCPAOptOutModal.h"

#include "common/Debug.h"
#include "data/gateway/CurrentDataSource.h"
#include "data/gateway/FirebasePlayerDataVariable.h"
#include "data/gateway/IDataSource.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Routine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

namespace vr {

void CCPAOptOutModal::Bind(engine::AssetBinder& binder) {
    ModalView::Bind(binder);
    binder.Field("CurrentDataSource", CurrentDataSource);
    binder.Field("SO_FirebasePlayerData", SO_FirebasePlayerData);
    binder.Field("SE_RemoveModalView", SE_RemoveModalView);
    binder.Field("SE_RemoveModalStack", SE_RemoveModalStack);
}

bool CCPAOptOutModal::OptedOut() const {
    return SO_FirebasePlayerData && SO_FirebasePlayerData->Value()->HasOptedOut;
}

void CCPAOptOutModal::UpdateVisual() {
    // The test asks whether a snapshot is held, not what it says: a stored false counts as taken,
    // so the redraw after a tick does not overwrite it.
    if (!optedOutWhenOpened_) {
        optedOutWhenOpened_ = OptedOut();
    }
    if (CheckBoxImage) {
        CheckBoxImage->GetNode().SetActive(OptedOut());
    }
    if (OptBackInRect) {
        OptBackInRect->SetActive(false);
    }
    // With a Continue button the method ends here, so the opt-back-in hint stays hidden at
    // start-up.
    if (ContinueButton) {
        ContinueButton->SetInteractable(OptedOut());
        return;
    }
    const bool accepted = SO_FirebasePlayerData && SO_FirebasePlayerData->Value()->HasAcceptedTerms;
    if (OptedOut() && !accepted && OptBackInRect) {
        OptBackInRect->SetActive(true);
    }
}

void CCPAOptOutModal::OnCheckboxSelected() {
    PlayTap();
    if (!SO_FirebasePlayerData) {
        return;
    }
    FirebasePlayerData& record = *SO_FirebasePlayerData->Value();
    record.HasOptedOut = !record.HasOptedOut;
    if (!startupConfiguration()) {
        IDataSource* gateway = CurrentDataSource ? CurrentDataSource->GameDataGateway() : nullptr;
        if (!gateway) {
            Debug::LogError("No data gateway: the opt-out is not written");
        } else {
            gateway->UpdateOptOutNoReset(record.HasOptedOut);
            // Example: opted out and terms not accepted; the tick is removed, both flags would now
            // be false, so the acceptance is set and written too.
            if (!record.HasOptedOut && !record.HasAcceptedTerms) {
                record.HasAcceptedTerms = true;
                gateway->UpdateTermsAcceptanceNoReset(true);
            }
        }
    }
    UpdateVisual();
}

void CCPAOptOutModal::OnContinueButtonSelected() {
    PlayTap();
    if (IsClosing()) {
        return;
    }
    IDataSource* gateway = CurrentDataSource ? CurrentDataSource->GameDataGateway() : nullptr;
    if (!gateway) {
        Debug::LogError("No data gateway: the opt-out is not written");
    } else {
        gateway->UpdateOptOut(OptedOut());
    }
    // The written choice is the one to keep from now on.
    optedOutWhenOpened_ = OptedOut();
    // The modal is passed as a parameter because the lambda is a temporary: a capture would be
    // gone when the coroutine resumes at the end of the frame.
    StartRoutine([](CCPAOptOutModal& self) -> engine::Routine {
        co_await engine::EndOfFrame{};
        if (self.SE_RemoveModalStack) {
            self.SE_RemoveModalStack->Raise();
        }
    }(*this));
}

void CCPAOptOutModal::OnXButtonSelected() {
    PlayTap();
    // After Continue the snapshot equals the choice handed over, so an X press before the modal is
    // gone changes nothing.
    if (startupConfiguration() && optedOutWhenOpened_ && SO_FirebasePlayerData) {
        SO_FirebasePlayerData->Value()->HasOptedOut = *optedOutWhenOpened_;
    }
    if (SE_RemoveModalView) {
        SE_RemoveModalView->Raise(this);
    }
}

void CCPAOptOutModal::OnTermsSelected() {
    PlayTap();
    if (Links) {
        Links->OpenLogged(Links->TermsUrl, "Terms");
    }
}

void CCPAOptOutModal::OnPrivacyPolicySelected() {
    PlayTap();
    if (Links) {
        Links->OpenLogged(Links->PrivacyUrl, "Privacy");
    }
}

}  // namespace vr
