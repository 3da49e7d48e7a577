/*
 * Flips the acceptance flag in the shared player record and redraws the tick and the Continue
 * button from it, so Continue is interactable only while the flag is set. Continue passes the flag
 * to the gateway and then asks for this view to be removed. The opt-out entry adds a second modal
 * to the stack and leaves this one open.
 */
#include "app/GDPRModal.h"

#include "common/Debug.h"
#include "data/gateway/CurrentDataSource.h"
#include "data/gateway/FirebasePlayerDataVariable.h"
#include "data/gateway/IDataSource.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Routine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/LocalizedText.h"

namespace vr {

void GDPRModal::Bind(engine::AssetBinder& binder) {
    ModalView::Bind(binder);
    binder.Field("CurrentDataSource", CurrentDataSource);
    binder.Field("SO_FirebasePlayerData", SO_FirebasePlayerData);
    binder.Field("SE_RemoveModalView", SE_RemoveModalView);
    binder.Field("SE_AddModalViewToStack", SE_AddModalViewToStack);
}

bool GDPRModal::Accepted() const {
    // Without a record holder the terms count as not accepted, which keeps Continue off.
    return SO_FirebasePlayerData && SO_FirebasePlayerData->Value()->HasAcceptedTerms;
}

void GDPRModal::UpdateVisual() {
    if (CheckBoxImage) {
        CheckBoxImage->GetNode().SetActive(Accepted());
    }
    if (ContinueButton) {
        ContinueButton->SetInteractable(Accepted());
    }
}

void GDPRModal::OnCheckboxSelected() {
    PlayTap();
    if (!SO_FirebasePlayerData) {
        return;
    }
    FirebasePlayerData& record = *SO_FirebasePlayerData->Value();
    record.HasAcceptedTerms = !record.HasAcceptedTerms;
    // The label is set from the flag just flipped; UpdateVisual handles only the tick and the
    // button's state.
    if (ContinueButtonLocalize) {
        ContinueButtonLocalize->SetTerm(record.HasAcceptedTerms ? "Continue" : "GDPRAgreeButtonPre");
    }
    UpdateVisual();
}

void GDPRModal::OnContinueButtonSelected() {
    PlayTap();
    // A press while the modal is closing neither writes again nor starts a second removal.
    if (IsClosing()) {
        return;
    }
    IDataSource* gateway = CurrentDataSource ? CurrentDataSource->GameDataGateway() : nullptr;
    if (!gateway) {
        Debug::LogError("No data gateway: the terms acceptance is not written");
    } else {
        gateway->UpdateTermsAcceptance(Accepted());
    }
    StartRoutine([](GDPRModal& self) -> engine::Routine {
        co_await engine::EndOfFrame{};
        if (self.SE_RemoveModalView) {
            self.SE_RemoveModalView->Raise(&self);
        }
    }(*this));
}

void GDPRModal::OnOptOutSelected() {
    PlayTap();
    CCPAOptOutModal* modal = OptOutModal.Instantiate();
    if (!modal) {
        Debug::LogError("The terms modal has no opt-out template");
        return;
    }
    // Has to run before the player can tick: it draws the current flag and takes the snapshot that
    // the opt-out modal's X button may restore.
    modal->UpdateVisual();
    if (SE_AddModalViewToStack) {
        SE_AddModalViewToStack->Raise(modal, true);
    }
}

void GDPRModal::OnTermsSelected() {
    PlayTap();
    if (Links) {
        Links->OpenLogged(Links->TermsUrl, "Terms");
    }
}

void GDPRModal::OnPrivacyPolicySelected() {
    PlayTap();
    if (Links) {
        Links->OpenLogged(Links->PrivacyUrl, "Privacy");
    }
}

}  // namespace vr
