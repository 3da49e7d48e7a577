#pragma once

#include <cstdint>
#include <string>

namespace vr {

// A character's move as saved in its file; the definition and the required
// move are bound at run time by the moves feature.
struct InstancedMove {
    std::string MoveId;
    std::int32_t ResourceAllocated = 0;
    std::int64_t CurrentLevel = 0;
    std::int64_t HighestLevel = 0;
    bool IsUnlocked = false;
    bool IsPurchased = false;
    std::int32_t MoveIndex = 0;

    template <class V>
    void Fields(V& v) {
        v("MoveId", MoveId);
        v("ResourceAllocated", ResourceAllocated);
        v("CurrentLevel", CurrentLevel);
        v("HighestLevel", HighestLevel);
        v("IsUnlocked", IsUnlocked);
        v("IsPurchased", IsPurchased);
    }
};

// A move level kept with the character and carried unchanged.
struct StoredMoveLevel {
    std::string MoveId;
    std::int64_t CurrentLevel = 0;

    template <class V>
    void Fields(V& v) {
        v("MoveId", MoveId);
        v("CurrentLevel", CurrentLevel);
    }
};

}  // namespace vr
