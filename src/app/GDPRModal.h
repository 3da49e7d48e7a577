#pragma once

// The terms modal of a first launch: nothing loads until the player ticks
// the box and continues. The tick only changes the in-memory player record;
// Continue hands the acceptance to the gateway (which moves any local
// progress aside and announces itself ready again) and removes the modal at
// the end of that frame.

#include "app/CCPAOptOutModal.h"
#include "app/ExternalLinks.h"
#include "app/modals/ModalTemplate.h"
#include "app/modals/ModalView.h"
#include "framework/GameEventAliases.h"

namespace vr {

class CurrentDataSource;
class FirebasePlayerDataVariable;

namespace ui {
class Button;
class Image;
class LocalizedText;
}  // namespace ui

class GDPRModal : public ModalView {
public:
    GDPRModal() : ModalView({.useBrickBG = true, .allowFullScreenDismiss = false}) {}
    std::string TypeName() const override { return "GDPRModal"; }
    void Bind(engine::AssetBinder& binder) override;

    vr::CurrentDataSource* CurrentDataSource = nullptr;
    FirebasePlayerDataVariable* SO_FirebasePlayerData = nullptr;
    engine::Handle<ui::Button> CheckBoxButton;
    engine::Handle<ui::Image> CheckBoxImage;
    engine::Handle<ui::Button> ContinueButton;
    engine::Handle<ui::LocalizedText> ContinueButtonLocalize;
    ModalTemplate<CCPAOptOutModal> OptOutModal;
    GameEventIModalView* SE_RemoveModalView = nullptr;
    GameEventOfIModalViewBool* SE_AddModalViewToStack = nullptr;
    const ExternalLinks* Links = nullptr;

    void UpdateVisual();
    void OnCheckboxSelected();
    void OnContinueButtonSelected();
    void OnOptOutSelected();
    void OnTermsSelected();
    void OnPrivacyPolicySelected();

private:
    bool Accepted() const;
};

}  // namespace vr
