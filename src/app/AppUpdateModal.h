#pragma once

// The update modal. A required update leaves the store as the only way on
// (no cancel button); a recommended one may be dismissed. Its text shows the
// app's version and the cloud's recommended version, also when the update is
// required. Going to the store keeps the modal open.

#include "app/ExternalLinks.h"
#include "app/modals/ModalView.h"
#include "framework/Variables.h"
#include "framework/GameEventAliases.h"

namespace vr {

namespace ui {
class Button;
class LocalizedText;
}  // namespace ui

class AppUpdateModal : public ModalView {
public:
    AppUpdateModal()
        : ModalView({.useBrickBG = true, .allowFullScreenDismiss = false, .close = CloseVariant::Always}) {}
    std::string TypeName() const override { return "AppUpdateModal"; }
    void Bind(engine::AssetBinder& binder) override;

    bool UpdateRequired = false;
    engine::Handle<ui::Button> CancelButton;
    // The label whose text holds the "oldver" and "newver" parameters.
    engine::Handle<ui::LocalizedText> VersionParams;
    BuildNumberVariable* SO_BuildNumber = nullptr;
    PlatformVersionInfoVariable* SO_PlatformVersionInfo = nullptr;
    GameEventIModalView* SE_RemoveModalView = nullptr;
    const ExternalLinks* Links = nullptr;

    void UpdateVisual();
    void OnCancelButtonSelected();
    void OnGoButtonSelected();
};

}  // namespace vr
