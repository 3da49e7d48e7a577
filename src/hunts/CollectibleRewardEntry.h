#pragma once

// The reward history entry of a collectible's threshold or set reward, as the
// hunts and the timed events pay them through reward messages.

#include "hunts/records/MotivationCollectible.h"
#include "platform/engine/Task.h"

#include <cstdint>
#include <memory>
#include <string>

namespace vr {

class IDataSource;
struct RewardHistoryItem;

// None for an upgrade, an unknown kind, or a dungeon key the catalogue lacks
// (the reward then stays due).
engine::Task<std::shared_ptr<RewardHistoryItem>> CollectibleRewardEntry(IDataSource* gateway,
                                                                        CollectibleRewardType type,
                                                                        std::string idKey, std::int32_t amount);

}  // namespace vr
