#pragma once

#include "progression/records/ResourceInfo.h"

#include <cstdint>
#include <memory>
#include <string>

namespace vr {

class DebugTimescale;

enum class ResourceAllocationType : int { Numerical = 0, Percent = 1 };
enum class DebugDifficulty : int { NotSet = 0, TooEasy = 1, Easy = 2, Normal = 3, Hard = 4, Brutal = 5 };
enum class DebugTimescales : int {
    Normal = 0,
    LightSpeed = 1,
    RidiculousSpeed = 2,
    LudicrousSpeed = 3,
    SlothSpeed = 4
};

// The per-device player settings (file "Settings/PlayerSettings.json").
// `CurrentTimescale` names a scene asset and is chosen afresh at every
// start-up, so it is not part of the saved form.
struct VaultreachPlayerSettings {
    std::string DeviceAuthGuid;
    vr::ResourceAllocationType ResourceAllocationType = vr::ResourceAllocationType::Numerical;
    ResourceAmountType ResourceAllocationAmount = ResourceAmountType::One;
    NumericalResourceAmountType NumericalResourceAllocAmount = NumericalResourceAmountType::One;
    std::string CurrentLanguage;
    DebugDifficulty CurrentDifficulty = DebugDifficulty::NotSet;
    DebugTimescale* CurrentTimescale = nullptr;
    std::int32_t TargetFrameRate = 0;
    bool WakeLockEnabled = false;
    bool SFXDisabled = false;
    bool MusicDisabled = false;
    float SFXVolume = 0.0f;
    float MusicVolume = 0.0f;

    // The time scale in force; a Normal one at 1.0 is made and kept on the
    // first read while none is set.
    DebugTimescale* CurrentPubTimescale();
    void SetCurrentPubTimescale(DebugTimescale* timescale) { CurrentTimescale = timescale; }
    // The volume every sound-effect source plays at.
    float RuntimeSFXVolume() const { return SFXVolume + 1.0f; }
    // The music volume before the audio manager's on-screen factor.
    float RuntimeMusicVolume() const { return (MusicVolume + 1.0f) * 0.75f; }

    template <class V>
    void Fields(V& v) {
        v("DeviceAuthGuid", DeviceAuthGuid);
        v("ResourceAllocationType", ResourceAllocationType);
        v("ResourceAllocationAmount", ResourceAllocationAmount);
        v("NumericalResourceAllocAmount", NumericalResourceAllocAmount);
        v("CurrentLanguage", CurrentLanguage);
        v("CurrentDifficulty", CurrentDifficulty);
        v("TargetFrameRate", TargetFrameRate);
        v("WakeLockEnabled", WakeLockEnabled);
        v("SFXDisabled", SFXDisabled);
        v("MusicDisabled", MusicDisabled);
        v("SFXVolume", SFXVolume);
        v("MusicVolume", MusicVolume);
    }

private:
    std::shared_ptr<DebugTimescale> madeTimescale_;
};

}  // namespace vr
