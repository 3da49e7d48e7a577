/*
 * Turns floats and big decimals into numbers a fight can store, and finds an enemy's stats.
 * Floating values are made finite before they become big decimals. Results bound for a 64-bit stat
 * are compared with the limits while still big decimals, so the cast sees a value in range.
 */
#include "combat/EnemyRules.h"

#include "combat/records/InstancedNpcCharacter.h"
#include "common/BigInteger.h"
#include "common/CheckedMath.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vr {

BigDecimal ToBigDecimal(float value) {
    return ToBigDecimal(static_cast<double>(value));
}

BigDecimal ToBigDecimal(double value) {
    if (std::isnan(value)) {
        return BigDecimal();
    }
    if (std::isinf(value)) {
        // The double overload clamps to the float limit too, while a finite double above that
        // limit passes unchanged.
        const double limit = static_cast<double>(std::numeric_limits<float>::max());
        return BigDecimal(value > 0 ? limit : -limit);
    }
    return BigDecimal(value);
}

std::int64_t SaturatingToInt64(const BigDecimal& value) {
    static const BigDecimal kMax(std::numeric_limits<std::int64_t>::max());
    static const BigDecimal kMin(std::numeric_limits<std::int64_t>::min());
    if (value >= kMax) {
        return std::numeric_limits<std::int64_t>::max();
    }
    if (value <= kMin) {
        return std::numeric_limits<std::int64_t>::min();
    }
    return static_cast<std::int64_t>(value);
}

std::int64_t SaturatingSubtract(std::int64_t value, const BigDecimal& amount) {
    // Subtracting as big decimals keeps the 64-bit difference from overflowing: 10 minus 2.5 is
    // 7.5 and gives 7.
    return SaturatingToInt64(BigDecimal(value) - amount);
}

BaseStat* EnemyStat(InstancedNpcCharacter& enemy, Stat kind) {
    auto it = std::find_if(enemy.baseStats.begin(), enemy.baseStats.end(),
                           [kind](const BaseStat& s) { return s.Stat == kind; });
    // The pointer leads into the vector itself, so adding a stat later may invalidate it.
    return it == enemy.baseStats.end() ? nullptr : &*it;
}

BaseStat& OpponentHPStat(InstancedNpcCharacter& enemy) {
    BaseStat* hp = EnemyStat(enemy, Stat::HP);
    if (!hp) {
        enemy.baseStats.emplace_back(Stat::HP);
        hp = &enemy.baseStats.back();
    }
    // Only max is raised; a max of 0 becomes 1.
    hp->max = std::max<std::int64_t>(hp->max, 1);
    return *hp;
}

bool IsAlive(const InstancedNpcCharacter& enemy) {
    return enemy.IsAlive();
}

const char* EnemyQualityName(EnemyQuality quality) {
    switch (quality) {
        case EnemyQuality::Elite:
            return "Elite";
        case EnemyQuality::Boss:
            return "Boss";
        case EnemyQuality::Overlord:
            return "Overlord";
        default:
            return "Minion";
    }
}

}  // namespace vr
