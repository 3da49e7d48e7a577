#pragma once

// A message with one button. Closing it tells the app-wide manager first
// (which drops it and launches the next modal) and then destroys it at the
// end of the frame; an empty or blank term keeps the template's own text.

#include "app/modals/ModalView.h"
#include "framework/GameEvent.h"

#include <string>

namespace vr {

namespace ui {
class LocalizedText;
}

class AlertModalView : public ModalView {
public:
    AlertModalView() : ModalView({.useBrickBG = false, .allowFullScreenDismiss = false}) {}
    std::string TypeName() const override { return "AlertModalView"; }
    void Bind(engine::AssetBinder& binder) override;

    engine::Handle<ui::LocalizedText> HeaderLocalize;
    engine::Handle<ui::LocalizedText> BodyLocalize;
    engine::Handle<ui::LocalizedText> ButtonLocalize;
    GameEvent* RemoveCurrentModalGameEvent = nullptr;

    void SetVariables(const std::string& headerTerm, const std::string& bodyTerm,
                      const std::string& buttonTerm);
    void CloseModal() override;
};

}  // namespace vr
