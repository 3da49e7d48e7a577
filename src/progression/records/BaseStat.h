#pragma once

#include "common/EnumNames.h"

#include <array>
#include <cstdint>
#include <functional>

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

// The eight real stats, Str to Dam, in their enum order.
inline constexpr std::array<Stat, 8> AllStats{Stat::Str, Stat::Int, Stat::Reg, Stat::Con,
                                              Stat::Dex, Stat::Lck, Stat::HP,  Stat::Dam};

// One stat value as saved with characters, gear, run members and enemies.
// The two buff fields are run-time only and start neutral after every read.
// Records are equal when their Stat is equal, whatever their values, so a
// list of stats finds the record of a stat by equality.
struct BaseStat {
    vr::Stat Stat = vr::Stat::NotSet;
    std::int64_t current = 0;
    std::int64_t max = 0;
    std::int64_t combatValue = 0;
    float appliedBuff = 1.0f;
    std::int32_t appliedUpgradeBuff = 0;

    BaseStat() = default;
    explicit BaseStat(vr::Stat stat) : Stat(stat) {}
    BaseStat(vr::Stat stat, std::int64_t currentValue, std::int64_t maxValue, std::int64_t combat = 0)
        : Stat(stat), current(currentValue), max(maxValue), combatValue(combat) {}

    vr::Stat GetStat() const { return Stat; }

    // The value screens and combat use: current times the potion buff (in
    // 32-bit floats, rounded half to even), plus the upgrade buff. Any
    // overflow or out-of-range rounding gives the largest 64-bit value.
    std::int64_t ComputedCurrent() const;

    // Adds the other record's three values when it is of the same stat.
    void AddStat(const BaseStat& other);

    template <class V>
    void Fields(V& v) {
        v("Stat", Stat);
        v("current", current);
        v("max", max);
        v("combatValue", combatValue);
    }

    friend bool operator==(const BaseStat& a, const BaseStat& b) { return a.Stat == b.Stat; }
};

}  // namespace vr

template <>
struct std::hash<vr::BaseStat> {
    std::size_t operator()(const vr::BaseStat& stat) const noexcept {
        return std::hash<int>{}(static_cast<int>(stat.Stat));
    }
};
