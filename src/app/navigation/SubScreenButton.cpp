/*
 * Turns a tap into a sound and a request event, and an update event into a highlight. The tap
 * itself leaves the highlight alone; that changes when SE_SubScreenUpdated reports which screen
 * became current.
 */
#include "app/navigation/SubScreenButton.h"

#include "app/navigation/SubMatrixScreen.h"
#include "app/navigation/TapSound.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Node.h"
#include "platform/render/AudioSource.h"
#include "platform/ui/Image.h"

namespace vr {

void SubScreenButton::Bind(engine::AssetBinder& binder) {
    binder.Field("SO_PlayerSettings", SO_PlayerSettings);
    binder.Field("SE_RequestSetMatrixSubscreen", SE_RequestSetMatrixSubscreen);
    binder.Field("SE_SubScreenUpdated", SE_SubScreenUpdated);
}

void SubScreenButton::OnEnable() {
    ShowHighlight(false);
    subScreenUpdated_.Listen<&SubScreenButton::OnSubScreenUpdated>(this, SE_SubScreenUpdated);
}

void SubScreenButton::OnDisable() {
    subScreenUpdated_.Stop<&SubScreenButton::OnSubScreenUpdated>(this, SE_SubScreenUpdated);
}

void SubScreenButton::OnButtonSelected() {
    PlayTapSound(Audio.Get(), SO_PlayerSettings);
    if (SE_RequestSetMatrixSubscreen) {
        SE_RequestSetMatrixSubscreen->Raise(SubMatrixScreen.Get());
    }
}

void SubScreenButton::OnSubScreenUpdated(vr::SubMatrixScreen* screen) {
    // Without the null test, an entry that has no screen set would match an update carrying null
    // and light up.
    ShowHighlight(screen != nullptr && screen == SubMatrixScreen.Get());
}

void SubScreenButton::ShowHighlight(bool on) {
    if (ui::Image* image = HighlightImage.Get()) {
        image->GetNode().SetActive(on);
    }
}

}  // namespace vr
