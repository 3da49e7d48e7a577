#pragma once

// Puts the rewards manager and the reward milestones into the scene and
// connects the tracker's redemption part to them. Neighbours not in this
// build get their least forms: a collectible is counted into the party's
// found collectibles, a dungeon key unlocks its dungeon record.
//
// Public interface for the composition root: InstallLoot after the character
// tracker, before the scene is loaded; its LoadRewardHistory goes to the
// tracker's load chain.

#include "platform/engine/Asset.h"

#include <functional>

namespace vr::engine {
class Engine;
}

namespace vr {

class RewardRedemption;
class RewardsManager;
class RewardMilestoneManager;

struct LootInstalled {
    RewardsManager& Rewards;
    RewardMilestoneManager& Milestones;
    std::function<void()> LoadRewardHistory;
};

LootInstalled InstallLoot(engine::Engine& engine, const engine::AssetBinder& binder,
                          RewardRedemption& redemption);

}  // namespace vr
