#pragma once

// Asks the player, with the shell's confirmation modal, whether the gear and
// enchants still pending may be given up before another character becomes
// active. The answer is the modal's confirm or cancel.

#include "app/modals/ConfirmationModal.h"
#include "app/modals/ModalTemplate.h"
#include "framework/GameEventAliases.h"
#include "framework/OneShotReply.h"
#include "framework/ResponseLists.h"
#include "framework/TypedEvents.h"
#include "platform/engine/Component.h"
#include "platform/engine/Task.h"

#include <optional>

namespace vr {

class PendingRewardsConfirm : public engine::Component {
public:
    PendingRewardsConfirm();
    std::string TypeName() const override { return "PendingRewardsConfirm"; }
    void Bind(engine::AssetBinder& binder) override;

    ModalTemplate<ConfirmationModal> ConfirmModal;
    GameEventBool* SE_ConfirmModalConfirmButtonSelected = nullptr;
    GameEventOfIModalViewBool* SE_AddModalViewStack = nullptr;
    CueEventOfBool ConfirmSelectedEvent;

    // True when the player agrees; false without a modal to ask with.
    engine::Task<bool> Ask();

protected:
    void OnDisable() override;

private:
    OneShotReply<bool> reply_;
    std::optional<engine::TaskCompletionSource<bool>> answer_;
};

}  // namespace vr
