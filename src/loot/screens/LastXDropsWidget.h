#pragma once

// The strip of the latest drops: one slot per record of the active
// character's reward history, newest first, following the history on every
// update (tiles of records that left go, new records get slots). Only the
// slots in and near the strip's view have a tile; the others get theirs when
// they scroll near it, after the frame's moves and before it is drawn.

#include "framework/GameEvent.h"
#include "framework/ListenerTable.h"
#include "framework/Variables.h"
#include "loot/screens/RewardHistoryItemWidget.h"
#include "loot/screens/ScrolledRewardStrip.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

#include <functional>
#include <string>

namespace vr {

class LastXDropsWidget : public engine::Component {
public:
    // Every slot is as wide as one tile of `tileSize`.
    explicit LastXDropsWidget(float tileSize = RewardTileOptions{}.Size) : tiles_(tileSize) {}

    std::string TypeName() const override { return "LastXDropsWidget"; }
    void Bind(engine::AssetBinder& binder) override;

    RewardHistoryVariable* SO_RewardHistory = nullptr;
    GameEvent* SE_RewardHistoryUpdated = nullptr;
    engine::Handle<engine::Node> RewardsContainer;
    std::function<RewardHistoryItemWidget&(engine::Node& container)> RewardHistoryPrefab;

    void OnRewardsHistoryUpdated();
    // The records with a slot, newest first, with or without a tile.
    const RewardRecords& SlotRecords() const { return tiles_.Records(); }

protected:
    void OnEnable() override;
    void OnDisable() override;
    // Builds the tiles of the slots the frame's scrolling brought near the view.
    void LateUpdate() override;

private:
    ScrolledRewardStrip tiles_;
    ListenerTable listeners_;
};

// The strip under `parent`: a horizontally scrolling row of tiles whose
// detail modals go to the home screen's stack.
LastXDropsWidget& BuildLastXDrops(engine::Node& parent, const engine::AssetBinder& binder,
                                  std::shared_ptr<const RewardDetailModals> detailModals);

}  // namespace vr
