#pragma once

// Puts the dungeon manager and the dungeon fight into the scene, each on a
// scene root of its own ("DungeonManager", "DungeonRunDriver"), bound and
// enabled.
//
// Public interface for the composition root: InstallDungeons after the
// character tracker and the loot; the tracker's load chain calls
// LoadDungeons and LoadCurrentDungeon, the reward roads call
// ProcessDungeonKeyReward (see ConnectDungeons).

#include "platform/engine/Asset.h"

namespace vr::engine {
class Engine;
}

namespace vr {

class DungeonManager;
class DungeonRunDriver;
class PlayerCharacterTracker;
class RewardsManager;
class AssetAliases;

struct DungeonsInstalled {
    DungeonManager& Manager;
    DungeonRunDriver& Driver;
};

// The names the manager gives fields whose assets carry other names.
void AddDungeonAliases(engine::AssetAliases& aliases);

DungeonsInstalled InstallDungeons(engine::Engine& engine, const engine::AssetBinder& binder);

// The tracker's load chain and both reward roads reach the manager.
void ConnectDungeons(DungeonsInstalled& dungeons, PlayerCharacterTracker& tracker, RewardsManager& rewards);

}  // namespace vr
