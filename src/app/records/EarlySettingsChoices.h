#pragma once

// What the player chose on a settings panel before the settings record was
// read (the loading screen's panel): the record takes these choices when it
// arrives, so they are neither lost nor overwritten by the stored ones.

#include "app/records/VaultreachPlayerSettings.h"
#include "platform/engine/Asset.h"

#include <cstdint>
#include <optional>
#include <string>

namespace vr {

class EarlySettingsChoices : public engine::Asset {
public:
    std::optional<std::string> Language;
    std::optional<std::int32_t> TargetFrameRate;
    std::optional<bool> WakeLockEnabled;

    bool Empty() const { return !Language && !TargetFrameRate && !WakeLockEnabled; }

    // Writes every choice into the record and forgets them.
    void MoveInto(VaultreachPlayerSettings& settings) {
        if (Language) {
            settings.CurrentLanguage = *Language;
        }
        if (TargetFrameRate) {
            settings.TargetFrameRate = *TargetFrameRate;
        }
        if (WakeLockEnabled) {
            settings.WakeLockEnabled = *WakeLockEnabled;
        }
        Language.reset();
        TargetFrameRate.reset();
        WakeLockEnabled.reset();
    }
};

}  // namespace vr
