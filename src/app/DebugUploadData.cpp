#include "app/DebugUploadData.h"

#include "data/gateway/CurrentDataSource.h"
#include "data/gateway/IDataSource.h"
#include "platform/engine/Asset.h"
#include "platform/ui/Button.h"
#include "platform/ui/LocalizedText.h"

namespace vr {

void DebugUploadData::Bind(engine::AssetBinder& binder) {
    ModalView::Bind(binder);
    binder.Field("DataGateway", DataGateway);
    binder.Field("SE_RemoveModalView", SE_RemoveModalView);
}

void DebugUploadData::OnUploadButtonSelected() {
    PlayTap();
    if (UploadButton) {
        UploadButton->SetInteractable(false);
    }
    if (ProgressArea) {
        ProgressArea->SetActive(true);
    }
    if (DataGateway && DataGateway->GameDataGateway()) {
        DataGateway->GameDataGateway()->DebugUploadGameData();
    }
    StartRoutine([](DebugUploadData& self) -> engine::Routine {
        co_await engine::WaitForSeconds{kThanksAfterSeconds};
        self.OnUploadCompleted();
    }(*this));
}

void DebugUploadData::OnUploadCompleted() {
    if (thanked_) {
        return;
    }
    thanked_ = true;
    if (ProgressArea) {
        ProgressArea->SetActive(false);
    }
    if (UploadButton) {
        UploadButton->GetNode().SetActive(false);
    }
    if (HeaderLocalize) {
        HeaderLocalize->SetTerm("DebugUpoadThanks");
    }
    if (BodyLocalize) {
        BodyLocalize->SetTerm("DebugUploadThanksDesc");
    }
}

void DebugUploadData::OnCloseButtonSelected() {
    PlayTap();
    if (SE_RemoveModalView) {
        SE_RemoveModalView->Raise(this);
    }
}

}  // namespace vr
