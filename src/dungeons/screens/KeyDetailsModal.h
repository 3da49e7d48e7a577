#pragma once

// The detail of one dungeon key reward: the key's name and, unless the
// party already holds its dungeon, a Collect button. It closes once the
// rewards manager reports this very key collected.

#include "app/modals/ModalTemplate.h"
#include "data/catalogue/records/GameDataHolders.h"
#include "loot/screens/RewardCollectModal.h"
#include "loot/screens/RewardHistoryItemWidget.h"
#include "platform/engine/Handle.h"

#include <memory>
#include <string>

namespace vr {

namespace ui {
class LocalizedText;
}

struct KeyReward;

class KeyDetailsModal : public RewardCollectModal {
public:
    KeyDetailsModal() : RewardCollectModal({.useBrickBG = false, .allowFullScreenDismiss = true}) {}

    std::string TypeName() const override { return "KeyDetailsModal"; }
    void Bind(engine::AssetBinder& binder) override;
    void RenderContents(engine::Node* parent) override;

    GameEvent* SE_RemoveModalStack = nullptr;
    PartyDungeonsVariable* SO_PartyDungeons = nullptr;

    engine::Handle<ui::LocalizedText> HeaderTextLocalize;
    engine::Handle<ui::LocalizedText> DetailsLocalize;

    const std::shared_ptr<KeyReward>& Reward() const { return reward_; }
    void SetReward(std::shared_ptr<KeyReward> reward) { reward_ = std::move(reward); }

    void UpdateVisual();

protected:
    std::shared_ptr<IReward> HeldReward() const override;
    // Another key, or a reward of another kind, is not this modal's.
    bool IsOwnReward(const std::shared_ptr<IReward>& reward) const override;
    void CollectWithoutReward() override;

private:
    std::shared_ptr<KeyReward> reward_;
};

ModalTemplate<KeyDetailsModal> MakeKeyDetailsModalTemplate(engine::Scene& scene, const engine::AssetBinder& binder);

// The detail modal a key reward's tile opens, for the reward tiles' makers.
RewardDetailModals MakeKeyDetailModals(engine::Scene& scene, const engine::AssetBinder& binder);

}  // namespace vr
