#pragma once

// Puts the history metrics and the achievements and dailies into the scene,
// each on a root of its own ("HistoryManager", "AchievementsManager"), both
// writing through the player-file manager.

#include "platform/engine/Asset.h"

namespace vr {

namespace engine {
class Engine;
}

class HistoryManager;
class AchievementsManager;

struct AchievementsInstalled {
    HistoryManager& History;
    AchievementsManager& Achievements;
};

AchievementsInstalled InstallAchievements(engine::Engine& engine, const engine::AssetAliases& aliases);

}  // namespace vr
