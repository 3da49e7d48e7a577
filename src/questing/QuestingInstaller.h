#pragma once

// Puts questing into the game: the quest screen on the home page of the
// combat section with the combat footer at its bottom, the
// While-You-Were-Away modal behind the character tracker's hook, and the
// asset pairs questing names differently.

#include "questing/screens/CombatFooterTemplate.h"

#include <filesystem>

namespace vr::engine {
class AssetAliases;
class AssetBinder;
class Engine;
}  // namespace vr::engine

namespace vr {

class PlayerCharacterTracker;
struct ExternalLinks;
struct NavigationBuildOptions;

void AddQuestingAliases(engine::AssetAliases& aliases);
// `footer` gives the footer the panels of other features (the running dungeon).
void AddQuestScreenMaker(NavigationBuildOptions& navigation, const engine::AssetBinder& binder,
                         CombatFooterOptions footer = {});

// The away modal behind the tracker's hook. The chat page's address is the
// packaged settings' one under `assetsFolder`; `links` opens it.
void InstallWhileYouWereAwayModal(engine::Engine& engine, const engine::AssetBinder& binder,
                                  PlayerCharacterTracker& tracker, const std::filesystem::path& assetsFolder,
                                  const ExternalLinks* links);

}  // namespace vr
