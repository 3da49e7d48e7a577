#pragma once

namespace vr {

struct DropLevel {
    int MinTotalRolls = 0;

    friend bool operator==(const DropLevel& a, const DropLevel& b) { return a.MinTotalRolls == b.MinTotalRolls; }
};

}  // namespace vr
