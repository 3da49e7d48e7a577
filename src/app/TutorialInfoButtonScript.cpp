#include "app/TutorialInfoButtonScript.h"

#include "platform/engine/Asset.h"

namespace vr {

void TutorialInfoButtonScript::Bind(engine::AssetBinder& binder) {
    binder.Field("SE_AddModalToStack", SE_AddModalToStack);
    binder.Field("SE_RequestPlayButtonTap", SE_RequestPlayButtonTap);
}

void TutorialInfoButtonScript::OnInfoButtonSelected() {
    if (SE_RequestPlayButtonTap) {
        SE_RequestPlayButtonTap->Raise();
    }
    IModalView* modal = nullptr;
    switch (InfoCategory) {
        case vr::InfoCategory::DungeonScreen:
            modal = DungeonSettingsModalPrefab.Instantiate();
            break;
        case vr::InfoCategory::QuestScreen:
            modal = questBranchViewPrefab.Instantiate();
            break;
        default:
            if (InfoModal* info = ModalPrefab.Instantiate()) {
                info->InfoCategory = InfoCategory;
                info->UpdateVisual();
                modal = info;
            }
            break;
    }
    if (modal && SE_AddModalToStack) {
        SE_AddModalToStack->Raise(modal, true);
    }
}

}  // namespace vr
