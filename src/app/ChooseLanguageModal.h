#pragma once

// The language list: one LanguageSelect row per offered language, placed in
// its template. A tap outside or the close button closes it.

#include "app/modals/ModalView.h"

namespace vr {

class ChooseLanguageModal : public ModalView {
public:
    ChooseLanguageModal()
        : ModalView(
              {.useBrickBG = false, .allowFullScreenDismiss = true, .close = CloseVariant::DestroyInactive}) {
    }
    std::string TypeName() const override { return "ChooseLanguageModal"; }
    void Bind(engine::AssetBinder& binder) override;

    GameEvent* RemoveCurrentModalGameEvent = nullptr;
    GameEvent* SE_RemoveTopModalInStack = nullptr;

    void OnXButtonSelected();
};

}  // namespace vr
