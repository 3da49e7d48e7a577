#pragma once

// The audio manager's view of the app shell: the settings record's sound
// switches and volumes, a sub-screen's name, a section's current sub-screen
// and a clip's name. Stateless, so one instance serves every manager.

#include "common/AudioShell.h"
#include "framework/Variables.h"

namespace vr::engine {
class AssetAliases;
class Engine;
}  // namespace vr::engine

namespace vr::render {
class AudioSource;
}  // namespace vr::render

namespace vr {

class AudioManager;

// Plays a screen's sound effect at the player's effects volume, or not at all
// while effects are switched off; without a settings record, at the source's
// own volume. Nothing without a source.
void PlaySoundEffect(render::AudioSource* audio, const PlayerSettingsVariable* settings);

class AppAudioShell final : public IAudioShell {
public:
    static const AppAudioShell& Instance();

    AudioSettingsView Settings(const VaultreachPlayerSettings& settings) const override;
    SubscreenName NameOf(const SubMatrixScreen& screen) const override;
    SubMatrixScreen* CurrentSubScreen(const NavScreenSection& section) const override;
    std::string ClipName(const ui::AudioClip& clip) const override;
};

// Builds the "AudioManager" object: the manager bound through the aliases
// (which must outlive the scene), its two looping ambient sources, its
// effect sources with their clips, and the app shell as its view. Call it
// before the scene is loaded.
AudioManager& InstallAudio(engine::Engine& engine, const engine::AssetAliases& aliases);

}  // namespace vr
