#pragma once

// Puts the gear configuration check into the scene and makes the two resource
// variables with their resource types. The stat engine is put into the scene
// by the character tracker's installer, which calls it directly.
//
// Public interface for the composition root: AddProgressionAliases before
// anything is bound, then InstallProgression before the scene is loaded. The
// character tracker binds its own fields to the same assets (the resource
// variables "SO_ResourceInfo_Mana" and "SO_ResourceInfo_Stanima").

#include "platform/engine/Asset.h"

namespace vr::engine {
class Engine;
}

namespace vr {

// Fields that the raising and the listening side name differently.
void AddProgressionAliases(engine::AssetAliases& aliases);

// A "GearConfigChecker" scene root, bound; the two resource variables
// created with their types and their party and character.
void InstallProgression(engine::Engine& engine, const engine::AssetBinder& binder);

}  // namespace vr
