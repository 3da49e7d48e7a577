/*
 * Takes one reward from the press of Collect to the request to close: the press raises it on one
 * event, and a matching report on another asks for the top modal's removal. Derived classes supply
 * the reward and recognise their own.
 */
#include "loot/screens/RewardCollectModal.h"

#include "platform/engine/Asset.h"
#include "platform/ui/Button.h"

namespace vr {

void RewardCollectModal::Bind(engine::AssetBinder& b) {
    ModalView::Bind(b);
    b.Field("SE_RemoveTopModalInStack", SE_RemoveTopModalInStack);
    b.Field("SE_CollectIReward", SE_CollectIReward);
    b.Field("SE_IRewardCollected", SE_IRewardCollected);
}

void RewardCollectModal::Awake() {
    // Captures a handle instead of the bare pointer, so a call after the modal is gone does
    // nothing.
    listeners_.Add(&SE_IRewardCollected,
                   [self = engine::Handle<RewardCollectModal>(*this)](const std::shared_ptr<IReward>& r) {
                       if (self) {
                           self->OnIRewardCollected(r);
                       }
                   });
}

void RewardCollectModal::OnEnable() {
    ModalView::OnEnable();
    listeners_.Enable();
}

void RewardCollectModal::OnDisable() {
    listeners_.Disable();
    ModalView::OnDisable();
}

void RewardCollectModal::OnCollectButtonSelected() {
    PlayTap();
    if (ui::Button* collect = CollectButton.Get()) {
        // Off before the event goes out, so a second press cannot raise the same reward.
        collect->SetInteractable(false);
    }
    if (const std::shared_ptr<IReward> reward = HeldReward()) {
        if (SE_CollectIReward) {
            SE_CollectIReward->Raise(reward);
        }
    } else {
        CollectWithoutReward();
    }
}

void RewardCollectModal::OnIRewardCollected(const std::shared_ptr<IReward>& reward) {
    // The removal names no modal, so reports of other rewards must be filtered out first.
    if (reward && HeldReward() && IsOwnReward(reward) && SE_RemoveTopModalInStack) {
        SE_RemoveTopModalInStack->Raise();
    }
}

}  // namespace vr
