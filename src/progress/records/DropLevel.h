#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vr {

struct DailyRollDropTable;

// One streak row of a band: from StreakThreshold on, roll DropTableId.
struct DropLevelItem {
    std::int32_t StreakThreshold = 0;
    std::string DropTableId;
    // Set when the table is looked up.
    std::shared_ptr<DailyRollDropTable> DropTable;

    template <class V>
    void Fields(V& v) {
        v("StreakThreshold", StreakThreshold);
        v("DropTableId", DropTableId);
    }
};

// A band of total rolls with its streak rows; one band per MinTotalRolls.
struct DropLevel {
    std::int32_t MinTotalRolls = 0;
    std::vector<DropLevelItem> Tables;

    template <class V>
    void Fields(V& v) {
        v("MinTotalRolls", MinTotalRolls);
        v("Tables", Tables);
    }

    friend bool operator==(const DropLevel& a, const DropLevel& b) {
        return a.MinTotalRolls == b.MinTotalRolls;
    }
};

}  // namespace vr
