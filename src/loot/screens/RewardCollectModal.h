#pragma once

// The common part of the detail modals that collect one reward alone: the
// Collect button asks the rewards manager for that reward and turns off;
// the modal asks to be closed once the manager reports its own reward
// collected. A collection that never answers leaves it open with Collect
// off, to be dismissed.

#include "app/modals/ModalView.h"
#include "framework/GameEventAliases.h"
#include "framework/ListenerTable.h"
#include "platform/engine/Handle.h"

#include <memory>

namespace vr {

namespace ui {
class Button;
}

struct IReward;

class RewardCollectModal : public ModalView {
public:
    using ModalView::ModalView;

    void Bind(engine::AssetBinder& binder) override;

    GameEvent* SE_RemoveTopModalInStack = nullptr;
    GameEventOfIReward* SE_CollectIReward = nullptr;
    GameEventOfIReward* SE_IRewardCollected = nullptr;

    engine::Handle<engine::Node> CollectRect;
    engine::Handle<ui::Button> CollectButton;

    void OnCollectButtonSelected();
    void OnIRewardCollected(const std::shared_ptr<IReward>& reward);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // The reward shown, or none.
    virtual std::shared_ptr<IReward> HeldReward() const = 0;
    // Whether a reported collection is of the reward shown.
    virtual bool IsOwnReward(const std::shared_ptr<IReward>& reward) const = 0;
    // Collect pressed with no reward to collect.
    virtual void CollectWithoutReward() = 0;

private:
    ListenerTable listeners_;
};

}  // namespace vr
