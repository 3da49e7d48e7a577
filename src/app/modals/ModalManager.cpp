/*
 * Shows modals one at a time from a queue, or over one another as a stack, in answer to shared
 * events. ModalQueue holds the waiting and stacked modals, while a shared variable names the
 * current one; a queued modal that is showing is in neither list. Adds end in RenderContents, and
 * removals mostly meet in AfterCurrentGone, which uncovers the modal beneath or clears the area
 * and launches the next. Closing a modal can raise events that come back into these handlers, so
 * several of them read the current modal again after a call out.
 */
#include "app/modals/ModalManager.h"

#include "common/Debug.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Node.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>

namespace vr {

namespace {

// A null component is skipped, so a scene may leave out any of the backdrops.
void SetNodeActive(engine::Component* component, bool active) {
    if (component) {
        component->GetNode().SetActive(active);
    }
}

void ActivateTransform(IModalView& modal) {
    if (ui::RectTransform* transform = modal.Transform()) {
        transform->GetNode().SetActive(true);
    }
}

}  // namespace

void ModalManager::Bind(engine::AssetBinder& binder) {
    binder.Field("SO_CurrentModalView", SO_CurrentModalView);
    binder.Field("SO_AllowModalStacking", SO_AllowModalStacking);
    binder.Field("SwipeEnabledGameEvent", SwipeEnabledGameEvent);
    binder.Field("AddModalViewGameEvent", AddModalViewGameEvent);
    binder.Field("SE_AddModalViewStack", SE_AddModalViewStack);
    binder.Field("RemoveCurrentModalGameEvent", RemoveCurrentModalGameEvent);
    binder.Field("SE_RemoveTopModalInStack", SE_RemoveTopModalInStack);
    binder.Field("SE_RemoveModalStack", SE_RemoveModalStack);
    binder.Field("SE_RemoveModalView", SE_RemoveModalView);
    binder.Field("SE_RemoveAllBelowModalInStack", SE_RemoveAllBelowModalInStack);
    binder.Field("EnableModalsGameEvent", EnableModalsGameEvent);
    binder.Field("SE_IModalViewRemoved", SE_IModalViewRemoved);
}

// Each request takes two hops: the shared event calls a listener, which invokes the local cue
// event, which calls the handler. The handlers are attached first, so a shared event finds them in
// place once its listener is registered. Apart from the swipe event, which is checked where it is
// raised, the shared events are used without a null check and must be bound before the component
// is enabled.
void ModalManager::OnEnable() {
    AddModalViewEvent.AddListener<&ModalManager::OnAddModalToStack>(this);
    AddModalViewStackEvent.AddListener<&ModalManager::OnAddModalWithStacking>(this);
    RemoveCurrentModalEvent.AddListener<&ModalManager::OnRemoveCurrentModal>(this);
    RemoveTopModalInStackEvent.AddListener<&ModalManager::OnRemoveTopModalInStack>(this);
    RemoveModalStackEvent.AddListener<&ModalManager::OnRemoveModalStack>(this);
    RemoveModalViewEvent.AddListener<&ModalManager::OnRemoveModalView>(this);
    RemoveAllBelowModalInStackEvent.AddListener<&ModalManager::OnRemoveAllBelowModalInStack>(this);
    EnableModalsEvent.AddListener<&ModalManager::OnEnableModals>(this);
    RemoveCurrentModalGameEvent->RegisterListener(
        removeCurrentListener_.Get(RemoveCurrentModalGameEvent, RemoveCurrentModalEvent));
    AddModalViewGameEvent->RegisterListener(addListener_.Get(AddModalViewGameEvent, AddModalViewEvent));
    SE_AddModalViewStack->RegisterListener(
        addStackListener_.Get(SE_AddModalViewStack, AddModalViewStackEvent));
    SE_RemoveModalStack->RegisterListener(
        removeStackListener_.Get(SE_RemoveModalStack, RemoveModalStackEvent));
    SE_RemoveTopModalInStack->RegisterListener(
        removeTopListener_.Get(SE_RemoveTopModalInStack, RemoveTopModalInStackEvent));
    SE_RemoveModalView->RegisterListener(removeViewListener_.Get(SE_RemoveModalView, RemoveModalViewEvent));
    SE_RemoveAllBelowModalInStack->RegisterListener(
        removeBelowListener_.Get(SE_RemoveAllBelowModalInStack, RemoveAllBelowModalInStackEvent));
    EnableModalsGameEvent->RegisterListener(enableListener_.Get(EnableModalsGameEvent, EnableModalsEvent));
}

// Undoes OnEnable from the outside in: the shared events are cut off first, then the handlers come
// off the local ones. A listener added in one of the two methods needs its counterpart in the
// other.
void ModalManager::OnDisable() {
    RemoveCurrentModalGameEvent->UnregisterListener(
        removeCurrentListener_.Get(RemoveCurrentModalGameEvent, RemoveCurrentModalEvent));
    AddModalViewGameEvent->UnregisterListener(addListener_.Get(AddModalViewGameEvent, AddModalViewEvent));
    SE_AddModalViewStack->UnregisterListener(
        addStackListener_.Get(SE_AddModalViewStack, AddModalViewStackEvent));
    SE_RemoveModalStack->UnregisterListener(
        removeStackListener_.Get(SE_RemoveModalStack, RemoveModalStackEvent));
    SE_RemoveTopModalInStack->UnregisterListener(
        removeTopListener_.Get(SE_RemoveTopModalInStack, RemoveTopModalInStackEvent));
    SE_RemoveModalView->UnregisterListener(removeViewListener_.Get(SE_RemoveModalView, RemoveModalViewEvent));
    SE_RemoveAllBelowModalInStack->UnregisterListener(
        removeBelowListener_.Get(SE_RemoveAllBelowModalInStack, RemoveAllBelowModalInStackEvent));
    EnableModalsGameEvent->UnregisterListener(enableListener_.Get(EnableModalsGameEvent, EnableModalsEvent));
    AddModalViewEvent.RemoveListener<&ModalManager::OnAddModalToStack>(this);
    AddModalViewStackEvent.RemoveListener<&ModalManager::OnAddModalWithStacking>(this);
    RemoveCurrentModalEvent.RemoveListener<&ModalManager::OnRemoveCurrentModal>(this);
    RemoveTopModalInStackEvent.RemoveListener<&ModalManager::OnRemoveTopModalInStack>(this);
    RemoveModalStackEvent.RemoveListener<&ModalManager::OnRemoveModalStack>(this);
    RemoveModalViewEvent.RemoveListener<&ModalManager::OnRemoveModalView>(this);
    RemoveAllBelowModalInStackEvent.RemoveListener<&ModalManager::OnRemoveAllBelowModalInStack>(this);
    EnableModalsEvent.RemoveListener<&ModalManager::OnEnableModals>(this);
}

// Null both when nothing is current and when the current modal has been destroyed; LateUpdate
// tells the two apart by currentName_.
IModalView* ModalManager::CurrentModal() const {
    return SO_CurrentModalView ? SO_CurrentModalView->Value.Get() : nullptr;
}

std::vector<IModalView*> ModalManager::PendingModals() const {
    return modals_.All();
}

std::vector<IModalView*> ModalManager::StackedModals() const {
    return modals_.Stacked();
}

// The variable and the name must change together. The name is a copy, because LateUpdate needs it
// when the modal can no longer be asked; a name left behind after a proper removal would look like
// a lost modal.
void ModalManager::SetCurrent(IModalView* modal) {
    SO_CurrentModalView->Value = modal;
    currentName_ = modal ? modal->TypeName() : std::string();
}

void ModalManager::LateUpdate() {
    // A current modal destroyed without any of the remove events would leave its backdrops up, and its dismiss
    // area over the whole screen would catch every tap with nothing left to dismiss: the manager lets it go as
    // if it had been removed.
    if (currentName_.empty() || CurrentModal() != nullptr) {
        return;
    }
    Debug::LogWarningFormat("The modal {0} was destroyed without being removed; its backdrops go with it",
                            currentName_);
    // With A under B and B destroyed, the stack still counts as shown, Top drops the dead entry
    // and A comes back. With no stack the area clears and the next waiting modal launches. Either
    // way currentName_ is set anew, so one loss is handled once.
    AfterCurrentGone(modals_.StackShown() ? modals_.Top() : nullptr);
}

void ModalManager::AfterCurrentGone(IModalView* uncovered) {
    if (uncovered) {
        SetCurrent(uncovered);
        SetBackdrops(*uncovered);
        ActivateTransform(*uncovered);
        return;
    }
    // The order matters: LaunchNextModal refuses while a modal is current, and it sets backdrops
    // and turns swiping off, which ClearModalArea would undo if it ran afterwards.
    SetCurrent(nullptr);
    SetStacking(false);
    ClearModalArea();
    LaunchNextModal();
}

bool ModalManager::Stacking() const {
    return SO_AllowModalStacking->Value;
}

void ModalManager::SetStacking(bool stacking) {
    SO_AllowModalStacking->Value = stacking;
}

// Sets all three both on and off, so nothing of the previous modal's backdrops remains.
void ModalManager::SetBackdrops(const IModalView& modal) {
    SetNodeActive(FullScreenDismissButton.Get(), modal.AllowFullScreenDismiss());
    SetNodeActive(ModalBackground.Get(), modal.UseFullScreenBG());
    SetNodeActive(BrickBackground.Get(), modal.UseBrickBG());
}

void ModalManager::ClearModalArea() {
    SetNodeActive(FullScreenDismissButton.Get(), false);
    SetNodeActive(ModalBackground.Get(), false);
    SetNodeActive(BrickBackground.Get(), false);
    if (SwipeEnabledGameEvent) {
        SwipeEnabledGameEvent->Raise(true);
    }
}

// A modal already closing is left to finish by itself. Otherwise Close gets the first chance, and
// the node is destroyed only if the modal has still not begun to close, as when Close was ignored
// or was already being run further up the call chain.
void ModalManager::CloseAndDestroy(IModalView& modal) {
    if (modal.IsClosing()) {
        return;
    }
    modal.Close();
    if (!modal.IsClosing()) {
        modal.GetNode().Destroy();
    }
}

// Despite its name this adds to the waiting queue, not to the stack. Null or closing modals are
// dropped. While DisableModals is set the modal is still queued, and OnEnableModals(true) tries
// the launch later.
void ModalManager::OnAddModalToStack(IModalView* modal) {
    if (!IsLiveModal(modal)) {
        return;
    }
    modals_.Enqueue(modal, true);
    if (!DisableModals) {
        LaunchNextModal();
    }
}

// Returns false on every path, so the result does not tell whether a modal was launched.
bool ModalManager::LaunchNextModal() {
    if (CurrentModal() != nullptr) {
        return false;
    }
    // Also gives none while a stack is shown, which keeps waiting modals from appearing in the
    // middle of one.
    IModalView* next = modals_.TakeNext();
    if (!next) {
        return false;
    }
    if (SwipeEnabledGameEvent) {
        SwipeEnabledGameEvent->Raise(false);
    }
    // Made current before it renders, so anything RenderContents sets off already finds this modal
    // as the current one.
    SetCurrent(next);
    SetBackdrops(*next);
    next->RenderContents(ModalContainer.Get());
    return false;
}

void ModalManager::OnAddModalWithStacking(IModalView* modal, bool stack) {
    Debug::Log("ADDING MODAL");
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
    // Read before SetCurrent replaces it: this is the modal to hide and to place beneath the new
    // one. Adding the modal that is already current must not hide it, hence the comparison.
    IModalView* current = CurrentModal();
    if (current && current != modal) {
        HideModalViewAfterFrame(*current);
    }
    if (SwipeEnabledGameEvent) {
        SwipeEnabledGameEvent->Raise(false);
    }
    // If A came from the queue and is showing alone, stacking B over it gives the stack A, B, so A
    // can be uncovered later although it was never pushed itself.
    modals_.Push(modal, current);
    SetCurrent(modal);
    SetBackdrops(*modal);
    modal->RenderContents(ModalContainer.Get());
}

void ModalManager::HideModalViewAfterFrame(IModalView& modal) {
    ModalHandle handle(&modal);
    // The lambda captures nothing and takes its values as parameters, because a coroutine keeps
    // its parameters in its own frame while captures would die with the temporary lambda. The weak
    // handle covers a modal destroyed before the frame ends.
    StartRoutine([](ModalManager& self, ModalHandle covered) -> engine::Routine {
        co_await engine::EndOfFrame{};
        // Uncovered again within the same frame: it stays shown.
        if (covered && covered.Get() != self.CurrentModal()) {
            if (ui::RectTransform* transform = covered->Transform()) {
                transform->GetNode().SetActive(false);
            }
        }
    }(*this, handle));
}

// Only does the bookkeeping and does not close the modal. With A, B stacked and B current, B
// leaves the stack and A shows again; if the current modal is already null, the top entry is
// popped instead.
void ModalManager::OnRemoveCurrentModal() {
    IModalView* current = CurrentModal();
    AfterCurrentGone(modals_.StackShown() ? modals_.Uncover(current) : nullptr);
}

void ModalManager::OnRemoveTopModalInStack() {
    IModalView* stackTop = modals_.Top();
    // With no stack, the single current modal counts as the top.
    IModalView* top = stackTop ? stackTop : CurrentModal();
    if (top) {
        top->Close();
        // Close may already have led to this modal's removal; forgetting it again does no harm,
        // since only the pointer is compared.
        modals_.Forget(top);
        SetCurrent(nullptr);
    }
    IModalView* uncovered = modals_.Top();
    if (!uncovered) {
        // Here the stack is empty and nothing is current, so this comes down to clearing the area
        // and launching the next waiting modal.
        OnRemoveCurrentModal();
        return;
    }
    SetCurrent(uncovered);
    ActivateTransform(*uncovered);
}

void ModalManager::OnRemoveModalStack() {
    if (IModalView* current = CurrentModal()) {
        CloseAndDestroy(*current);
        // Taken off the lists so that the loop below does not meet it a second time.
        modals_.Forget(current);
    }
    // Covered modals are inactive, and most ignore Close while inactive;
    // they are destroyed all the same rather than left behind.
    for (const ModalHandle& entry : modals_.TakeAll()) {
        if (IModalView* modal = entry.Get()) {
            CloseAndDestroy(*modal);
        }
    }
    SetStacking(false);
    SetCurrent(nullptr);
    ClearModalArea();
}

void ModalManager::OnRemoveModalView(IModalView* modal) {
    if (!modal) {
        return;
    }
    if (modal == CurrentModal()) {
        // Announced while the modal is still current, so its answer can run the normal removal.
        // The check that follows keeps that removal from running twice, which would take away the
        // modal just uncovered.
        SE_IModalViewRemoved->Raise(modal);
        // A modal that announces its own close has already been handled.
        if (CurrentModal() == modal) {
            OnRemoveCurrentModal();
        }
        return;
    }
    if (modals_.Holds(modal)) {
        // Forgotten before the announcement, so a repeated request for the same modal finds it no
        // longer held and stops. A modal that is neither current nor held is ignored.
        modals_.Forget(modal);
        SE_IModalViewRemoved->Raise(modal);
    }
}

void ModalManager::OnRemoveAllBelowModalInStack(IModalView* modal) {
    // With A, B, C stacked and C given, A and B are closed and C stays as the only entry. They are
    // off the stack before any of them closes, so none can be uncovered meanwhile.
    const std::vector<ModalHandle> below = modals_.TakeBelow(modal);
    Debug::LogFormat("how Many to remove? {0}", static_cast<int>(below.size()));
    for (const ModalHandle& entry : below) {
        if (IModalView* covered = entry.Get()) {
            CloseAndDestroy(*covered);
        }
    }
}

void ModalManager::OnFullScreenDismissSelected() {
    Debug::LogFormat("Modal stacking = {0}", Stacking());
    IModalView* current = CurrentModal();
    // Asks the modal itself rather than relying on the dismiss button being hidden.
    if (!current || !current->AllowFullScreenDismiss()) {
        return;
    }
    // Decided by the actual stack entries; the shared stacking flag is only logged.
    if (modals_.StackShown()) {
        OnRemoveTopModalInStack();
        return;
    }
    Debug::Log("Calling close");
    // Uses the same announce-then-check order as OnRemoveModalView, so a modal that handles its
    // own removal is not removed twice.
    SE_IModalViewRemoved->Raise(current);
    if (CurrentModal() == current) {
        OnRemoveCurrentModal();
    }
}

// Turning modals off leaves the one on screen alone. Turning them on launches at most one waiting
// modal, and none while another is current.
void ModalManager::OnEnableModals(bool value) {
    DisableModals = !value;
    if (value) {
        LaunchNextModal();
    }
}

}  // namespace vr
