#pragma once

#include "loot/records/RewardHistoryItem.h"

#include <memory>
#include <vector>

namespace vr {

struct RewardDrop {
    std::vector<std::shared_ptr<RewardHistoryItem>> Rewards;
};

}  // namespace vr
