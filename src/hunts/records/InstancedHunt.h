#pragma once

#include "hunts/records/MotivationCollectible.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vr {

// A hunt the party began; its requirement list is rebuilt at run time.
struct InstancedHunt {
    std::string KeyId;
    bool completed = false;
    std::string AssociatedMilestoneId;
    std::int64_t CompletedDateSeconds = 0;
    std::int64_t StartedDateSeconds = 0;
    std::vector<MotivationCollectible> Rewards;
    bool Redeemed = false;

    template <class V>
    void Fields(V& v) {
        v("KeyId", KeyId);
        v("completed", completed);
        v("AssociatedMilestoneId", AssociatedMilestoneId);
        v("CompletedDateSeconds", CompletedDateSeconds);
        v("StartedDateSeconds", StartedDateSeconds);
        v("Rewards", Rewards);
        v("Redeemed", Redeemed);
    }
};

}  // namespace vr
