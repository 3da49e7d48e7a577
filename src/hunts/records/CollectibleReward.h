#pragma once

#include "hunts/records/Collectible.h"
#include "loot/records/RewardHistoryItem.h"
#include "platform/engine/Random.h"

#include <cstdint>
#include <memory>
#include <string>

namespace vr {

// A reward of one collectible in its plain saved form: a fresh unique id,
// no quantity yet. Carried inside a reward-history item as its JSON text.
struct CollectibleReward {
    vr::RewardType rewardType = vr::RewardType::Collectible;
    std::string uniqueId = engine::Random::Game().NewGuid();
    std::shared_ptr<Collectible> Item;
    std::int32_t Quantity = 0;

    template <class V>
    void Fields(V& v) {
        v("Item", Item);
        v("Quantity", Quantity);
        v("rewardType", rewardType);
        v("uniqueId", uniqueId);
    }
};

}  // namespace vr
