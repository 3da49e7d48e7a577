#pragma once

#include "loot/records/RewardHistoryItem.h"

#include <memory>
#include <vector>

namespace vr {

// The result of one drop roll; it waits in the current drops until redeemed.
struct RewardDrop {
    std::vector<std::shared_ptr<RewardHistoryItem>> Rewards;
};

}  // namespace vr
