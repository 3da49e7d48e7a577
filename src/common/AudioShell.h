#pragma once

// What the audio manager reads of the app shell's records: the settings
// record, the sub-screens and the navigation sections live above this
// module, so the composition root hands the manager one IAudioShell that
// knows them.

#include "framework/FeatureTypes.h"

#include <string>

namespace vr {

// The four values of the player settings record that sound depends on.
struct AudioSettingsView {
    bool MusicDisabled = false;
    bool SFXDisabled = false;
    float RuntimeMusicVolume = 0.0f;
    float RuntimeSFXVolume = 0.0f;
};

class IAudioShell {
public:
    virtual ~IAudioShell() = default;
    virtual AudioSettingsView Settings(const VaultreachPlayerSettings& settings) const = 0;
    virtual SubscreenName NameOf(const SubMatrixScreen& screen) const = 0;
    // The section's swiper's current sub-screen, or null.
    virtual SubMatrixScreen* CurrentSubScreen(const NavScreenSection& section) const = 0;
    // The clip's name under the audio folder.
    virtual std::string ClipName(const ui::AudioClip& clip) const = 0;

protected:
    IAudioShell() = default;
    IAudioShell(const IAudioShell&) = default;
    IAudioShell& operator=(const IAudioShell&) = default;
};

}  // namespace vr
