/*
 * Sets the question's texts and turns both buttons into one path, Answer, which raises the choice
 * as a bool and then asks for the modal's removal.
 */
#include "app/modals/ConfirmationModal.h"

#include "platform/engine/Asset.h"
#include "platform/ui/LocalizedText.h"

namespace vr {

namespace {

void SetTermOf(const engine::Handle<ui::LocalizedText>& label, const std::string& term) {
    if (label) {
        label->SetTerm(term);
    }
}

}  // namespace

void ConfirmationModal::Bind(engine::AssetBinder& binder) {
    ModalView::Bind(binder);
    binder.Field("SE_ConfirmModalConfirmButtonSelected", SE_ConfirmModalConfirmButtonSelected);
    binder.Field("SE_RemoveTopModalInStack", SE_RemoveTopModalInStack);
}

void ConfirmationModal::SetVariables(const std::string& headerTerm, const std::string& bodyTerm) {
    SetTermOf(HeaderLocalize, headerTerm);
    SetTermOf(BodyLocalize, bodyTerm);
}

// The cancel term comes before the confirm term; both are strings, so swapped arguments would
// still compile.
void ConfirmationModal::SetVariables(const std::string& headerTerm, const std::string& bodyTerm,
                                     const std::string& cancelTerm, const std::string& confirmTerm) {
    // The shorter overload leaves the button labels as they are, so a caller that needs other
    // labels has to use this one.
    SetVariables(headerTerm, bodyTerm);
    SetTermOf(ConfirmLocalize, confirmTerm);
    SetTermOf(CancelLocalize, cancelTerm);
}

void ConfirmationModal::Answer(bool confirmed) {
    PlayTap();
    if (SE_ConfirmModalConfirmButtonSelected) {
        SE_ConfirmModalConfirmButtonSelected->Raise(confirmed);
    }
    if (SE_RemoveTopModalInStack) {
        // This request names no modal: it concerns whichever one is on top at that moment.
        SE_RemoveTopModalInStack->Raise();
    }
}

void ConfirmationModal::OnCloseButtonSelected() {
    Answer(false);
}

void ConfirmationModal::OnConfirmButtonSelected() {
    Answer(true);
}

}  // namespace vr
