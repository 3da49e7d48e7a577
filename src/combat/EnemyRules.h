#pragma once

// Number rules every fight shares: how floats and damages meet big numbers
// and 64-bit stats without an exception or undefined behaviour mid-strike.

#include "common/BigDecimal.h"
#include "progression/records/BaseStat.h"

#include <cstdint>

namespace vr {

struct InstancedNpcCharacter;
enum class EnemyQuality : int;

// A float as a big decimal through double precision; NaN reads 0 and an
// infinity the largest finite float of its sign.
BigDecimal ToBigDecimal(float value);
BigDecimal ToBigDecimal(double value);

// The whole part of a big decimal, saturated to the 64-bit range.
std::int64_t SaturatingToInt64(const BigDecimal& value);
// value − amount, fraction dropped, saturated to the 64-bit range.
std::int64_t SaturatingSubtract(std::int64_t value, const BigDecimal& amount);

// The enemy's single stat of a kind, or none.
BaseStat* EnemyStat(InstancedNpcCharacter& enemy, Stat kind);
// The enemy's HP stat with its max raised to at least 1; a fresh stat is
// added when it has none.
BaseStat& OpponentHPStat(InstancedNpcCharacter& enemy);
bool IsAlive(const InstancedNpcCharacter& enemy);
const char* EnemyQualityName(EnemyQuality quality);

}  // namespace vr
