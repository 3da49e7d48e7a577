#include "progression/records/InstancedMove.h"

#include "common/CheckedMath.h"
#include "common/Debug.h"

#include <algorithm>
#include <cmath>

namespace vr {

namespace {

// A span that would grant more levels than this is taken as this many: with
// a tiny time per level and no pace the count would take too long.
constexpr std::int64_t kMaxLevelsPerSpan = 1'000'000;

}  // namespace

void InstancedMove::IncrementLevel(std::int64_t amount) {
    CurrentLevel = SaturatingAdd64(CurrentLevel, amount);
    HighestLevel = std::max(HighestLevel, CurrentLevel);
}

void InstancedMove::Reset() {
    CurrentLevel = 0;
    ResourceAllocated = 0;
    IsUnlocked = false;
    IsPurchased = false;
}

float InstancedMove::SecsToLevelAt(std::int64_t level, std::int64_t dexterity, float pace) const {
    const float levelsAbove = static_cast<float>(level) - 1.0f;
    const std::int64_t n = RoundHalfEvenToInt64(static_cast<double>(levelsAbove * pace));
    const float b = static_cast<float>(SaturatingAdd64(BaseAbility->BaseSecsToLevel, n));
    const float r = ((static_cast<float>(dexterity) / 100.0f) + 1.0f) *
                    static_cast<float>(ResourceAllocated) * (1.0f / b);
    return r > 0.0f ? 1.0f / r : b;
}

float InstancedMove::ComputedSecsToLevel(std::int64_t dexterity, float pace) const {
    if (!IsUnlocked || ResourceAllocated < 1 || !BaseAbility) {
        return -1.0f;
    }
    return SecsToLevelAt(CurrentLevel, dexterity, pace);
}

std::int64_t InstancedMove::ComputeLevelsInSeconds(std::int64_t dexterity, float pace,
                                                   std::int32_t seconds) const {
    if (!IsUnlocked || ResourceAllocated <= 0 || seconds <= 0 || !BaseAbility) {
        return 0;
    }
    // The span is counted down in whole seconds while that shrinks it; a level
    // shorter than half a second would round back to the same count for ever,
    // so such a step takes its exact time off instead.
    double remaining = seconds;
    std::int64_t levels = 0;
    std::int64_t level = CurrentLevel;
    for (std::int64_t step = 0; step < kMaxLevelsPerSpan; ++step) {
        const float t = SecsToLevelAt(level, dexterity, pace);
        if (!(t > 0.0f) || !std::isfinite(t)) {
            Debug::LogWarningFormat("Move {0} has no positive time per level; no away levels counted",
                                    MoveId);
            return levels;
        }
        const double rounded = RoundHalfEven(static_cast<double>(static_cast<float>(remaining) - t));
        remaining = rounded < remaining ? rounded : remaining - static_cast<double>(t);
        if (remaining <= 0.0) {
            return levels;
        }
        ++levels;
        level = SaturatingAdd64(level, 1);
    }
    Debug::LogWarningFormat("Move {0} reached the most away levels counted in one span", MoveId);
    return levels;
}

}  // namespace vr
