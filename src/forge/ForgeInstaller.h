#pragma once

// Puts the special powers into the game: the "SpecialsManager" scene root and
// the shared calculator "SO_SpecialsCalculator", which the mana and stamina
// caps read. The forge rules themselves are a part of the character tracker
// (ForgeHandlers).
//
// For the composition root: AddForgeAliases before anything is bound, then
// InstallForge before the scene is loaded; hand the manager to the tracker's
// neighbours (power building at load, rebuilding after a level-up) and to
// the gear manager (rebuilding after equipping or unequipping).

#include "platform/engine/Asset.h"

namespace vr::engine {
class Engine;
}

namespace vr {

class SpecialsManager;
class SpecialsRuntimeCalculator;

// Fields that the forge's raisers and listeners name differently.
void AddForgeAliases(engine::AssetAliases& aliases);

struct ForgeInstalled {
    SpecialsManager& Specials;
    SpecialsRuntimeCalculator& Calculator;
};

ForgeInstalled InstallForge(engine::Engine& engine, const engine::AssetBinder& binder);

}  // namespace vr
