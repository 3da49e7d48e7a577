/*
 * Puts up the confirmation modal and turns the one reply that follows into the result of a task.
 * Ask starts the wait, and the reply or OnDisable ends it, whichever comes first.
 */
#include "characters/PendingRewardsConfirm.h"

#include "common/Debug.h"
#include "framework/EndOfFrame.h"
#include "platform/engine/Asset.h"

namespace vr {

PendingRewardsConfirm::PendingRewardsConfirm() : reply_(EndOfFrameOf(*this)) {}

void PendingRewardsConfirm::Bind(engine::AssetBinder& binder) {
    binder.Field("SE_ConfirmModalConfirmButtonSelected", SE_ConfirmModalConfirmButtonSelected);
    binder.Field("SE_AddModalViewStack", SE_AddModalViewStack);
}

engine::Task<bool> PendingRewardsConfirm::Ask() {
    ConfirmationModal* modal = ConfirmModal.Instantiate();
    if (!modal || !SE_ConfirmModalConfirmButtonSelected || !SE_AddModalViewStack) {
        Debug::LogError("No confirmation to ask with: the pending rewards stay and the character too");
        return engine::Task<bool>::FromResult(false);
    }
    modal->SetVariables("CHR/CHR_DiscardRewards", "CHR/CHR_DiscardRewardsDesc", "Cancel", "Ok");
    answer_.emplace();
    engine::Task<bool> task = answer_->GetTask();
    reply_.Listen(*SE_ConfirmModalConfirmButtonSelected, ConfirmSelectedEvent, [this](bool confirmed) {
        if (answer_) {
            // Moved out and cleared before SetResult, so code resumed by the answer can call Ask
            // again and find no old question.
            auto answer = std::move(*answer_);
            answer_.reset();
            answer.SetResult(confirmed);
        }
    });
    // Raised last, so the listener is in place before the player can press anything.
    SE_AddModalViewStack->Raise(modal, true);
    return task;
}

void PendingRewardsConfirm::OnDisable() {
    reply_.Cancel();
    if (answer_) {
        auto answer = std::move(*answer_);
        answer_.reset();
        answer.SetResult(false);
    }
}

}  // namespace vr
