#pragma once

#include <cstdint>

namespace vr {

// The daily roll's settings; also the "DailyRollConfig" section.
struct DailyRollConfig {
    std::int64_t DailyRollIntervalSeconds = 0;
    std::int32_t DefaultSlotCount = 0;
    std::int32_t DefaultStoredRewards = 0;

    template <class V>
    void Fields(V& v) {
        v("DailyRollIntervalSeconds", DailyRollIntervalSeconds);
        v("DefaultSlotCount", DefaultSlotCount);
        v("DefaultStoredRewards", DefaultStoredRewards);
    }
};

}  // namespace vr
