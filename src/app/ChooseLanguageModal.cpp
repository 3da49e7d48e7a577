/*
 * Binds the list's events and closes it from the X button. The raised event names no view, so this
 * modal must be the top one.
 */
#include "app/ChooseLanguageModal.h"

#include "platform/engine/Asset.h"

namespace vr {

void ChooseLanguageModal::Bind(engine::AssetBinder& binder) {
    ModalView::Bind(binder);
    binder.Field("RemoveCurrentModalGameEvent", RemoveCurrentModalGameEvent);
    binder.Field("SE_RemoveTopModalInStack", SE_RemoveTopModalInStack);
}

void ChooseLanguageModal::OnXButtonSelected() {
    PlayTap();
    if (SE_RemoveTopModalInStack) {
        SE_RemoveTopModalInStack->Raise();
    }
}

}  // namespace vr
