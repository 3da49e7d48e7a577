#pragma once

// The detail of one currency-like reward (gold, XP, element, everlerium,
// eve bolts, renown) with a Collect button for it alone. It closes once the
// rewards manager reports that very reward collected; when the collect
// road did not apply it, it stays open with Collect off.

#include "app/modals/ModalTemplate.h"
#include "loot/screens/RewardCollectModal.h"
#include "loot/screens/RewardHistoryItemWidget.h"
#include "platform/engine/Handle.h"

#include <memory>
#include <string>

namespace vr {

namespace ui {
class LocalizedText;
}

struct IReward;

class CurrencyRewardDetailsModal : public RewardCollectModal {
public:
    CurrencyRewardDetailsModal() : RewardCollectModal({false, true, CloseVariant::ActiveOnly}) {}

    std::string TypeName() const override { return "CurrencyRewardDetailsModal"; }
    void RenderContents(engine::Node* parent) override;

    engine::Handle<ui::LocalizedText> HeaderTextLocalize;
    engine::Handle<engine::Node> RewardContainer;

    const std::shared_ptr<IReward>& Reward() const { return reward_; }
    void SetReward(std::shared_ptr<IReward> reward) { reward_ = std::move(reward); }

    // The header term of a currency type; empty for other types.
    static std::string HeaderTermOf(RewardType type);

    void UpdateVisual();
    void CloseButtonSelected();

protected:
    std::shared_ptr<IReward> HeldReward() const override { return reward_; }
    bool IsOwnReward(const std::shared_ptr<IReward>& reward) const override { return reward == reward_; }
    void CollectWithoutReward() override { Close(); }

private:
    std::shared_ptr<IReward> reward_;
};

ModalTemplate<CurrencyRewardDetailsModal> MakeCurrencyRewardModalTemplate(engine::Scene& scene,
                                                                          const engine::AssetBinder& binder);

// The detail modals reward tiles open: the currency modal for the
// currency-like types.
std::shared_ptr<RewardDetailModals> MakeRewardDetailModals(engine::Scene& scene,
                                                           const engine::AssetBinder& binder);

}  // namespace vr
