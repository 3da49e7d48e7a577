#pragma once

// What the holder of the active character derives from the character it
// holds: the portrait address and its class's base stats and cap bonuses.
// Each answers the empty value when no character, or no class, is held.

#include "characters/records/PlayerCharacter.h"

#include <memory>
#include <string>
#include <vector>

namespace vr {

inline std::string PortraitFilename(const std::shared_ptr<PlayerCharacter>& held) {
    return held ? held->AvatarFilename() : std::string();
}

inline std::vector<BaseLevelingStat> BaseClassStats(const std::shared_ptr<PlayerCharacter>& held) {
    return held && held->CharClass ? held->CharClass->CCBaseStats() : std::vector<BaseLevelingStat>{};
}

inline std::int32_t ManaBuff(const std::shared_ptr<PlayerCharacter>& held) {
    return held && held->CharClass ? held->CharClass->CCManaCapBuff() : 0;
}

inline std::int32_t StaminaBuff(const std::shared_ptr<PlayerCharacter>& held) {
    return held && held->CharClass ? held->CharClass->CCStaminaCapBuff() : 0;
}

}  // namespace vr
