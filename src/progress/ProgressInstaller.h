#pragma once

// Puts the daily roll and renown managers into the scene and connects them
// to the character tracker's start-up and to the hunts.

#include <memory>

namespace vr::engine {
class AssetBinder;
class Engine;
template <class T>
class Handle;
}  // namespace vr::engine

namespace vr {

class DailyRollManager;
class HuntManager;
class PlayerCharacterTracker;
class RenownManager;
class RewardMilestoneManager;
class SubMatrixScreen;

struct ProgressInstalled {
    DailyRollManager& DailyRoll;
    RenownManager& Renown;
};

ProgressInstalled InstallProgress(engine::Engine& engine, const engine::AssetBinder& binder,
                                  RewardMilestoneManager* rewardMilestones);

// The tracker's start-up loads the slots and the tier; the needed
// collectibles come from the current hunt.
void ConnectProgress(ProgressInstalled& progress, PlayerCharacterTracker& tracker, HuntManager& hunts);

}  // namespace vr
