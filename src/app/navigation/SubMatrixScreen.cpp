/*
 * Ties a sub-screen to the event that announces the current one: each enabled screen hears it, and
 * the one whose pointer matches puts its terms into the header.
 */
#include "app/navigation/SubMatrixScreen.h"

#include "app/navigation/StandardHeaderScript.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Node.h"
#include "platform/ui/RectTransform.h"

namespace vr {

void SubMatrixScreen::Bind(engine::AssetBinder& binder) {
    binder.Field("SE_SubScreenUpdated", SE_SubScreenUpdated);
}

void SubMatrixScreen::OnEnable() {
    subScreenUpdated_.Listen<&SubMatrixScreen::OnSubScreenUpdated>(this, SE_SubScreenUpdated);
}

void SubMatrixScreen::OnDisable() {
    subScreenUpdated_.Stop<&SubMatrixScreen::OnSubScreenUpdated>(this, SE_SubScreenUpdated);
}

void SubMatrixScreen::OnSubScreenUpdated(SubMatrixScreen* screen) {
    if (screen == this) {
        ShowInHeader();
    }
}

void SubMatrixScreen::ShowInHeader() const {
    if (StandardHeaderScript* header = HeaderWidget.Get()) {
        header->ShowFor(*this, HeaderTerm, SubHeaderTerm);
    }
}

// Looked up on the node at each call; callers must test for null before they size or place the
// page.
ui::RectTransform* SubMatrixScreen::ScreenRect() const {
    return GetNode().GetComponent<ui::RectTransform>();
}

}  // namespace vr
