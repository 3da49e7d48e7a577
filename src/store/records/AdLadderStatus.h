#pragma once

#include "loot/records/RewardHistoryItem.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vr {

// The stored typed reward of one ad-ladder benefit: the same saved form as a
// reward-history entry, kept a type of its own because it is typed by its
// own rules after loading.
struct AdRewardHistoryItem : RewardHistoryItem {
    AdRewardHistoryItem() { typedOnRead = false; }
};

// One awarded permanent benefit of the ad ladder.
struct InstancedAdPermBenefit {
    std::string IdKey;
    AdRewardHistoryItem Reward;
    std::int32_t Threshold = 0;

    template <class V>
    void Fields(V& v) {
        v("IdKey", IdKey);
        v("Reward", Reward);
        v("Threshold", Threshold);
    }
};

// The player's ad-ladder state (file "AdLadderStatus.json").
struct AdLadderStatus {
    std::int64_t BoostExpires = 0;
    std::int32_t TotalAdsWatched = 0;
    std::vector<std::shared_ptr<InstancedAdPermBenefit>> rewards;

    std::vector<std::shared_ptr<InstancedAdPermBenefit>>& Rewards() { return rewards; }

    template <class V>
    void Fields(V& v) {
        v("BoostExpires", BoostExpires);
        v("TotalAdsWatched", TotalAdsWatched);
        v("rewards", rewards);
    }
};

}  // namespace vr
