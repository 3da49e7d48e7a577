#pragma once

// The app-wide modal queue and stack. Modals arrive through shared events;
// queued ones show one at a time in ascending Priority (equal priorities in
// arrival order), stacked ones show at once over the current one, which is
// deactivated at the end of the frame and shown again when the top goes.
//
// Guarantees: the modals waiting in the queue and the modals of a shown
// stack are kept apart, so a stack only ever uncovers modals it has placed,
// and a tap outside or a remove-top acts on the stack's top, never on a
// waiting modal; waiting modals launch, placed, once the stack is gone. Both
// lists hold weak handles, so a destroyed or closing modal is never
// launched, uncovered or made current; the current-modal-gone handling runs
// once per modal; removing every modal destroys covered modals as well.

#include "app/modals/IModalView.h"
#include "app/modals/ModalQueue.h"
#include "framework/GameEvent.h"
#include "framework/GameEventAliases.h"
#include "framework/ResponseLists.h"
#include "framework/TypedEvents.h"
#include "framework/Variables.h"
#include "platform/engine/Component.h"

#include <string>
#include <vector>

namespace vr {

namespace ui {
class Button;
class Image;
}  // namespace ui

class ModalManager : public engine::Component {
public:
    engine::Handle<engine::Node> ModalContainer;
    engine::Handle<ui::Image> ModalBackground;
    engine::Handle<ui::Image> BrickBackground;
    engine::Handle<ui::Button> FullScreenDismissButton;
    IModalViewVariable* SO_CurrentModalView = nullptr;
    BoolVariable* SO_AllowModalStacking = nullptr;
    GameEventBool* SwipeEnabledGameEvent = nullptr;
    bool DisableModals = false;

    GameEventIModalView* AddModalViewGameEvent = nullptr;
    GameEventOfIModalViewBool* SE_AddModalViewStack = nullptr;
    GameEvent* RemoveCurrentModalGameEvent = nullptr;
    GameEvent* SE_RemoveTopModalInStack = nullptr;
    GameEvent* SE_RemoveModalStack = nullptr;
    GameEventIModalView* SE_RemoveModalView = nullptr;
    GameEventIModalView* SE_RemoveAllBelowModalInStack = nullptr;
    GameEventBool* EnableModalsGameEvent = nullptr;
    GameEventIModalView* SE_IModalViewRemoved = nullptr;

    CueEventOfIModalView AddModalViewEvent;
    CueEventOfIModalViewAndBool AddModalViewStackEvent;
    CueEvent RemoveCurrentModalEvent;
    CueEvent RemoveTopModalInStackEvent;
    CueEvent RemoveModalStackEvent;
    CueEventOfIModalView RemoveModalViewEvent;
    CueEventOfIModalView RemoveAllBelowModalInStackEvent;
    CueEventOfBool EnableModalsEvent;

    void Bind(engine::AssetBinder& binder) override;
    std::string TypeName() const override { return "ModalManager"; }

    void OnAddModalToStack(IModalView* modal);
    void OnAddModalWithStacking(IModalView* modal, bool stack);
    bool LaunchNextModal();
    void OnRemoveCurrentModal();
    void OnRemoveTopModalInStack();
    void OnRemoveModalStack();
    void OnRemoveModalView(IModalView* modal);
    void OnRemoveAllBelowModalInStack(IModalView* modal);
    void OnFullScreenDismissSelected();
    void OnEnableModals(bool value);

    IModalView* CurrentModal() const;
    // The live waiting modals in launch order, then the live stack from the
    // bottom up (its last entry is the current modal).
    std::vector<IModalView*> PendingModals() const;
    std::vector<IModalView*> StackedModals() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    void SetCurrent(IModalView* modal);
    bool Stacking() const;
    void SetStacking(bool stacking);
    void SetBackdrops(const IModalView& modal);
    void ClearModalArea();
    // The current modal is gone: `uncovered`, the one beneath it on a stack, shows again; with none the area
    // clears and the next waiting modal launches.
    void AfterCurrentGone(IModalView* uncovered);
    void HideModalViewAfterFrame(IModalView& modal);
    // Closes the modal and makes sure it goes even when its Close ignores
    // an inactive modal.
    static void CloseAndDestroy(IModalView& modal);

    ModalQueue modals_;
    // The current modal's type while one is current, so one that is destroyed unannounced can be named.
    std::string currentName_;
    LazyListener<GameEventIModalViewListener> addListener_;
    LazyListener<GameEventOfTAndRListener<IModalView*, bool>> addStackListener_;
    LazyListener<GameEventListener> removeCurrentListener_;
    LazyListener<GameEventListener> removeTopListener_;
    LazyListener<GameEventListener> removeStackListener_;
    LazyListener<GameEventIModalViewListener> removeViewListener_;
    LazyListener<GameEventIModalViewListener> removeBelowListener_;
    LazyListener<GameEventBoolListener> enableListener_;
};

}  // namespace vr
