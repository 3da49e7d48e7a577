#include "progression/records/InstancedMove.h"

#include "common/CheckedMath.h"
#include "common/Debug.h"

#include <algorithm>
#include <cmath>

namespace vr {

namespace {

// A span that would grant more levels than this is taken as this many: with
// a tiny time per level and no pace the count would never end.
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
    std::int64_t levels = 0;
    std::int64_t level = CurrentLevel;
    while (levels < kMaxLevelsPerSpan) {
        const float t = SecsToLevelAt(level, dexterity, pace);
        if (!(t > 0.0f) || !std::isfinite(t)) {
            Debug::LogWarningFormat("Move {0} has no positive time per level; no away levels counted",
                                    MoveId);
            return levels;
        }
        seconds = RoundHalfEvenToInt32(static_cast<double>(static_cast<float>(seconds) - t));
        if (seconds <= 0) {
            return levels;
        }
        ++levels;
        level = SaturatingAdd64(level, 1);
    }
    Debug::LogWarningFormat("Move {0} gained the most away levels counted in one span", MoveId);
    return levels;
}

}  // namespace vr
