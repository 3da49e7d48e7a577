/*
 * Computes a base stat's value at a level, and the gain between two levels as the difference of
 * two such values.
 */
#include "characters/records/CharacterClass.h"

#include "common/CheckedMath.h"

namespace vr {

float BaseLevelingStat::GetLevelAmount(std::int32_t levelNumber) const {
    std::int32_t growth = 0;
    if (Stat == vr::Stat::HP) {
        // Level 1 gives 1 x 2 / 2 - 1 = 0; level 5 gives 5 x 6 / 2 - 1 = 14.
        growth = WrapSub32(WrapMul32(levelNumber, WrapAdd32(levelNumber, 1)) / 2, 1);
    } else {
        growth = WrapMul32(BuffPerLevel, WrapSub32(levelNumber, 1));
    }
    // Adding as unsigned makes an overflow wrap, where a signed sum would be undefined.
    const auto value =
        static_cast<std::int64_t>(static_cast<std::uint64_t>(amount) + static_cast<std::uint64_t>(growth));
    return static_cast<float>(value);
}

std::int64_t BaseLevelingStat::GetBuffNextLevel(std::int32_t levelNumber, std::int32_t nextLevel) const {
    const float difference = GetLevelAmount(nextLevel) - GetLevelAmount(levelNumber);
    return RoundHalfEvenToInt64(static_cast<double>(difference));
}

}  // namespace vr
