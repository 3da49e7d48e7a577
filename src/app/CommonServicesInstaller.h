#pragma once

// Puts the common services into the scene: the audio manager on
// "AudioManager", and the localisation parameters of the active character
// and the attribution start-up on "CommonServices". Every asset field is
// bound through the given aliases, which must outlive the scene. Call it
// after InstallAppShell and before the scene is loaded; the attribution
// settings are read from the assets folder's configuration.

#include <filesystem>

namespace vr::engine {
class AssetAliases;
class Engine;
}  // namespace vr::engine

namespace vr {

class AppsFlyerObjectScript;
class AudioManager;
class LocalizationHelper;

struct CommonServices {
    AudioManager* Audio = nullptr;
    LocalizationHelper* Localization = nullptr;
    AppsFlyerObjectScript* Attribution = nullptr;
};

CommonServices InstallCommonServices(engine::Engine& engine, const engine::AssetAliases& aliases,
                                     const std::filesystem::path& assets);

}  // namespace vr
