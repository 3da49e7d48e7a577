/*
 * Pairs an event collectible record with an amount, where reading the amount through Quantity()
 * also repairs it, while Fields passes on whatever the field holds at that moment.
 */
#pragma once

#include "events/records/EventCollectible.h"
#include "loot/records/IReward.h"

#include <cstdint>
#include <memory>

namespace vr {

// Some of one event collectible.
struct EventCollectibleReward : TypedReward<EventCollectibleReward, RewardType::EventCollectible> {
    std::shared_ptr<EventCollectible> Item = std::make_shared<EventCollectible>();
    std::int32_t quantity = 0;

    // Never below one.
    std::int32_t Quantity() {
        // The correction is written back: a stored -3 returns 1 and stays 1.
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
