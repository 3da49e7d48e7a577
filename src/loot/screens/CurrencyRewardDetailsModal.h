#pragma once

// The detail of one currency-like reward (gold, XP, element, everlerium,
// eve bolts, renown) with a Collect button for it alone. It closes once the
// rewards manager reports that very reward collected; when the collect
// road did not apply it, it stays open with Collect off.

#include "app/modals/ModalTemplate.h"
#include "app/modals/ModalView.h"
#include "framework/GameEventAliases.h"
#include "framework/ListenerTable.h"
#include "loot/screens/RewardHistoryItemWidget.h"
#include "platform/engine/Handle.h"

#include <memory>
#include <string>

namespace vr {

namespace ui {
class Button;
class LocalizedText;
}  // namespace ui

struct IReward;

class CurrencyRewardDetailsModal : public ModalView {
public:
    CurrencyRewardDetailsModal() : ModalView({false, true, CloseVariant::ActiveOnly}) {}

    std::string TypeName() const override { return "CurrencyRewardDetailsModal"; }
    void Bind(engine::AssetBinder& binder) override;
    void RenderContents(engine::Node* parent) override;

    GameEvent* SE_RemoveTopModalInStack = nullptr;
    GameEventOfIReward* SE_CollectIReward = nullptr;
    GameEventOfIReward* SE_IRewardCollected = nullptr;

    engine::Handle<ui::LocalizedText> HeaderTextLocalize;
    engine::Handle<engine::Node> RewardContainer;
    engine::Handle<engine::Node> CollectRect;
    engine::Handle<ui::Button> CollectButton;

    const std::shared_ptr<IReward>& Reward() const { return reward_; }
    void SetReward(std::shared_ptr<IReward> reward) { reward_ = std::move(reward); }

    // The header term of a currency type; empty for other types.
    static std::string HeaderTermOf(RewardType type);

    void UpdateVisual();
    void OnCollectButtonSelected();
    void CloseButtonSelected();
    void OnIRewardCollected(const std::shared_ptr<IReward>& reward);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    std::shared_ptr<IReward> reward_;
    ListenerTable listeners_;
};

ModalTemplate<CurrencyRewardDetailsModal> MakeCurrencyRewardModalTemplate(engine::Scene& scene,
                                                                          const engine::AssetBinder& binder);

// The detail modals reward tiles open: the currency modal for the
// currency-like types.
std::shared_ptr<RewardDetailModals> MakeRewardDetailModals(engine::Scene& scene,
                                                           const engine::AssetBinder& binder);

}  // namespace vr
