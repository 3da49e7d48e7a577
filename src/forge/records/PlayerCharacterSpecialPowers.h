#pragma once

#include "forge/records/SpecialPower.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vr {

// One power held by one character. `Special` is the shared catalogue record;
// the levels are the character's own.
struct InstancedSpecialPower {
    std::string SpecialIdKey;
    std::shared_ptr<SpecialPower> Special;
    std::int32_t SparksApplied = 0;
    std::int32_t LevelsFromGear = 0;
    std::int32_t BaseLevel = 0;
    std::int64_t CurrentPowerLevel = 0;

    // The power level: the move increment + character level x BaseLevel (a
    // wrapping 32-bit product) + LevelsFromGear; the sums saturate at the
    // largest 64-bit value. Sets CurrentPowerLevel and returns it.
    std::int64_t CalculateLevel(std::int32_t currentLevel, std::int64_t moveIncrement);
};

// The powers of one character, rebuilt at run time and never saved.
struct PlayerCharacterSpecialPowers {
    std::string PlayerCharacterId;
    std::vector<std::shared_ptr<InstancedSpecialPower>> powers;

    std::vector<std::shared_ptr<InstancedSpecialPower>>& Powers() { return powers; }
    const std::vector<std::shared_ptr<InstancedSpecialPower>>& Powers() const { return powers; }

    // The first instance of that catalogue id, or none.
    std::shared_ptr<InstancedSpecialPower> Find(const std::string& specialIdKey) const;
};

}  // namespace vr
