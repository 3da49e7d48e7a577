/*
 * Computes a held power's level from moves, character level and gear, and finds a power in a
 * character's list.
 */
#include "common/CheckedMath.h"
#include "forge/records/PlayerCharacterSpecialPowers.h"

namespace vr {

std::int64_t InstancedSpecialPower::CalculateLevel(std::int32_t currentLevel, std::int64_t moveIncrement) {
    // Character level 20 with BaseLevel 2 gives 40; a move increment of 5 and 3 gear levels make
    // it 48.
    const std::int64_t fromCharacter = WrapMul32(currentLevel, BaseLevel);
    CurrentPowerLevel = SaturatingAdd64(SaturatingAdd64(moveIncrement, fromCharacter), LevelsFromGear);
    return CurrentPowerLevel;
}

std::shared_ptr<InstancedSpecialPower> PlayerCharacterSpecialPowers::Find(
    const std::string& specialIdKey) const {
    for (const auto& power : powers) {
        if (power && power->SpecialIdKey == specialIdKey) {
            return power;
        }
    }
    return nullptr;
}

}  // namespace vr
