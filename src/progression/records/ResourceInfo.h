#pragma once

#include <cstdint>

namespace vr {

enum class ResourceType : int { Mana = 0, Stamina = 1 };
enum class ResourceAmountType : int { One = 0, TenPercent = 1, FiftyPercent = 2, Max = 3 };
enum class NumericalResourceAmountType : int { One = 0, Ten = 1, Fifty = 2, Hundred = 3, Max = 4 };

// A character's mana or stamina pool as saved in its file.
struct ResourceInfo {
    bool unlocked = false;
    std::int32_t spent = 0;
    std::int32_t earned = 0;
    std::int32_t max = 0;

    // earned - spent, wrapping as the 32-bit counters always have.
    std::int32_t Available() const {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(earned) -
                                         static_cast<std::uint32_t>(spent));
    }
    // A new level's pool: locked and empty, the bought cap kept.
    void Reset() {
        unlocked = false;
        spent = 0;
        earned = 0;
    }

    template <class V>
    void Fields(V& v) {
        v("unlocked", unlocked);
        v("spent", spent);
        v("earned", earned);
        v("max", max);
    }
};

}  // namespace vr
