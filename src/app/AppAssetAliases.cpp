#include "app/AppAssetAliases.h"

namespace vr {

void AddAppAssetAliases(engine::AssetAliases& aliases) {
    // The loading screen hears what the catalogue and the tracker raise.
    aliases.Add("SE_AnimateLoadingPercent", "SE_AnimateLoadingBar");
    aliases.Add("SE_DisplayLoadingBar", "SE_DisplayLoadingScreen");

    // Every add-with-stacking request reaches the app-wide manager.
    aliases.Add("SE_AddModalToStack", "SE_AddModalViewStack");
    aliases.Add("SE_AddModalViewToStack", "SE_AddModalViewStack");
    aliases.Add("SE_AddGlobalModalToStack", "SE_AddModalViewStack");
    aliases.Add("SE_RemoveModal", "SE_RemoveModalView");
    aliases.Add("SE_ClearModalViewStack", "SE_RemoveModalStack");

    // The per-screen controllers' removals carry a screen or a modal, unlike
    // the app-wide events of the same field names.
    aliases.Add("ScreenModalController.SE_RemoveModalStack", "SE_RemoveScreenModalStack");
    aliases.Add("ScreenModalController.RemoveCurrentModalGameEvent", "SE_RemoveCurrentScreenModal");
    // The information modal's close carries the modal: the app-wide
    // remove-a-given-modal event.
    aliases.Add("InfoModal.RemoveCurrentModalGameEvent", "SE_RemoveModalView");

    // The settings hear the reset confirmation's answer under their own name.
    aliases.Add("SE_ConfirmResetButtonSelected", "SE_ConfirmModalConfirmButtonSelected");

    aliases.Add("GameInit.DataGateway", "CurrentDataSource");
    aliases.Add("DebugUploadData.DataGateway", "CurrentDataSource");
}

}  // namespace vr
