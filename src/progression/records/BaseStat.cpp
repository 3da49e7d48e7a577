#include "progression/records/BaseStat.h"

#include "common/CheckedMath.h"

namespace vr {

std::int64_t BaseStat::ComputedCurrent() const {
    const float product = appliedBuff * static_cast<float>(current);
    const std::int64_t rounded = RoundHalfEvenToInt64(static_cast<double>(product));
    if (rounded == kMaxInt64) {
        return kMaxInt64;
    }
    return SaturatingAdd64(rounded, appliedUpgradeBuff);
}

void BaseStat::AddStat(const BaseStat& other) {
    if (other.Stat != Stat) {
        return;
    }
    // Plain 64-bit sums as the record has always made them, without the
    // undefined behaviour of a signed overflow.
    current = static_cast<std::int64_t>(static_cast<std::uint64_t>(current) +
                                        static_cast<std::uint64_t>(other.current));
    max = static_cast<std::int64_t>(static_cast<std::uint64_t>(max) + static_cast<std::uint64_t>(other.max));
    combatValue = static_cast<std::int64_t>(static_cast<std::uint64_t>(combatValue) +
                                            static_cast<std::uint64_t>(other.combatValue));
}

}  // namespace vr
