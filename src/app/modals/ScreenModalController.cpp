/*
 * Runs one sub-screen's modals from six request events. Queued adds go through modals_ and
 * LaunchNextModal, which takes a new one only when none is current; stacked adds are shown at once
 * and hide the modal they cover. CurrentModal names the modal on show, and the add and remove
 * paths keep it in step with modals_, the backdrops and the stacking flag. Removing the current
 * modal uncovers the one below it in the stack, or else clears CurrentModal and tries the queue.
 */
#include "app/modals/ScreenModalController.h"

#include "common/Debug.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Node.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>

namespace vr {

namespace {

void SetNodeActive(engine::Component* component, bool active) {
    if (component) {
        component->GetNode().SetActive(active);
    }
}

void SetTransformActive(IModalView& modal, bool active) {
    if (ui::RectTransform* transform = modal.Transform()) {
        transform->GetNode().SetActive(active);
    }
}

// Close may do nothing, as with an inactive ModalView whose variant is ActiveOnly. If the modal is
// still not closing afterwards, its node is destroyed directly, so it is not left behind.
void CloseAndDestroy(IModalView& modal) {
    if (modal.IsClosing()) {
        return;
    }
    modal.Close();
    if (!modal.IsClosing()) {
        modal.GetNode().Destroy();
    }
}

}  // namespace

void ScreenModalController::Bind(engine::AssetBinder& binder) {
    binder.Field("SO_AllowModalStacking", SO_AllowModalStacking);
    binder.Field("SO_GlobalModalActive", SO_GlobalModalActive);
    binder.Field("SE_AddModalViewSubMatrixScreen", SE_AddModalViewSubMatrixScreen);
    binder.Field("SE_AddModalViewScreenToStack", SE_AddModalViewScreenToStack);
    binder.Field("RemoveCurrentModalGameEvent", RemoveCurrentModalGameEvent);
    binder.Field("SE_RemoveTopModalInStack", SE_RemoveTopModalInStack);
    binder.Field("SE_RemoveModalStack", SE_RemoveModalStack);
    binder.Field("SE_RemoveModalView", SE_RemoveModalView);
    binder.Field("SE_IModalViewRemoved", SE_IModalViewRemoved);
}

// All six request events must be bound before this runs, as they are used without a null check.
// The handlers are attached to the cue events before the listeners are registered, so a request
// that arrives right after registration already finds its handler.
void ScreenModalController::OnEnable() {
    AddModalViewSubMatrixScreenEvent.AddListener<&ScreenModalController::OnAddForScreen>(this);
    AddModalViewScreenToStackEvent.AddListener<&ScreenModalController::OnAddStacked>(this);
    RemoveCurrentModalEvent.AddListener<&ScreenModalController::OnRemoveCurrentModal>(this);
    RemoveTopModalInStackEvent.AddListener<&ScreenModalController::OnRemoveTopModalInStack>(this);
    RemoveModalStackEvent.AddListener<&ScreenModalController::OnRemoveModalStack>(this);
    RemoveModalViewEvent.AddListener<&ScreenModalController::OnRemoveModalView>(this);
    SE_AddModalViewSubMatrixScreen->RegisterListener(
        addScreenListener_.Get(SE_AddModalViewSubMatrixScreen, AddModalViewSubMatrixScreenEvent));
    SE_AddModalViewScreenToStack->RegisterListener(
        addStackListener_.Get(SE_AddModalViewScreenToStack, AddModalViewScreenToStackEvent));
    RemoveCurrentModalGameEvent->RegisterListener(
        removeCurrentListener_.Get(RemoveCurrentModalGameEvent, RemoveCurrentModalEvent));
    SE_RemoveTopModalInStack->RegisterListener(
        removeTopListener_.Get(SE_RemoveTopModalInStack, RemoveTopModalInStackEvent));
    SE_RemoveModalStack->RegisterListener(
        removeStackListener_.Get(SE_RemoveModalStack, RemoveModalStackEvent));
    SE_RemoveModalView->RegisterListener(removeViewListener_.Get(SE_RemoveModalView, RemoveModalViewEvent));
}

void ScreenModalController::OnDisable() {
    SE_AddModalViewSubMatrixScreen->UnregisterListener(
        addScreenListener_.Get(SE_AddModalViewSubMatrixScreen, AddModalViewSubMatrixScreenEvent));
    SE_AddModalViewScreenToStack->UnregisterListener(
        addStackListener_.Get(SE_AddModalViewScreenToStack, AddModalViewScreenToStackEvent));
    RemoveCurrentModalGameEvent->UnregisterListener(
        removeCurrentListener_.Get(RemoveCurrentModalGameEvent, RemoveCurrentModalEvent));
    SE_RemoveTopModalInStack->UnregisterListener(
        removeTopListener_.Get(SE_RemoveTopModalInStack, RemoveTopModalInStackEvent));
    SE_RemoveModalStack->UnregisterListener(
        removeStackListener_.Get(SE_RemoveModalStack, RemoveModalStackEvent));
    SE_RemoveModalView->UnregisterListener(removeViewListener_.Get(SE_RemoveModalView, RemoveModalViewEvent));
    AddModalViewSubMatrixScreenEvent.RemoveListener<&ScreenModalController::OnAddForScreen>(this);
    AddModalViewScreenToStackEvent.RemoveListener<&ScreenModalController::OnAddStacked>(this);
    RemoveCurrentModalEvent.RemoveListener<&ScreenModalController::OnRemoveCurrentModal>(this);
    RemoveTopModalInStackEvent.RemoveListener<&ScreenModalController::OnRemoveTopModalInStack>(this);
    RemoveModalStackEvent.RemoveListener<&ScreenModalController::OnRemoveModalStack>(this);
    RemoveModalViewEvent.RemoveListener<&ScreenModalController::OnRemoveModalView>(this);
}

std::vector<IModalView*> ScreenModalController::PendingModals() const {
    return modals_.All();
}

void ScreenModalController::SetStacking(bool stacking) {
    if (SO_AllowModalStacking) {
        SO_AllowModalStacking->Value = stacking;
    }
}

void ScreenModalController::SetBackdrops(const IModalView& modal) {
    SetNodeActive(ModalBlocker.Get(), true);
    SetNodeActive(FullScreenDismissButton.Get(), modal.AllowFullScreenDismiss());
    SetNodeActive(ModalBackground.Get(), modal.UseFullScreenBG());
}

void ScreenModalController::HideBackdrops() {
    SetNodeActive(ModalBlocker.Get(), false);
    SetNodeActive(FullScreenDismissButton.Get(), false);
    SetNodeActive(ModalBackground.Get(), false);
}

// Turns a request by screen object into a queued add by name; a controller without a parent, or
// with another one, ignores it.
void ScreenModalController::OnAddModalToStack(IModalView* modal, SubMatrixScreen* screen) {
    SubMatrixScreen* parent = ParentSubscreen.Get();
    if (parent && screen == parent) {
        OnAddModalToStack(modal, parent->SubscreenName, false);
    }
}

void ScreenModalController::OnAddModalToStack(IModalView* modal, SubscreenName swipeScreen, bool stack) {
    SubMatrixScreen* parent = ParentSubscreen.Get();
    if (!parent || parent->SubscreenName != swipeScreen) {
        return;
    }
    if (!stack) {
        // A queued add waits behind a shown stack and leaves its mode alone.
        if (!modals_.StackShown()) {
            SetStacking(false);
        }
        OnAddModalToStack(modal);
        return;
    }
    SetStacking(true);
    if (!IsLiveModal(modal)) {
        return;
    }
    IModalView* current = CurrentModal.Get();
    // Adding the modal that is already current must not hide it, hence the second test.
    if (current && current != modal) {
        SetTransformActive(*current, false);
    }
    modals_.Push(modal, current);
    CurrentModal = modal;
    SetBackdrops(*modal);
    modal->RenderContents(ModalContainer.Get());
}

// The modal is queued even while DisableModals is set; it then waits for a later call of
// LaunchNextModal.
void ScreenModalController::OnAddModalToStack(IModalView* modal) {
    if (!IsLiveModal(modal)) {
        return;
    }
    modals_.Enqueue(modal, false);
    if (!DisableModals) {
        LaunchNextModal();
    }
}

bool ScreenModalController::LaunchNextModal() {
    modals_.Prune();
    // A shown stack keeps its backdrops; what waits launches once it is gone.
    if (modals_.StackShown()) {
        return false;
    }
    // TakeNext runs only when nothing is current, so a waiting modal stays in the queue until it
    // can be shown.
    IModalView* next = CurrentModal ? nullptr : modals_.TakeNext();
    if (!next) {
        HideBackdrops();
        return false;
    }
    CurrentModal = next;
    SetBackdrops(*next);
    next->RenderContents(ModalContainer.Get());
    return false;
}

// Does the bookkeeping only and does not close the modal; a request for one that is no longer
// current is ignored. With A and then B stacked, removing B makes A current and switches it on
// again; removing A then leaves nothing to uncover, so the state is reset and the queue is tried.
void ScreenModalController::OnRemoveCurrentModal(IModalView* modal) {
    if (!modal || modal != CurrentModal.Get()) {
        return;
    }
    if (modals_.StackShown()) {
        if (IModalView* uncovered = modals_.Uncover(modal)) {
            CurrentModal = uncovered;
            SetNodeActive(FullScreenDismissButton.Get(), uncovered->AllowFullScreenDismiss());
            SetTransformActive(*uncovered, true);
            return;
        }
    }
    // CurrentModal has to be empty before LaunchNextModal, which takes no modal otherwise. The
    // backdrops are hidden first because the launch may switch them on again; in the other order a
    // newly shown modal would lose them.
    CurrentModal = nullptr;
    SetStacking(false);
    HideBackdrops();
    LaunchNextModal();
}

// Closes the top modal itself rather than raising the removed notification, and ignores the
// request while the global modal flag is set. With no stack it falls back on the current modal.
void ScreenModalController::OnRemoveTopModalInStack() {
    if (SO_GlobalModalActive && SO_GlobalModalActive->Value) {
        return;
    }
    IModalView* stackTop = modals_.Top();
    IModalView* top = stackTop ? stackTop : CurrentModal.Get();
    if (top) {
        top->Close();
        modals_.Forget(top);
        CurrentModal = nullptr;
    }
    IModalView* uncovered = modals_.Top();
    if (!uncovered) {
        SetStacking(false);
        HideBackdrops();
        LaunchNextModal();
        return;
    }
    CurrentModal = uncovered;
    SetTransformActive(*uncovered, true);
}

void ScreenModalController::OnRemoveModalStack(SubscreenName screenName) {
    SubMatrixScreen* parent = ParentSubscreen.Get();
    if (!parent) {
        Debug::LogError("A SCREEN MODAL CONTROLLER DOESN'T HAVE A PARENT SETUP IN THE EDITOR");
    } else if (parent->SubscreenName != screenName) {
        return;
    }
    for (const ModalHandle& entry : modals_.TakeAll()) {
        if (IModalView* modal = entry.Get()) {
            // A covered modal was switched off, and an inactive one may ignore Close, so it is
            // switched on first to let its own closing run.
            SetTransformActive(*modal, true);
            CloseAndDestroy(*modal);
        }
    }
    // A queued current modal is not in the list; it goes as well rather
    // than staying on screen unmanaged.
    if (IModalView* current = CurrentModal.Get()) {
        CloseAndDestroy(*current);
    }
    SetStacking(false);
    CurrentModal = nullptr;
    HideBackdrops();
}

void ScreenModalController::OnRemoveModalView(IModalView* modal) {
    if (!modal) {
        return;
    }
    if (modal == CurrentModal.Get()) {
        // Raised first, while the modal is still current. If a listener has already removed it by
        // the time the call returns, OnRemoveCurrentModal finds another current modal or none and
        // does nothing.
        SE_IModalViewRemoved->Raise(modal);
        OnRemoveCurrentModal(modal);
        return;
    }
    if (modals_.Holds(modal)) {
        modals_.Forget(modal);
        SE_IModalViewRemoved->Raise(modal);
    }
}

// The modal is asked again here, so a tap is ignored when it does not allow dismissal, whatever
// state the button is in.
void ScreenModalController::OnFullScreenDismissSelected() {
    IModalView* current = CurrentModal.Get();
    if (!current || !current->AllowFullScreenDismiss()) {
        return;
    }
    // A shown stack is dismissed from its top; a single queued modal gets the notification and
    // then the bookkeeping, as in OnRemoveModalView.
    if (modals_.StackShown()) {
        OnRemoveTopModalInStack();
        return;
    }
    SE_IModalViewRemoved->Raise(current);
    OnRemoveCurrentModal(current);
}

}  // namespace vr
