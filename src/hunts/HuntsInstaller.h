#pragma once

// Puts the hunt manager into the scene and connects it to the features that
// drop, redeem and measure for it.

namespace vr::engine {
class AssetBinder;
class Engine;
}  // namespace vr::engine

namespace vr {

class DungeonManager;
class HuntManager;
class PlayerCharacterTracker;
class RewardMilestoneManager;
class RewardsManager;

HuntManager& InstallHunts(engine::Engine& engine, const engine::AssetBinder& binder,
                          RewardMilestoneManager* rewardMilestones);

// The redemption roads, the drop rolls, the milestone calls and the load step.
void ConnectHunts(HuntManager& hunts, PlayerCharacterTracker& tracker, RewardsManager& rewards,
                  DungeonManager& dungeons);

}  // namespace vr
