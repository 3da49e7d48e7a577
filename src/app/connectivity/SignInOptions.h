#pragma once

// The sign-in options of the developer panel. Its buttons only raise their
// requests: account sign-in, saving to the cloud (after which every modal
// closes) and back (the top modal closes). Closing it always tells the modal
// system first, once, so the modal beneath becomes current again.

#include "app/modals/ModalView.h"
#include "framework/GameEvent.h"

namespace vr {

class SignInOptions : public ModalView {
public:
    SignInOptions()
        : ModalView(
              {.useBrickBG = false, .allowFullScreenDismiss = true, .close = CloseVariant::ActiveOnly}) {}
    std::string TypeName() const override { return "SignInOptions"; }
    void Bind(engine::AssetBinder& binder) override;

    GameEvent* RemoveCurrentModalGameEvent = nullptr;
    GameEvent* SE_RequestGoogleSignIn = nullptr;
    GameEvent* SE_RemoveModalStack = nullptr;
    GameEvent* SE_SaveToCloud = nullptr;
    GameEvent* SE_RemoveTopModalInStack = nullptr;

    void OnGoogleSignInButtonSelected();
    void OnSaveToCloudSelected();
    void OnBackButtonSelected();
    void CloseModal() override;

private:
    bool announced_ = false;
};

}  // namespace vr
