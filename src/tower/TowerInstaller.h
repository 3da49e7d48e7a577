#pragma once

// Puts the tower manager and the climb's fight into the scene and connects
// them to the load chain, the redemption road and the hunts.

namespace vr::engine {
class AssetBinder;
class Engine;
}  // namespace vr::engine

namespace vr {

class HuntManager;
class PlayerCharacterTracker;
class RewardsManager;
class TowerManager;
class TowerRunDriver;

struct TowerInstalled {
    TowerManager& Manager;
    TowerRunDriver& Driver;
};

TowerInstalled InstallTower(engine::Engine& engine, const engine::AssetBinder& binder);

void ConnectTower(TowerInstalled& tower, PlayerCharacterTracker& tracker, RewardsManager& rewards,
                  HuntManager& hunts);

}  // namespace vr
