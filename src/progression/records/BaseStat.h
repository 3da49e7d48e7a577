#pragma once

#include "common/EnumNames.h"

#include <array>
#include <cstdint>

namespace vr {

enum class Stat : int { NotSet = 0, Str = 1, Int = 2, Reg = 3, Con = 4, Dex = 5, Lck = 6, HP = 7, Dam = 8 };

inline constexpr std::array<EnumName<Stat>, 9> StatNames{{
    {"NotSet", Stat::NotSet},
    {"Str", Stat::Str},
    {"Int", Stat::Int},
    {"Reg", Stat::Reg},
    {"Con", Stat::Con},
    {"Dex", Stat::Dex},
    {"Lck", Stat::Lck},
    {"HP", Stat::HP},
    {"Dam", Stat::Dam},
}};

// One stat value as saved with characters, gear, run members and enemies.
// The two buff fields are run-time only and start neutral after every read.
struct BaseStat {
    vr::Stat Stat = vr::Stat::NotSet;
    std::int64_t current = 0;
    std::int64_t max = 0;
    std::int64_t combatValue = 0;
    float appliedBuff = 1.0f;
    std::int32_t appliedUpgradeBuff = 0;

    template <class V>
    void Fields(V& v) {
        v("Stat", Stat);
        v("current", current);
        v("max", max);
        v("combatValue", combatValue);
    }
};

}  // namespace vr
