#pragma once

#include "common/DateTimeOffset.h"
#include "loot/records/RewardHistoryItem.h"
#include "store/records/AdPermBenefit.h"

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
    // The catalogue definition, linked by IdKey after loading; never saved.
    std::shared_ptr<AdPermBenefit> Item;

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

    // The boost's tiers at `realCurrentTime`: more than 0, 2 and 4 hours left.
    // While the server time is unknown (the minimum time) no tier holds.
    bool HasBoostOne(const DateTimeOffset& realCurrentTime) const { return SecondsLeft(realCurrentTime) > 0; }
    bool HasBoostTwo(const DateTimeOffset& realCurrentTime) const {
        return SecondsLeft(realCurrentTime) > 2 * 3600;
    }
    bool HasBoostThree(const DateTimeOffset& realCurrentTime) const {
        return SecondsLeft(realCurrentTime) > 4 * 3600;
    }
    // Whole seconds of boost left (negative once expired); 0 while the server time is unknown.
    std::int64_t SecondsLeft(const DateTimeOffset& realCurrentTime) const {
        if (realCurrentTime.IsMinValue()) {
            return 0;
        }
        return BoostExpires - realCurrentTime.ToUnixTimeSeconds();
    }

    template <class V>
    void Fields(V& v) {
        v("BoostExpires", BoostExpires);
        v("TotalAdsWatched", TotalAdsWatched);
        v("rewards", rewards);
    }
};

}  // namespace vr
