#pragma once

// The modal queue and stack of one sub-screen: requests name their target
// screen and every controller acts only on those for its own ParentSubscreen.
// Same protocol as the app-wide ModalManager, in the controller's own
// container and backdrops, queued in arrival order, without the swipe event.
// Its waiting modals and its shown stack are kept apart, as the app-wide
// manager keeps them: a queued add waits behind a stack without changing
// it, and a stack only uncovers modals it has placed. Both lists hold weak
// handles, so it never hands back a modal that is gone or closing, and
// removing every modal destroys covered ones.

#include "app/modals/IModalView.h"
#include "app/modals/ModalQueue.h"
#include "app/navigation/SubMatrixScreen.h"
#include "framework/GameEvent.h"
#include "framework/GameEventAliases.h"
#include "framework/ResponseLists.h"
#include "framework/TypedEvents.h"
#include "framework/Variables.h"
#include "platform/engine/Component.h"

#include <vector>

namespace vr {

namespace ui {
class Button;
class Image;
}  // namespace ui

class ScreenModalController : public engine::Component {
public:
    engine::Handle<SubMatrixScreen> ParentSubscreen;
    engine::Handle<engine::Node> ModalContainer;
    engine::Handle<ui::Image> ModalBackground;
    engine::Handle<ui::Button> FullScreenDismissButton;
    // Shown with every modal, so that nothing under it takes a tap.
    engine::Handle<ui::Image> ModalBlocker;
    engine::Handle<IModalView> CurrentModal;
    BoolVariable* SO_AllowModalStacking = nullptr;
    BoolVariable* SO_GlobalModalActive = nullptr;
    bool DisableModals = false;

    GameEventOfIModalViewAndSubMatrixScreen* SE_AddModalViewSubMatrixScreen = nullptr;
    GameEventOfIModalViewSubscreenNameBool* SE_AddModalViewScreenToStack = nullptr;
    GameEventIModalView* RemoveCurrentModalGameEvent = nullptr;
    GameEvent* SE_RemoveTopModalInStack = nullptr;
    GameEventOfSubscreenName* SE_RemoveModalStack = nullptr;
    GameEventIModalView* SE_RemoveModalView = nullptr;
    GameEventIModalView* SE_IModalViewRemoved = nullptr;

    CueEventOfIModalViewSubMatrixScreen AddModalViewSubMatrixScreenEvent;
    CueEventOfIModalViewSubscreenNameAndBool AddModalViewScreenToStackEvent;
    CueEventOfIModalView RemoveCurrentModalEvent;
    CueEvent RemoveTopModalInStackEvent;
    CueEventOfSubscreenName RemoveModalStackEvent;
    CueEventOfIModalView RemoveModalViewEvent;

    void Bind(engine::AssetBinder& binder) override;
    std::string TypeName() const override { return "ScreenModalController"; }

    void OnAddModalToStack(IModalView* modal, SubMatrixScreen* screen);
    void OnAddModalToStack(IModalView* modal, SubscreenName swipeScreen, bool stack);
    void OnAddModalToStack(IModalView* modal);
    bool LaunchNextModal();
    void OnRemoveCurrentModal(IModalView* modal);
    void OnRemoveTopModalInStack();
    void OnRemoveModalStack(SubscreenName screenName);
    void OnRemoveModalView(IModalView* modal);
    void OnFullScreenDismissSelected();

    // The live waiting modals, then the live stack from the bottom up.
    std::vector<IModalView*> PendingModals() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnAddForScreen(IModalView* modal, SubMatrixScreen* screen) { OnAddModalToStack(modal, screen); }
    void OnAddStacked(IModalView* modal, SubscreenName name, bool stack) {
        OnAddModalToStack(modal, name, stack);
    }
    void SetStacking(bool stacking);
    void SetBackdrops(const IModalView& modal);
    void HideBackdrops();

    ModalQueue modals_;
    LazyListener<GameEventOfTAndRListener<IModalView*, SubMatrixScreen*>> addScreenListener_;
    LazyListener<GameEventOfTAndRAndSListener<IModalView*, SubscreenName, bool>> addStackListener_;
    LazyListener<GameEventIModalViewListener> removeCurrentListener_;
    LazyListener<GameEventListener> removeTopListener_;
    LazyListener<GameEventOfTListener<SubscreenName>> removeStackListener_;
    LazyListener<GameEventIModalViewListener> removeViewListener_;
};

}  // namespace vr
