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

IModalView* ModalManager::CurrentModal() const {
    return SO_CurrentModalView ? SO_CurrentModalView->Value.Get() : nullptr;
}

std::vector<IModalView*> ModalManager::PendingModals() const {
    std::vector<IModalView*> all = LiveModals(pendingModals);
    for (IModalView* stacked : LiveModals(stackedModals)) {
        all.push_back(stacked);
    }
    return all;
}

std::vector<IModalView*> ModalManager::StackedModals() const {
    return LiveModals(stackedModals);
}

void ModalManager::SetCurrent(IModalView* modal) {
    SO_CurrentModalView->Value = modal;
}

bool ModalManager::Stacking() const {
    return SO_AllowModalStacking->Value;
}

void ModalManager::SetStacking(bool stacking) {
    SO_AllowModalStacking->Value = stacking;
}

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

void ModalManager::PruneGone() {
    PruneGoneModals(pendingModals);
    PruneGoneModals(stackedModals);
}

bool ModalManager::Contains(const IModalView* modal) const {
    return ContainsModal(pendingModals, modal) || ContainsModal(stackedModals, modal);
}

void ModalManager::Erase(const IModalView* modal) {
    EraseModal(pendingModals, modal);
    EraseModal(stackedModals, modal);
}

void ModalManager::CloseAndDestroy(IModalView& modal) {
    if (modal.IsClosing()) {
        return;
    }
    modal.Close();
    if (!modal.IsClosing()) {
        modal.GetNode().Destroy();
    }
}

void ModalManager::OnAddModalToStack(IModalView* modal) {
    if (!IsLiveModal(modal)) {
        return;
    }
    pendingModals.emplace_back(modal);
    std::stable_sort(pendingModals.begin(), pendingModals.end(),
                     [](const ModalHandle& a, const ModalHandle& b) {
                         const int pa = a ? a->Priority() : 0;
                         const int pb = b ? b->Priority() : 0;
                         return pa < pb;
                     });
    if (!DisableModals) {
        LaunchNextModal();
    }
}

bool ModalManager::LaunchNextModal() {
    PruneGone();
    if (pendingModals.empty() || CurrentModal() != nullptr || !stackedModals.empty()) {
        return false;
    }
    if (SwipeEnabledGameEvent) {
        SwipeEnabledGameEvent->Raise(false);
    }
    IModalView* next = pendingModals.front().Get();
    pendingModals.erase(pendingModals.begin());
    SetCurrent(next);
    SetBackdrops(*next);
    next->RenderContents(ModalContainer.Get());
    return false;
}

void ModalManager::OnAddModalWithStacking(IModalView* modal, bool stack) {
    Debug::Log("ADDING MODAL");
    if (!stack) {
        // A queued add waits behind a shown stack and leaves its mode alone.
        if (stackedModals.empty()) {
            SetStacking(false);
        }
        OnAddModalToStack(modal);
        return;
    }
    SetStacking(true);
    if (!IsLiveModal(modal)) {
        return;
    }
    IModalView* current = CurrentModal();
    if (current && current != modal) {
        if (!ContainsModal(stackedModals, current)) {
            stackedModals.emplace_back(current);
        }
        HideModalViewAfterFrame(*current);
    }
    if (SwipeEnabledGameEvent) {
        SwipeEnabledGameEvent->Raise(false);
    }
    Erase(modal);
    stackedModals.emplace_back(modal);
    SetCurrent(modal);
    SetBackdrops(*modal);
    modal->RenderContents(ModalContainer.Get());
}

void ModalManager::HideModalViewAfterFrame(IModalView& modal) {
    ModalHandle handle(&modal);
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

void ModalManager::OnRemoveCurrentModal() {
    IModalView* current = CurrentModal();
    if (!stackedModals.empty()) {
        if (current) {
            EraseModal(stackedModals, current);
        } else {
            stackedModals.pop_back();
        }
        PruneGone();
        if (!stackedModals.empty()) {
            IModalView* uncovered = stackedModals.back().Get();
            SetCurrent(uncovered);
            SetBackdrops(*uncovered);
            ActivateTransform(*uncovered);
            return;
        }
    }
    SetCurrent(nullptr);
    SetStacking(false);
    ClearModalArea();
    LaunchNextModal();
}

void ModalManager::OnRemoveTopModalInStack() {
    PruneGone();
    IModalView* top = stackedModals.empty() ? CurrentModal() : stackedModals.back().Get();
    if (top) {
        top->Close();
        Erase(top);
        SetCurrent(nullptr);
    }
    PruneGone();
    if (stackedModals.empty()) {
        OnRemoveCurrentModal();
        return;
    }
    IModalView* uncovered = stackedModals.back().Get();
    SetCurrent(uncovered);
    ActivateTransform(*uncovered);
}

void ModalManager::OnRemoveModalStack() {
    if (IModalView* current = CurrentModal()) {
        CloseAndDestroy(*current);
        Erase(current);
    }
    // Covered modals are inactive, and most ignore Close while inactive;
    // they are destroyed all the same rather than left behind.
    std::vector<ModalHandle> remaining = stackedModals;
    remaining.insert(remaining.end(), pendingModals.begin(), pendingModals.end());
    for (const ModalHandle& entry : remaining) {
        if (IModalView* modal = entry.Get()) {
            CloseAndDestroy(*modal);
        }
    }
    SetStacking(false);
    pendingModals.clear();
    stackedModals.clear();
    SetCurrent(nullptr);
    ClearModalArea();
}

void ModalManager::OnRemoveModalView(IModalView* modal) {
    if (!modal) {
        return;
    }
    if (modal == CurrentModal()) {
        SE_IModalViewRemoved->Raise(modal);
        // A modal that announces its own close has already been handled.
        if (CurrentModal() == modal) {
            OnRemoveCurrentModal();
        }
        return;
    }
    if (Contains(modal)) {
        Erase(modal);
        SE_IModalViewRemoved->Raise(modal);
    }
}

void ModalManager::OnRemoveAllBelowModalInStack(IModalView* modal) {
    PruneGone();
    int index = -1;
    for (std::size_t i = 0; i < stackedModals.size(); ++i) {
        if (stackedModals[i].Get() == modal) {
            index = static_cast<int>(i);
            break;
        }
    }
    Debug::LogFormat("how Many to remove? {0}", index);
    if (index < 1) {
        return;
    }
    const std::vector<ModalHandle> below(stackedModals.begin(), stackedModals.begin() + index);
    stackedModals.erase(stackedModals.begin(), stackedModals.begin() + index);
    for (const ModalHandle& entry : below) {
        if (IModalView* covered = entry.Get()) {
            CloseAndDestroy(*covered);
        }
    }
}

void ModalManager::OnFullScreenDismissSelected() {
    Debug::LogFormat("Modal stacking = {0}", Stacking());
    IModalView* current = CurrentModal();
    if (!current || !current->AllowFullScreenDismiss()) {
        return;
    }
    if (!stackedModals.empty()) {
        OnRemoveTopModalInStack();
        return;
    }
    Debug::Log("Calling close");
    SE_IModalViewRemoved->Raise(current);
    if (CurrentModal() == current) {
        OnRemoveCurrentModal();
    }
}

void ModalManager::OnEnableModals(bool value) {
    DisableModals = !value;
    if (value) {
        LaunchNextModal();
    }
}

}  // namespace vr
