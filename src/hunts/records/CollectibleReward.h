#pragma once

#include "hunts/records/Collectible.h"
#include "loot/records/IReward.h"

#include <cstdint>
#include <memory>

namespace vr {

// Some of one hunt collectible: a fresh unique id, no quantity until granted.
struct CollectibleReward : TypedReward<CollectibleReward, RewardType::Collectible> {
    std::shared_ptr<Collectible> Item = std::make_shared<Collectible>();
    std::int32_t quantity = 0;

    // Never below one.
    std::int32_t Quantity() {
        if (quantity <= 0) {
            quantity = 1;
        }
        return quantity;
    }

    template <class V>
    void Fields(V& v) {
        v("Item", Item);
        v("quantity", quantity);
        CommonFields(v);
    }
};

}  // namespace vr
