#pragma once

#include "loot/records/IReward.h"
#include "tower/records/TowerCatalogue.h"

#include <memory>

namespace vr {

// One tower treasure as a reward.
struct TowerTreasureReward : TypedReward<TowerTreasureReward, RewardType::TowerTreasure> {
    std::shared_ptr<TowerTreasure> Item = std::make_shared<TowerTreasure>();

    template <class V>
    void Fields(V& v) {
        v("Item", Item);
        CommonFields(v);
    }
};

}  // namespace vr
