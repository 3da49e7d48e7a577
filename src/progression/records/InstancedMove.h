#pragma once

#include "progression/records/AbilityMove.h"

#include <cstdint>
#include <memory>
#include <string>

namespace vr {

// A character's move as saved in its file. `BaseAbility`, `Requires` and
// `MoveIndex` are run-time links, absent after a read until the move loader
// binds them (by position in the class's ordered move list).
struct InstancedMove {
    std::string MoveId;
    std::int32_t ResourceAllocated = 0;
    std::int64_t CurrentLevel = 0;
    std::int64_t HighestLevel = 0;
    bool IsUnlocked = false;
    bool IsPurchased = false;
    std::int32_t MoveIndex = 0;
    std::shared_ptr<const AbilityMove> BaseAbility;
    // The character's move named by the definition's RequiresMoveId; weak,
    // because both live in the same list.
    std::weak_ptr<InstancedMove> Requires;

    // Raises the level by amount; HighestLevel follows when passed.
    void IncrementLevel(std::int64_t amount);
    // Level 0, nothing allocated, locked and not bought; HighestLevel stays.
    void Reset();

    // Seconds for the next level with this dexterity and pace, or -1 when the
    // move is locked or has nothing allocated.
    float ComputedSecsToLevel(std::int64_t dexterity, float pace) const;
    // Whole levels gained in that many seconds; the move is not changed.
    std::int64_t ComputeLevelsInSeconds(std::int64_t dexterity, float pace, std::int32_t seconds) const;

    template <class V>
    void Fields(V& v) {
        v("MoveId", MoveId);
        v("ResourceAllocated", ResourceAllocated);
        v("CurrentLevel", CurrentLevel);
        v("HighestLevel", HighestLevel);
        v("IsUnlocked", IsUnlocked);
        v("IsPurchased", IsPurchased);
    }

private:
    float SecsToLevelAt(std::int64_t level, std::int64_t dexterity, float pace) const;
};

// A move level kept with the character and carried unchanged.
struct StoredMoveLevel {
    std::string MoveId;
    std::int64_t CurrentLevel = 0;

    StoredMoveLevel() = default;
    StoredMoveLevel(std::string moveId, std::int64_t level)
        : MoveId(std::move(moveId)), CurrentLevel(level) {}

    template <class V>
    void Fields(V& v) {
        v("MoveId", MoveId);
        v("CurrentLevel", CurrentLevel);
    }
};

}  // namespace vr
