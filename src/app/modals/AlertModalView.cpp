/*
 * Fills the alert's labels through a helper that skips unset handles, and closes the alert by
 * announcing the removal before the base class does its own closing.
 */
#include "app/modals/AlertModalView.h"

#include "data/catalogue/records/JsonHelper.h"
#include "platform/engine/Asset.h"
#include "platform/ui/LocalizedText.h"

namespace vr {

namespace {

void SetTermUnlessBlank(const engine::Handle<ui::LocalizedText>& label, const std::string& term) {
    if (label && !jsonhelper::IsBlank(term)) {
        label->SetTerm(term);
    }
}

}  // namespace

void AlertModalView::Bind(engine::AssetBinder& binder) {
    ModalView::Bind(binder);
    binder.Field("RemoveCurrentModalGameEvent", RemoveCurrentModalGameEvent);
}

void AlertModalView::SetVariables(const std::string& headerTerm, const std::string& bodyTerm,
                                  const std::string& buttonTerm) {
    SetTermUnlessBlank(HeaderLocalize, headerTerm);
    SetTermUnlessBlank(BodyLocalize, bodyTerm);
    SetTermUnlessBlank(ButtonLocalize, buttonTerm);
}

void AlertModalView::CloseModal() {
    // The event carries no modal, so a listener could not tell a repeated announcement from the
    // removal of another modal. A call made during closing therefore ends here.
    if (IsClosing()) {
        return;
    }
    if (RemoveCurrentModalGameEvent) {
        RemoveCurrentModalGameEvent->Raise();
    }
    ModalView::CloseModal();
}

}  // namespace vr
