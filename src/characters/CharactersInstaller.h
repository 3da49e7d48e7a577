#pragma once

// Puts the character tracker into the scene on its own "PlayerCharacterTracker"
// object, with the game-speed and difficulty presets of the scene and the
// neighbours of this build, and gives the character screen its summary page.
// The tracker drives start-up: install the app shell with
// StartupByCharacterTracker set and pass its ShowMainScreen here.

#include "platform/engine/Asset.h"

#include <functional>

namespace vr::engine {
class Engine;
}

namespace vr {

class IModalView;
class PlayerCharacterTracker;
struct NavigationBuildOptions;
struct PlayerStateCatalogue;

struct CharacterTrackerOptions {
    std::function<void()> LoadCoreData;
    std::function<void()> RetryUnfinishedCoreData;
    std::function<IModalView*()> GDPRModal;
    std::function<void()> ShowMainScreen;
};

// The pairs of fields the tracker names differently from the raisers.
void AddCharacterAliases(engine::AssetAliases& aliases);

PlayerCharacterTracker& InstallCharacterTracker(engine::Engine& engine, const engine::AssetAliases& aliases,
                                                CharacterTrackerOptions options);

// The catalogue lookups the gateway binds loaded and new characters with,
// over the catalogue holders of `registry` (found at each call).
PlayerStateCatalogue CharacterCatalogueLookups(const engine::AssetRegistry& registry);

// Registers the character section's pages (the summary with its footer
// buttons, the party), its header and the avatars on its buttons.
void AddCharacterScreenMaker(NavigationBuildOptions& navigation, const engine::AssetBinder& binder);

}  // namespace vr
