#pragma once

// The arithmetic of sparks, bolts and power levels, shared by the special
// powers, the forge screens and the gear manager's spark and bolt requests.
//
// Every rule that divides by a rate of SpecialsConfig gives no contribution
// (0, or nothing to do) when that rate is not above zero, so a bad
// configuration never divides by zero; CheckSpecialsConfig reports such a
// rate once per game-data load.

#include "forge/records/ForgeConfig.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vr {

struct InstancedItem;

// One line per rate that is not above zero; also logged as errors.
std::vector<std::string> CheckSpecialsConfig(const SpecialsConfig& config);

// A move's share of its power's level: move level div MoveLevelsPerSpecialLevel.
std::int64_t MoveLevelIncrement(std::int64_t moveLevel, const SpecialsConfig& config);
// One item's share of its power's level: sparks div EveSparksPerLevel.
std::int32_t GearLevelsFromSparks(std::int32_t sparksApplied, const SpecialsConfig& config);

// Sparks and bolts go only into Inconceivable gear.
bool TakesSparksAndBolts(const InstancedItem* item);
// The spark and bolt tiles cannot be dragged without an Inconceivable forging item.
inline bool DraggingDisabled(const InstancedItem* forgingItem) {
    return !TakesSparksAndBolts(forgingItem);
}

// A single add: a positive amount the balance covers, into Inconceivable gear.
bool MayAddSparks(const InstancedItem& item, std::int32_t amount, std::int64_t sparkBalance);
bool MayAddBolts(const InstancedItem& item, std::int32_t amount, std::int32_t boltBalance);

// The fill buttons: the sparks (bolts) missing to the next special (ultimate)
// level, a whole level when none are missing, lowered to the balance; 0
// when nothing can be added.
std::int32_t SparkFillAmount(const InstancedItem& item, std::int64_t sparkBalance,
                             const SpecialsConfig& config);
std::int32_t BoltFillAmount(const InstancedItem& item, std::int32_t boltBalance,
                            const SpecialsConfig& config);

// Sparks into bolts: the largest multiple of EveSparksPerBolt not above the
// sparks offered is spent; none below one bolt's worth.
struct SparkConversion {
    std::int32_t SparksSpent = 0;
    std::int32_t BoltsGained = 0;
};
std::optional<SparkConversion> ConvertSparksToBolts(std::int32_t sparks, const SpecialsConfig& config);
// The everlerium modal offers a conversion only while the balance buys a bolt.
bool MayConvertSparks(std::int64_t sparkBalance, const SpecialsConfig& config);

}  // namespace vr
