#pragma once

#include "loot/records/IReward.h"
#include "tower/records/TowerCatalogue.h"

#include <algorithm>
#include <cstdint>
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

// How many finds one treasure reward adds: a drop entry's amount, at least
// one. A reward collected from the history carries no amount of its own and
// is one find, so the roller and the collection count alike.
inline std::int32_t TowerTreasureFinds(std::int32_t amount = 0) {
    return std::max(amount, 1);
}

}  // namespace vr
