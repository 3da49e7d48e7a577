#pragma once

// Every saver of a list of reward records calls this first: a typed reward
// changed in memory (redeemed, sold) reaches its record's JSON only here, so
// no saved record shows a redeemed reward as unredeemed.

#include "loot/records/IReward.h"
#include "loot/records/RewardHistoryItem.h"

#include <memory>
#include <vector>

namespace vr {

inline void SerializeDirtyRewards(const std::vector<std::shared_ptr<RewardHistoryItem>>& rewards) {
    for (const auto& item : rewards) {
        if (item && item->RewardItem() && item->RewardItem()->IsDirty()) {
            item->RewardJson = item->RewardItem()->ToJson();
        }
    }
}

}  // namespace vr
