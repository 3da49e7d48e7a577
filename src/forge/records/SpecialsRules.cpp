/*
 * Holds the arithmetic that turns move levels, sparks and bolts into power levels, limits what may
 * be added to an item, and converts sparks to bolts. The functions read the item, balance and
 * configuration they are given and change none of them, so spending is left to the caller.
 */
#include "forge/records/SpecialsRules.h"

#include "common/Debug.h"
#include "gear/records/InstancedItem.h"

#include <algorithm>

namespace vr {

std::vector<std::string> CheckSpecialsConfig(const SpecialsConfig& config) {
    std::vector<std::string> problems;
    const auto check = [&problems](const char* name, std::int32_t rate) {
        if (rate <= 0) {
            problems.push_back(std::string("SpecialsConfig.") + name + " is " + std::to_string(rate) +
                               "; it must be above 0 and adds nothing until it is");
        }
    };
    check("MoveLevelsPerSpecialLevel", config.MoveLevelsPerSpecialLevel);
    check("EveSparksPerLevel", config.EveSparksPerLevel);
    check("EveSparksPerBolt", config.EveSparksPerBolt);
    check("EveBoltsPerGearUpgrade", config.EveBoltsPerGearUpgrade);
    for (const std::string& problem : problems) {
        Debug::LogError(problem);
    }
    return problems;
}

std::int64_t MoveLevelIncrement(std::int64_t moveLevel, const SpecialsConfig& config) {
    if (config.MoveLevelsPerSpecialLevel <= 0) {
        return 0;
    }
    // Integer division drops the rest: at a rate of 10, move level 25 gives 2.
    return moveLevel / config.MoveLevelsPerSpecialLevel;
}

std::int32_t GearLevelsFromSparks(std::int32_t sparksApplied, const SpecialsConfig& config) {
    if (config.EveSparksPerLevel <= 0) {
        return 0;
    }
    // The rest is lost per item: at a rate of 10, two items with 15 sparks each give 1 + 1 levels,
    // not 3.
    return sparksApplied / config.EveSparksPerLevel;
}

bool TakesSparksAndBolts(const InstancedItem* item) {
    return item && item->Rarity == Rarity::Inconceivable;
}

bool MayAddSparks(const InstancedItem& item, std::int32_t amount, std::int64_t sparkBalance) {
    // The amount has to be tested for being positive as well, since a negative one would pass the
    // balance test.
    return TakesSparksAndBolts(&item) && amount > 0 && sparkBalance >= amount;
}

bool MayAddBolts(const InstancedItem& item, std::int32_t amount, std::int32_t boltBalance) {
    return TakesSparksAndBolts(&item) && amount > 0 && boltBalance >= amount;
}

namespace {

// perLevel must be above 0, which both callers check first. At 10 per level, 23 applied gives 7
// and 20 gives a full 10.
std::int32_t MissingToNext(std::int32_t applied, std::int32_t perLevel) {
    const std::int32_t into = applied % perLevel;
    // A negative count (damaged save) still asks for one whole level.
    return perLevel - (into < 0 ? 0 : into);
}

}  // namespace

std::int32_t SparkFillAmount(const InstancedItem& item, std::int64_t sparkBalance,
                             const SpecialsConfig& config) {
    if (!TakesSparksAndBolts(&item) || config.EveSparksPerLevel <= 0) {
        return 0;
    }
    // The minimum is taken in 64 bits because the balance may exceed 32. The result is never above
    // EveSparksPerLevel, so the later narrowing fits. A zero or negative balance ends as 0.
    const std::int64_t amount =
        std::min<std::int64_t>(MissingToNext(item.SparksApplied, config.EveSparksPerLevel), sparkBalance);
    return amount > 0 ? static_cast<std::int32_t>(amount) : 0;
}

std::int32_t BoltFillAmount(const InstancedItem& item, std::int32_t boltBalance,
                            const SpecialsConfig& config) {
    if (!TakesSparksAndBolts(&item) || config.EveBoltsPerGearUpgrade <= 0) {
        return 0;
    }
    const std::int32_t amount =
        std::min(MissingToNext(item.BoltsApplied, config.EveBoltsPerGearUpgrade), boltBalance);
    return amount > 0 ? amount : 0;
}

std::optional<SparkConversion> ConvertSparksToBolts(std::int32_t sparks, const SpecialsConfig& config) {
    // With the rate known to be positive, the second test also turns away zero and negative
    // sparks.
    if (config.EveSparksPerBolt <= 0 || sparks < config.EveSparksPerBolt) {
        return std::nullopt;
    }
    const std::int32_t bolts = sparks / config.EveSparksPerBolt;
    // At 10 sparks per bolt, 25 sparks give 2 bolts for 20 spent, and 5 stay with the player. The
    // product never exceeds the sparks offered, so it cannot overflow.
    return SparkConversion{bolts * config.EveSparksPerBolt, bolts};
}

bool MayConvertSparks(std::int64_t sparkBalance, const SpecialsConfig& config) {
    return config.EveSparksPerBolt > 0 && sparkBalance >= config.EveSparksPerBolt;
}

}  // namespace vr
