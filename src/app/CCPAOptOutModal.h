#pragma once

// The opt-out modal, in two configurations told apart by its Continue
// button. At start-up (with Continue) a tick only changes the in-memory
// record and Continue hands the opt-out to the gateway; closing it instead
// puts the in-memory flag back as it was when the modal was opened, so an
// abandoned tick never lets loading start unwritten. In the settings (no
// Continue) every tick is written at once, and a player who opts back in has
// accepted the terms, so the record never lacks both flags.

#include "app/ExternalLinks.h"
#include "app/modals/ModalView.h"
#include "framework/GameEventAliases.h"

#include <optional>

namespace vr {

class CurrentDataSource;
class FirebasePlayerDataVariable;

namespace ui {
class Button;
class Image;
}  // namespace ui

class CCPAOptOutModal : public ModalView {
public:
    CCPAOptOutModal() : ModalView({.useBrickBG = true, .allowFullScreenDismiss = false}) {}
    std::string TypeName() const override { return "CCPAOptOutModal"; }
    void Bind(engine::AssetBinder& binder) override;

    vr::CurrentDataSource* CurrentDataSource = nullptr;
    FirebasePlayerDataVariable* SO_FirebasePlayerData = nullptr;
    engine::Handle<ui::Button> CheckBoxButton;
    engine::Handle<ui::Image> CheckBoxImage;
    engine::Handle<ui::Button> ContinueButton;
    engine::Handle<engine::Node> OptBackInRect;
    GameEventIModalView* SE_RemoveModalView = nullptr;
    GameEvent* SE_RemoveModalStack = nullptr;
    const ExternalLinks* Links = nullptr;

    void UpdateVisual();
    void OnCheckboxSelected();
    void OnContinueButtonSelected();
    void OnXButtonSelected();
    void OnTermsSelected();
    void OnPrivacyPolicySelected();

private:
    bool OptedOut() const;
    bool startupConfiguration() const { return static_cast<bool>(ContinueButton); }

    std::optional<bool> optedOutWhenOpened_;
};

}  // namespace vr
