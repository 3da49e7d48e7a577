#pragma once

// The strip of the latest drops: one reward tile per record of the active
// character's reward history, newest first, following the history on every
// update (tiles of records that left go, new records get tiles).

#include "framework/GameEvent.h"
#include "framework/ListenerTable.h"
#include "framework/Variables.h"
#include "loot/screens/RewardHistoryItemWidget.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

#include <functional>
#include <string>

namespace vr {

class LastXDropsWidget : public engine::Component {
public:
    std::string TypeName() const override { return "LastXDropsWidget"; }
    void Bind(engine::AssetBinder& binder) override;

    RewardHistoryVariable* SO_RewardHistory = nullptr;
    GameEvent* SE_RewardHistoryUpdated = nullptr;
    engine::Handle<engine::Node> RewardsContainer;
    std::function<RewardHistoryItemWidget&(engine::Node& container)> RewardHistoryPrefab;

    void OnRewardsHistoryUpdated();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    ListenerTable listeners_;
};

// The strip under `parent`: a horizontally scrolling row of tiles whose
// detail modals go to the home screen's stack.
LastXDropsWidget& BuildLastXDrops(engine::Node& parent, const engine::AssetBinder& binder,
                                  std::shared_ptr<const RewardDetailModals> detailModals);

}  // namespace vr
