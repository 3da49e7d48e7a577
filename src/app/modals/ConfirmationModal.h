#pragma once

// A yes-or-no question. The answer is raised before the removal request, so
// a listener always hears it while the asker is still beneath; a tap outside
// removes the modal without any answer.

#include "app/modals/ModalView.h"
#include "framework/GameEvent.h"
#include "framework/TypedEvents.h"

#include <string>

namespace vr {

namespace ui {
class LocalizedText;
}

class ConfirmationModal : public ModalView {
public:
    ConfirmationModal()
        : ModalView(
              {.useBrickBG = false, .allowFullScreenDismiss = true, .close = CloseVariant::DestroyInactive}) {
    }
    std::string TypeName() const override { return "ConfirmationModal"; }
    void Bind(engine::AssetBinder& binder) override;

    engine::Handle<ui::LocalizedText> HeaderLocalize;
    engine::Handle<ui::LocalizedText> BodyLocalize;
    engine::Handle<ui::LocalizedText> CancelLocalize;
    engine::Handle<ui::LocalizedText> ConfirmLocalize;
    GameEventBool* SE_ConfirmModalConfirmButtonSelected = nullptr;
    GameEvent* SE_RemoveTopModalInStack = nullptr;

    void SetVariables(const std::string& headerTerm, const std::string& bodyTerm);
    // Every term is set, an empty one as empty.
    void SetVariables(const std::string& headerTerm, const std::string& bodyTerm,
                      const std::string& cancelTerm, const std::string& confirmTerm);
    void OnCloseButtonSelected();
    void OnConfirmButtonSelected();

private:
    void Answer(bool confirmed);
};

}  // namespace vr
