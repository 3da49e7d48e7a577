#pragma once

#include "loot/records/RewardHistoryItem.h"

#include <cstdint>
#include <string>

namespace vr {

// A permanent benefit of the ad ladder, due at MinAdWatches watched ads.
struct AdPermBenefit {
    std::string IdKey;
    std::int32_t MinAdWatches = 0;
    vr::RewardType RewardType = vr::RewardType::Gold;
    float Quantity = 0.0f;
    std::string RewardId;
    std::string DisplayNameKey;
    std::string DescKey;

    template <class V>
    void Fields(V& v) {
        v("IdKey", IdKey);
        v("MinAdWatches", MinAdWatches);
        v("RewardType", RewardType);
        v("Quantity", Quantity);
        v("RewardId", RewardId);
        v("DisplayNameKey", DisplayNameKey);
        v("DescKey", DescKey);
    }
};

}  // namespace vr
