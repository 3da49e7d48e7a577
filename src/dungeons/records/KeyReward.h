#pragma once

#include "dungeons/records/DungeonKey.h"
#include "loot/records/IReward.h"

#include <memory>

namespace vr {

// The key of one dungeon as a reward.
struct KeyReward : TypedReward<KeyReward, RewardType::AccessKey> {
    std::shared_ptr<DungeonKey> Item = std::make_shared<DungeonKey>();

    template <class V>
    void Fields(V& v) {
        v("Item", Item);
        CommonFields(v);
    }
};

}  // namespace vr
