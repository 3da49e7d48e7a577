/*
 * Shows the shortcut's container only while the announced sub-screen is CurrentScreen, and on a
 * tap requests TargetSubscreen, hides the container and empties CurrentScreen.
 */
#include "app/navigation/Breadcrumb.h"

#include "app/navigation/SubMatrixScreen.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Node.h"

namespace vr {

void Breadcrumb::Bind(engine::AssetBinder& binder) {
    binder.Field("SE_CurrentSubscreenUpdated", SE_CurrentSubscreenUpdated);
    binder.Field("SE_NavigateToSubscreenAndSection", SE_NavigateToSubscreenAndSection);
}

void Breadcrumb::OnEnable() {
    updated_.Listen<&Breadcrumb::OnCurrentScreenUpdated>(this, SE_CurrentSubscreenUpdated);
}

void Breadcrumb::OnDisable() {
    updated_.Stop<&Breadcrumb::OnCurrentScreenUpdated>(this, SE_CurrentSubscreenUpdated);
}

void Breadcrumb::OnCurrentScreenUpdated(SubMatrixScreen* screen) {
    if (engine::Node* container = BreadcrumbContainer.Get()) {
        container->SetActive(screen != nullptr && CurrentScreen && screen == CurrentScreen.Get());
    }
}

void Breadcrumb::OnTargetButtonSelected() {
    if (SE_NavigateToSubscreenAndSection) {
        SE_NavigateToSubscreenAndSection->Raise(TargetSubscreen.Get());
    }
    if (engine::Node* container = BreadcrumbContainer.Get()) {
        container->SetActive(false);
    }
    // With this handle empty, the test in OnCurrentScreenUpdated fails for every screen, so later
    // updates keep the container hidden unless CurrentScreen is set again.
    CurrentScreen = nullptr;
}

}  // namespace vr
