#pragma once

#include "hunts/records/Collectible.h"
#include "loot/records/IReward.h"

#include <cstdint>
#include <memory>

namespace vr {

// Some of one hunt collectible: a fresh unique id, no quantity until granted.
struct CollectibleReward : TypedReward<CollectibleReward, RewardType::Collectible> {
    std::shared_ptr<Collectible> Item = std::make_shared<Collectible>();
    std::int32_t Quantity = 0;

    template <class V>
    void Fields(V& v) {
        v("Item", Item);
        v("Quantity", Quantity);
        CommonFields(v);
    }
};

}  // namespace vr
