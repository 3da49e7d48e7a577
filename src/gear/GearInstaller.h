#pragma once

// Puts the gear manager and the enchant manager into the scene, each on its
// own object, with their sound sources. The character tracker calls the gear
// manager's reload and plays the gold sound of the gear sale: the composition
// root hands it both.
//
// Public interface for the composition root: AddGearAliases before anything
// is bound, then InstallGear before the scene is loaded.

#include "platform/engine/Asset.h"
#include "platform/engine/Handle.h"

#include <functional>
#include <memory>

namespace vr::engine {
class Engine;
}

namespace vr {

namespace render {
class AudioSource;
}

class EnchantManager;
class GearManager;
struct PlayerCharacter;
struct PlayerCharacterSpecialPowers;

// Fields the gear and enchant managers name differently from their neighbours.
void AddGearAliases(engine::AssetAliases& aliases);

struct GearOptions {
    // The special powers a character has with its gear; unset keeps them.
    std::function<std::shared_ptr<PlayerCharacterSpecialPowers>(const std::shared_ptr<PlayerCharacter>&)>
        CharacterSpecialPowers;
};

struct InstalledGear {
    GearManager& Gear;
    EnchantManager& Enchants;
    // The gold sound, for the tracker's sale.
    engine::Handle<render::AudioSource> GoldAudio;
};

InstalledGear InstallGear(engine::Engine& engine, const engine::AssetAliases& aliases, GearOptions options);

}  // namespace vr
