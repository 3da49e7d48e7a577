#pragma once

// The support-upload modal: asks the gateway to upload the local save
// folders and thanks the player when the upload is reported done or ten
// seconds after the press, whichever comes first.

#include "app/modals/ModalView.h"

namespace vr {

class CurrentDataSource;

namespace ui {
class Button;
class LocalizedText;
}  // namespace ui

class DebugUploadData : public ModalView {
public:
    static constexpr double kThanksAfterSeconds = 10.0;

    DebugUploadData() : ModalView({.useBrickBG = false, .allowFullScreenDismiss = false}) {}
    std::string TypeName() const override { return "DebugUploadData"; }
    void Bind(engine::AssetBinder& binder) override;

    engine::Handle<ui::Button> UploadButton;
    engine::Handle<engine::Node> ProgressArea;
    engine::Handle<ui::LocalizedText> HeaderLocalize;
    engine::Handle<ui::LocalizedText> BodyLocalize;
    CurrentDataSource* DataGateway = nullptr;
    GameEventIModalView* SE_RemoveModalView = nullptr;

    void OnUploadButtonSelected();
    void OnUploadCompleted();
    void OnCloseButtonSelected();

private:
    bool thanked_ = false;
};

}  // namespace vr
